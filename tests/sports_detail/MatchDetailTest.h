// A UI test for the match detail screen: fresh settings with a known theme,
// an analytics recorder, a key window with a navigation controller, the
// bell's services and the screen's hand-overs replaced by recorders, and
// video clients that answer what the test says.
#pragma once

#include "Core/Match.h"
#include "Core/VideoItem.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The data API: records each search and detail request and answers at once.
class FakeYoutubeModel : public YoutubeModel {
public:
    struct Search {
        std::string keyword, pageToken, order;
    };
    std::vector<Search> searches;
    std::vector<std::string> detailIds;
    std::vector<VideoItem> searchAnswer;
    std::vector<VideoItem> detailAnswer;

    kit::RequestToken requestSearchVideos(const std::string& keyword, const std::string& pageToken,
        const std::string& order, SearchCompletion completion) override;
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds,
        DetailCompletion completion) override;
};

// The page client: records each search and answers at once.
class FakeYoutubeAPIModel : public YoutubeAPIModel {
public:
    std::vector<std::string> keywords;
    std::optional<std::vector<VideoItem>> answer;

    kit::RequestToken searchVideos(const std::string& keyword, const std::string& continuation,
        ListCompletion completion) override;
};

class MatchDetailTest : public kit::testing::UITest {
public:
    static std::shared_ptr<Match> fixture(const std::string& id = "m1");
    static VideoItem video(const std::string& id, long long priority = 1);
    static PlaylistItem pageItem(const std::string& type, const std::string& title, const std::string& key = "");

protected:
    void SetUp() override;
    void TearDown() override;

    // A screen for the match with the fake clients, pushed on the
    // navigation controller and on screen.
    std::shared_ptr<MatchDetailViewController> open(const std::shared_ptr<Match>& match);
    std::vector<std::string> actions() const;

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<FakeYoutubeModel> dataAPI = std::make_shared<FakeYoutubeModel>();
    std::shared_ptr<FakeYoutubeAPIModel> pageClient = std::make_shared<FakeYoutubeAPIModel>();
    std::shared_ptr<kit::NavigationController> navigation;

    // What the hand-overs and the bell's services were asked.
    struct Played {
        std::string videoId;
        std::optional<size_t> listSize;
        bool systemPlayer = false;
    };
    std::vector<Played> played;
    std::vector<std::string> tracked;
    bool permissionGranted = true;
    std::vector<std::string> added;
    std::vector<std::string> removed;
};
