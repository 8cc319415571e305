// A UI test for the feed screen's layout, taps and scrolling: fresh
// settings, the screen's nibs, recorders for the hand-overs and analytics,
// and a feed screen over given sections whose lists the test fills.
#pragma once

#include "Audio/AudioPlaybackModel.h"
#include "Core/Match.h"
#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "Audio/testing/AudioPlayerRecorder.h"
#include "Home/HomeViewController.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HomeFeedScreenTest : public kit::testing::UITest {
public:
    static PlaylistItem section(const std::string& type, const std::string& key = "k", long long priority = 20);
    static VideoItem video(const std::string& id);
    static RadioItem sound(const std::string& id, const std::string& image = "");

protected:
    void SetUp() override;
    void TearDown() override;

    static void useProfile(const kit::DeviceProfile& profile);
    // A screen over the sections, its view not loaded: its own collection
    // with the section cells registered, and a loader that never loaded.
    std::shared_ptr<HomeViewController> layoutScreen(const std::vector<PlaylistItem>& sections);
    // A loaded screen in a navigation controller, its sections' loads
    // finished; only sections that load nothing here are used.
    std::shared_ptr<HomeViewController> shownScreen(const std::vector<PlaylistItem>& sections);
    // Changes the feed's lists as `edit` says, through the loader's fill.
    void editFeedLists(const std::function<void(HomeFeedLoader::Lists&)>& edit);
    // The analytics actions logged, in order.
    std::vector<std::string> actions() const;
    // The class name of the navigation's top screen ("" for the feed itself).
    std::string topScreenName() const;
    // The item the top screen received.
    std::optional<PlaylistItem> topScreenItem() const;

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<HomeViewController> screen;
    std::vector<std::string> log;
    // The item now playing, as a player would have left it (none: nothing).
    static void setNowPlaying(const std::optional<RadioItem>& item)
    {
        if (item)
            AudioPlaybackModel::shared().setNowPlaying(*item, AudioPlaybackModel::Player::MiniBar);
        else
            AudioPlaybackModel::shared().clearNowPlaying();
    }
    bool miniPlayerMade = false;
    std::unique_ptr<AudioPlayerRecorder> audioPlayer;
};
