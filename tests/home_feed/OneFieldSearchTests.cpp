// The one-field search screen over videos, sounds and radio channels: what
// loading runs, the trending list, keyword searches on a loopback video
// service, typing thresholds, the no-result view, the clear button, row
// heights by device, taps and remote controls, the audio session, and a
// newer video search winning over older answers that come late.
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Audio/AudioPlaybackModel.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Audio/testing/AudioPlayerRecorder.h"
#include "Home/HomeHandOver.h"
#include "Home/SearchViewController.h"
#include "Sounds/SoundViewCell.h"
#include "Video/YoutubeModel.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/net/HttpClient.h"
#include "kit/playback/AudioSession.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::Json;
using kit::testing::ScriptedReply;

// The trending page and the video details are both asked for under /youtube/v3/videos, so this one
// body answers both, and a trending load counts as two requests to that path.
const char* trendingReply = R"({"items": [{"id": "t1", "snippet": {"title": "Trend one"}}, {"id": "t2", "snippet": {"title": "Trend two"}}]})";

// Type, title and key are the same word, so a test can name a segment by its type alone.
PlaylistItem segment(const std::string& type)
{
    PlaylistItem item;
    item.type = type;
    item.title = type;
    item.key = type;
    item.priority = 1;
    return item;
}

// A video without an id still gives an entry, "-", so the result keeps the length and order of the
// list and a missing id shows up in the comparison.
std::vector<std::string> idsOf(const std::vector<VideoItem>& videos)
{
    std::vector<std::string> ids;
    for (const auto& video : videos)
        ids.push_back(video.videoId.value_or("-"));
    return ids;
}

std::vector<std::string> namesOf(const std::vector<RadioItem>& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.channelName);
    return names;
}

// Holds every video call until the test answers it, in whatever order the
// test chooses. A call whose token was cancelled is never answered, as the
// real client promises.
class HeldVideoClient : public YoutubeModel {
public:
    // One object is both the record in `calls` and the thing a request token cancels, so a test
    // can see afterwards which calls the screen gave up.
    struct Call : kit::Cancellable {
        std::string what;
        std::function<void(const std::string& id)> answer;
        bool cancelled = false;
        bool answered = false;
        // Cancelling a call that was already answered leaves it unmarked, so `cancelled` means
        // that the call was given up while still out.
        void cancel() override { cancelled = !answered; }
    };

    kit::RequestToken requestSearchVideos(const std::string& keyword, const std::string&, const std::string&,
        SearchCompletion completion) override
    {
        // The completion sits behind a shared pointer because std::function needs a lambda it can
        // copy. When answered, the id serves both as the one video found and as the id list for
        // the details, so answering "search a" with "a1" leads to a call named "detail a1".
        return kit::RequestToken(hold("search " + keyword, [completion = std::make_shared<SearchCompletion>(std::move(completion))](const std::string& id) {
            (*completion)({ videoWithId(id) }, id, std::string());
        }));
    }
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& ids, DetailCompletion completion) override
    {
        // The details answer hands back the items it was given, unchanged, and ignores the id
        // passed to answer().
        return kit::RequestToken(hold("detail " + ids, [items, completion = std::make_shared<DetailCompletion>(std::move(completion))](const std::string&) { (*completion)(items); }));
    }
    // No token: this call cannot be cancelled.
    void requestTrendingVideos(const std::string&, const std::string&, PageCompletion completion) override
    {
        // The pointer hold() returns is dropped here, so no caller can cancel this call. A late
        // trending answer therefore does reach the screen, which has to reject it by itself.
        hold("trending", [completion = std::make_shared<PageCompletion>(std::move(completion))](const std::string& id) {
            (*completion)({ videoWithId(id) }, id, std::string());
        });
    }

    // Answers the first unanswered call named `what` (with a video `id` where
    // it lists videos) unless it was cancelled; whether it was answered.
    bool answer(const std::string& what, const std::string& id = std::string())
    {
        // Cancelled calls match too as long as they are unanswered. Answering one uses it up and
        // returns false without running its completion.
        auto found = std::find_if(calls.begin(), calls.end(), [&](const auto& call) { return call->what == what && !call->answered; });
        if (found == calls.end()) {
            ADD_FAILURE() << "no call " << what;
            return false;
        }
        // A copy of the shared pointer, not the iterator: the completion may start a new call, and
        // the push_back in hold() can move the vector's storage and leave `found` dangling.
        auto call = *found; // answering may add calls
        // Set before the completion runs, so a cancel that comes from inside the answer no longer
        // marks this call as cancelled.
        call->answered = true;
        if (call->cancelled)
            return false;
        call->answer(id);
        return true;
    }

    // In the order asked, and entries are never removed, so the list of cancelled calls can be
    // read from it at the end of a test.
    std::vector<std::shared_ptr<Call>> calls;

private:
    static VideoItem videoWithId(const std::string& id)
    {
        VideoItem video;
        video.videoId = id;
        video.priority = 1;
        return video;
    }
    // Records the call as unanswered and returns the same object that `calls` holds, so a cancel
    // through the token is seen by answer().
    std::shared_ptr<Call> hold(std::string what, std::function<void(const std::string&)> answer)
    {
        auto call = std::make_shared<Call>();
        call->what = std::move(what);
        call->answer = std::move(answer);
        calls.push_back(call);
        return call;
    }
};

class OneFieldSearchTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // This key comes back as key=K in the query the loading test compares.
        CMSConfig::settings().youtubeAPI.key = "K";
        // Pure red, the colour the tap test expects on the title of the sound now playing.
        CMSConfig::settings().themeStyle.highlightColor = kit::Color::rgba(1, 0, 0);
        // The session is shared by the whole process. Without the reset, a session activated by an
        // earlier test would break the check that it starts inactive.
        kit::AudioSession::resetShared();
        kit::Analytics::removeAllSinks();
        kit::Analytics::addSink(sink);
        // Read before setMainRoot() below replaces it: the picture is copied from this root, and
        // TearDown() puts it back.
        m_savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot / "AppData");
        // The temporary bundle starts empty, so the picture has to be brought over. The tap test
        // expects an image on the playing row's button.
        std::filesystem::copy_file(m_savedRoot / "hightVol.png", bundleRoot / "hightVol.png");
        kit::Bundle::setMainRoot(bundleRoot);
        // Two names start with "whi" and one of them with "whis", so a fourth letter narrows the
        // result from two sounds to one. "Crowd" shares no start with them and is the single hit
        // for "crowd".
        write("AppData/sounditems", Json { { "cat", { { "g", {
            { { "channelID", "s1" }, { "channelName", "Whistle" } },
            { { "channelID", "s2" }, { "channelName", "Whip crack" } },
            { { "channelID", "s3" }, { "channelName", "Crowd" } } } } } } });
        write("uschannels", Json { { { "objectId", "us1" }, { "title", "Capital US" }, { "priority", 1 } } });
        write("ukchannels", Json { { { "objectId", "uk1" }, { "title", "Radio One" }, { "priority", 1 } } });
        // The highest priority stands in the middle of the file and the other two are equal, so
        // the expected order High, Low, Low too shows both the sorting and that ties keep the
        // file's order.
        write("popmusic", Json { { { "objectId", "p1" }, { "title", "Low" }, { "priority", 1 } },
                                 { { "objectId", "p2" }, { "title", "High" }, { "priority", 9 } },
                                 { { "objectId", "p3" }, { "title", "Low too" }, { "priority", 1 } } });
        server.reply("/youtube/v3/videos", ScriptedReply::text(trendingReply));

        auto& shell = FakeShell::installed();
        FakeVideoPlayer::installed().playVideoInSystemPlayer = [this](const VideoItem& item) { log.push_back("system " + item.videoId.value_or("")); };
        // The fakes write one line per call, as target, id, list size and index: "player s1 2@0"
        // is the first of two sounds in the full player. Both audio players share this form and
        // differ in the first word.
        FakeAudioShell::installed().presentRadioPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
            log.push_back("player " + item.channelID + " " + std::to_string(list.size()) + "@" + std::to_string(index));
        };
        FakeAudioShell::installed().playInMiniPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
            log.push_back("mini " + item.channelID + " " + std::to_string(list.size()) + "@" + std::to_string(index));
        };
        // Reads the field at the time of the call, so a test can bring the mini player into being
        // between two taps.
        FakeAudioShell::installed().hasInitMiniPlayerView = [this] { return miniPlayer; };
        auto& video = FakeVideoPlayer::installed();
        video.onResumeVideo = [this] {
            log.push_back("video play");
            return true;
        };
        video.onPauseVideo = [this] { log.push_back("video pause"); };
        video.onPlayNextVideo = [this] { log.push_back("video next"); };
        video.onTogglePlayPause = [this] { log.push_back("video toggle"); };
        video.onPlayPreviousVideo = [this] { log.push_back("video previous"); };
        // Also read at the time of the call. The remote control test flips it before each event.
        video.videoPlayerActive = [this] { return videoActive; };
        shell.videoPlayerState = [] { return stateOfVC::hidden; };
        // The recorder writes into the same log as the fakes, so the order between audio, video
        // and banner entries can be compared in one list.
        audioPlayer = std::make_unique<AudioPlayerRecorder>(log);
        shell.showInterstitialIfNeeded = [this] { log.push_back("interstitial"); };
        shell.setBannerHidden = [this](bool hidden) { log.push_back(hidden ? "banner hidden" : "banner shown"); };
        SearchViewController::registerScene();
    }
    void TearDown() override
    {
        // The screen and its navigation go first, while the temporary bundle and the audio
        // recorder they may use are still in place.
        screen.reset();
        navigation.reset();
        // The overlay is a shared object that outlives the screen, so one left up by a search
        // would still be there for the next test.
        LoadingOverlay::shared().hideOverlayView();
        // Other tests read the bundle through the same global root, and the temporary one belongs
        // to this test alone.
        kit::Bundle::setMainRoot(m_savedRoot);
        audioPlayer.reset();
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }
    void write(const std::string& name, const Json& contents)
    {
        // The name comes without ".json" and may contain a folder, which must exist already. A
        // failing ASSERT in a helper like this marks the test as failed but leaves only the
        // helper.
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / (name + ".json"), contents.dump()));
    }
    // Opens the screen on the segments and lets the load's requests finish.
    std::shared_ptr<SearchViewController> open(std::vector<PlaylistItem> segments)
    {
        // Must be set before the screen loads, because loading picks its first segment from this
        // list.
        CMSConfig::settings().searchSegmentItems = std::move(segments);
        screen = std::make_shared<SearchViewController>();
        // The real client, pointed at the loopback server. It has to be in place before the push,
        // since loading may send the trending request at once.
        screen->videoClient = std::make_shared<YoutubeModel>(kit::HttpClient::shared(), server.url(""), server.url("/complete"));
        // An empty controller lies beneath, so the search screen is a pushed one and not the root.
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        show(navigation);
        navigation->push(screen, false);
        runFor(0.5);
        return screen;
    }
    // What loading logged and recorded goes.
    void forgetLoading()
    {
        log.clear();
        sink->clear();
    }
    size_t requestsTo(const std::string& path) const { return server.requestCount(path); }
    std::vector<std::string> actions() const
    {
        // An event without a content type gives an empty string and so still counts, which lets a
        // test prove that nothing was reported.
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    void type(const std::string& letters)
    {
        // One insertion per letter makes each letter an edit of its own, as on a keyboard.
        // Inserting the whole text at once would pass the typing thresholds in a single step.
        for (char letter : letters)
            screen->txtChannelName->insertText(std::string(1, letter));
    }
    // Runs until the table shows the number of rows.
    bool waitForRows(int rows)
    {
        // Asks the screen's own row count, not the drawn table, so it is true as soon as the data
        // has changed.
        return runUntilDone([&] { return screen->numberOfRows(*screen->tableDataView, 0) == rows; });
    }

    // Declared before the screen and so destroyed after it, as members go in reverse order. The
    // client held by the screen uses this address.
    kit::testing::LoopbackServer server;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<SearchViewController> screen;
    std::shared_ptr<kit::NavigationController> navigation;
    // Shared by the fakes and the recorder, and not cleared by open(), so a test that opens
    // several screens sees the entries of them all.
    std::vector<std::string> log;
    std::unique_ptr<AudioPlayerRecorder> audioPlayer;
    // The item now playing, as the players left it.
    static const std::optional<RadioItem>& current() { return AudioPlaybackModel::shared().nowPlaying(); }
    // False sends a tapped sound to the full player, true to the mini player.
    bool miniPlayer = false;
    bool videoActive = false;
    std::filesystem::path bundleRoot;
    std::filesystem::path m_savedRoot;
};

TEST_F(OneFieldSearchTest, LoadingRunsTheFirstSegmentsEmptySearch)
{
    struct Row {
        std::vector<PlaylistItem> segments;
        double containerHeight;
        // Used as a yes or no: a value other than zero selects the branch that expects a trending
        // page and its details.
        size_t trendingRequests;
    };
    // Only a video segment in first place asks for the trending list. A bar of 40 points appears
    // from two segments on; a single segment leaves the container at height 0 and the bar out of
    // it.
    const Row rows[] = {
        { { segment("video") }, 0, 1 },
        { { segment("video"), segment("radio") }, 40, 1 },
        { { segment("sound"), segment("video") }, 40, 0 },
        { { segment("radio"), segment("video") }, 40, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.segments.front().type + " of " + std::to_string(row.segments.size()));
        // The server's count runs on through the rows of this test, so each row compares with the
        // count just before its own screen opens.
        const auto before = requestsTo("/youtube/v3/videos");
        open(row.segments);
        EXPECT_EQ(screen->segmentType(), row.segments.front().type);
        EXPECT_EQ(screen->heightSegmentConstrait, row.containerHeight);
        EXPECT_EQ(screen->segment->superview() == screen->segmentContainerView, row.segments.size() > 1);
        if (row.trendingRequests) {
            // The trending page, then the details of what it listed.
            ASSERT_TRUE(waitForRows(2));
            // The page was asked last but one and the details last, so the query to check is at
            // size - 2.
            auto requests = server.requests();
            ASSERT_EQ(requestsTo("/youtube/v3/videos"), before + 2);
            EXPECT_EQ(requests[requests.size() - 2].query, "part=snippet&chart=mostPopular&maxResults=30&order=date&key=K&pageToken=");
            EXPECT_EQ(idsOf(screen->videosArray), (std::vector<std::string> { "t1", "t2" }));
        } else {
            // Nothing is expected to happen, so there is no condition to wait for. The second
            // gives an unwanted request time to arrive before the count is compared.
            runFor(1);
            EXPECT_EQ(requestsTo("/youtube/v3/videos"), before);
            EXPECT_EQ(screen->numberOfRows(*screen->tableDataView, 0), 0);
        }
        EXPECT_FALSE(screen->tableDataView->isHidden());
        EXPECT_TRUE(screen->hideView->isHidden());
        EXPECT_TRUE(screen->txtChannelName->isFirstResponder()) << "the keyboard shows at once and stays";
    }
    EXPECT_EQ(log, (std::vector<std::string> { "interstitial", "banner shown", "interstitial", "banner shown", "interstitial",
                       "banner shown", "interstitial", "banner shown" }));
}

TEST_F(OneFieldSearchTest, TheAudioSessionPlaysAndRemoteControlsAreReceived)
{
    auto& session = kit::AudioSession::shared();
    // Proves that the active state checked below comes from opening the screen and not from an
    // earlier test.
    ASSERT_FALSE(session.isActive());
    open({ segment("sound") });
    EXPECT_EQ(session.category(), kit::AudioSession::Category::Playback);
    EXPECT_EQ(session.mode(), kit::AudioSession::Mode::Default);
    EXPECT_EQ(session.categoryOptions(), 0u);
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(kit::Application::shared().isReceivingRemoteControlEvents());
}

TEST_F(OneFieldSearchTest, AskingForTrendingAgainShowsItOnce)
{
    open({ segment("video") });
    ASSERT_TRUE(waitForRows(2));
    // The button and the return key follow each other without running the loop in the test, so the
    // first trending page is still out when the second is asked for. Loading made two requests;
    // two more pages and one details request make five.
    screen->btnSearch_Clicked();
    screen->txtChannelName->pressReturn();
    // Two trending pages; the first answer is for an older search, so only
    // the second asks for details.
    ASSERT_TRUE(runUntilDone([&] { return requestsTo("/youtube/v3/videos") == 5; }));
    // Leaves time for a surplus answer to arrive. If both answers were taken, t1 and t2 would
    // stand in the list twice.
    runFor(0.5);
    EXPECT_EQ(idsOf(screen->videosArray), (std::vector<std::string> { "t1", "t2" }));
}

TEST_F(OneFieldSearchTest, AKeywordSearchEncodesReplacesAndKeepsRowsWhenNothingIsFound)
{
    open({ segment("video") });
    ASSERT_TRUE(waitForRows(2));
    // The path for details still answers with t1 and t2. The rows expected below are those of the
    // search page, so the details may complete the list but not replace it.
    server.reply("/youtube/v3/search", ScriptedReply::text(R"({"items": [{"id": {"videoId": "s1"}, "snippet": {"title": "Goal"}}]})"));
    // The text mixes characters that need escaping, the space and "&", with "-" and ".", which
    // stay as they are. An unescaped "&" would end the q parameter after "goal ".
    type("goal & win-2.0");
    screen->btnSearch_Clicked();
    // The screen keeps the keyword as typed; the escaped form appears only in the request.
    EXPECT_EQ(screen->currentKeyword, "goal & win-2.0");
    EXPECT_TRUE(LoadingOverlay::shared().viewBg && LoadingOverlay::shared().viewBg->superview()) << "the overlay covers the search";
    ASSERT_TRUE(waitForRows(1));
    auto search = server.requests();
    std::string query;
    // Picks out the search by its path, because trending and details requests are in the same
    // list.
    for (const auto& request : search)
        if (request.path == "/youtube/v3/search")
            query = request.query;
    EXPECT_NE(query.find("q=goal%20%26%20win-2.0&"), std::string::npos) << query;
    EXPECT_NE(query.find("order=relevance"), std::string::npos) << query;
    EXPECT_EQ(idsOf(screen->videosArray), std::vector<std::string> { "s1" });
    runFor(SearchViewController::overlaySeconds);
    EXPECT_FALSE(LoadingOverlay::shared().viewBg && LoadingOverlay::shared().viewBg->superview()) << "gone after two seconds";

    server.reply("/youtube/v3/search", ScriptedReply::text(R"({"items": []})"));
    // The row count stays at one, so it cannot show that the second search is over. The test waits
    // for the request to reach the server and then gives the answer half a second to be handled.
    const auto before = requestsTo("/youtube/v3/search");
    screen->txtChannelName->pressReturn();
    ASSERT_TRUE(runUntilDone([&] { return requestsTo("/youtube/v3/search") == before + 1; }));
    runFor(0.5);
    EXPECT_EQ(idsOf(screen->videosArray), std::vector<std::string> { "s1" }) << "nothing found keeps the rows";
}

TEST_F(OneFieldSearchTest, AnOlderVideoSearchNeverReplacesANewerOne)
{
    open({ segment("video") });
    ASSERT_TRUE(waitForRows(2));
    // Swapped in after loading has finished, so the t1 and t2 on show come from the loopback
    // server and the held calls begin with the searches below.
    auto held = std::make_shared<HeldVideoClient>();
    screen->videoClient = held;

    // Trending (no token), then "a" whose page came and whose details are
    // still out, then "ab" still out, then "abc".
    screen->btnSearch_Clicked();
    type("a");
    screen->btnSearch_Clicked();
    // Answering the page makes the screen ask for "detail a1", which stays out and is the call the
    // next search has to cancel.
    ASSERT_TRUE(held->answer("search a", "a1"));
    type("b");
    screen->btnSearch_Clicked();
    type("c");
    screen->btnSearch_Clicked();
    // The newest search is answered first, page and details, so every answer after this point is
    // an old one.
    ASSERT_TRUE(held->answer("search abc", "abc1"));
    ASSERT_TRUE(held->answer("detail abc1"));
    EXPECT_EQ(idsOf(screen->videosArray), std::vector<std::string> { "abc1" });

    // The older answers come last; whatever of them still arrives is dropped.
    held->answer("detail a1");
    held->answer("search ab", "ab1");
    // This completion really runs, as the trending call had no token. The rows stay at abc1 only
    // if the screen compares the answer with its newest search.
    held->answer("trending", "t9");
    // A late page that was wrongly taken would ask for its details next. Answering those as well
    // lets such a mistake reach the rows. They are looked up first because answer() reports a
    // failure for a call that does not exist.
    for (const char* late : { "detail ab1", "detail t9" })
        if (std::any_of(held->calls.begin(), held->calls.end(), [&](const auto& call) { return call->what == late && !call->answered; }))
            held->answer(late);
    EXPECT_EQ(idsOf(screen->videosArray), std::vector<std::string> { "abc1" });
    std::vector<std::string> cancelled;
    for (const auto& call : held->calls)
        if (call->cancelled)
            cancelled.push_back(call->what);
    // In the order the calls were made. "detail a1" was given up when "ab" was searched and
    // "search ab" when "abc" was; trending is older than both but could not be cancelled.
    EXPECT_EQ(cancelled, (std::vector<std::string> { "detail a1", "search ab" }));
}

TEST_F(OneFieldSearchTest, TypingSearchesPastEachKindsThresholdWithTheEditApplied)
{
    // For sounds the length before the edit decides. Adding "i" to "wh" finds two letters and
    // searches nothing; adding "s" to "whi" finds three and searches "whis". Deleting from "whi"
    // still finds three and searches "wh", while deleting from "wh" finds two and leaves the list
    // empty.
    open({ segment("sound"), segment("radio") });
    struct Step {
        std::function<void()> edit;
        std::vector<std::string> sounds;
    };
    // Builds an edit to be run later, in step order. The letter is kept as a pointer, which holds
    // because string literals live as long as the program.
    auto typeOne = [&](const char* letter) { return [this, letter] { screen->txtChannelName->insertText(letter); }; };
    const Step steps[] = {
        { typeOne("w"), {} },
        { typeOne("h"), {} },
        { typeOne("i"), {} },
        { typeOne("s"), { "Whistle" } },
        // Three letters stay after the deletion: "whi" finds the whip too.
        { [this] { screen->txtChannelName->deleteBackward(); }, { "Whistle", "Whip crack" } },
        // The field held three: still a search, of what is left.
        { [this] { screen->txtChannelName->deleteBackward(); }, { "Whistle", "Whip crack" } },
        { [this] { screen->txtChannelName->deleteBackward(); }, {} },
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(index++);
        step.edit();
        auto names = namesOf(screen->soundItems);
        // Both lists are sorted because this test is about what is found, not in which order.
        std::sort(names.begin(), names.end());
        auto expected = step.sounds;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }

    // Empties the field before the switch, so the radio steps count their letters from zero.
    screen->txtChannelName->setText(std::string());
    screen->didSelectedSegmentItemWithItem(segment("radio"));
    // Radio needs one letter in the field before the edit: "c" goes into an empty field and finds
    // nothing, "ca" finds Capital US, and "caz" is searched and has no match.
    type("c");
    EXPECT_TRUE(screen->radioItems.empty());
    type("a");
    EXPECT_EQ(namesOf(screen->radioItems), std::vector<std::string> { "Capital US" });
    type("z");
    EXPECT_TRUE(screen->radioItems.empty());
    EXPECT_FALSE(screen->tableDataView->isHidden()) << "every edit brings the table back";
}

TEST_F(OneFieldSearchTest, SubmittedSoundAndRadioSearchesShowTheNoResultViewWhenEmpty)
{
    struct Row {
        const char* type;
        const char* keyword;
        std::vector<std::string> found;
    };
    const Row rows[] = {
        { "radio", "capital", { "Capital US" } },
        { "radio", "nothing", {} },
        { "sound", "crowd", { "Crowd" } },
        { "sound", "nothing", {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.keyword);
        // A new screen for each row, so neither the rows nor the hidden state of the previous
        // search can carry over.
        open({ segment(row.type) });
        screen->txtChannelName->setText(row.keyword);
        screen->txtChannelName->pressReturn();
        EXPECT_FALSE(screen->txtChannelName->isFirstResponder());
        // Both arms are members of the same type, so this is a reference to the list itself and
        // not a copy.
        const auto& items = std::string(row.type) == "radio" ? screen->radioItems : screen->soundItems;
        EXPECT_EQ(namesOf(items), row.found);
        // The table and the no-result view take turns: with something found the table shows and
        // the view is hidden, with nothing found the other way round.
        EXPECT_EQ(screen->tableDataView->isHidden(), row.found.empty());
        EXPECT_EQ(screen->hideView->isHidden(), !row.found.empty());
        if (row.found.empty()) {
            EXPECT_EQ(screen->hideView->layer().cornerRadius, 5);
        }
    }
}

TEST_F(OneFieldSearchTest, TheClearButtonListsPopMusicByPriorityOrEmptiesTheSounds)
{
    open({ segment("radio"), segment("sound") });
    screen->txtChannelName->insertText("x");
    screen->txtChannelName->pressClear();
    // The cleared radio list is filled from the pop music file, with 9 before the two entries of
    // priority 1, which keep their order in the file.
    EXPECT_EQ(namesOf(screen->radioItems), (std::vector<std::string> { "High", "Low", "Low too" }));

    screen->didSelectedSegmentItemWithItem(segment("sound"));
    screen->txtChannelName->setText("crowd");
    screen->txtChannelName->pressReturn();
    ASSERT_EQ(screen->soundItems.size(), 1u);
    // Submitting took the focus from the field, so it is given back before the clear button is
    // pressed.
    screen->txtChannelName->becomeFirstResponder();
    screen->txtChannelName->pressClear();
    // Sounds have no default list to fall back on, so clearing leaves them empty.
    EXPECT_TRUE(screen->soundItems.empty());
}

TEST_F(OneFieldSearchTest, RowHeightsFollowTheDevice)
{
    struct Row {
        const char* device;
        kit::DeviceProfile profile;
        double video;
        double sound;
        double radio;
    };
    // Video and sound rows have fixed heights that are larger on the pad. A radio row is a share
    // of the screen height: 667 / 8 = 83.375 on the phone, 812 / 9 on the notch phone and 1024 / 8
    // = 128 on the pad.
    const Row rows[] = {
        { "phone", kit::DeviceProfile::phone(), 75, 50, 667.0 / 8 },
        { "notch phone", kit::DeviceProfile::notchPhone(), 75, 50, 812.0 / 9 },
        { "pad", kit::DeviceProfile::pad(), 100, 75, 1024.0 / 8 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device);
        // The order matters: the constants are worked out again from the new profile, and the
        // screen opens after both.
        kit::Screen::setProfile(row.profile);
        resetScreenConstants();
        open({ segment("video"), segment("sound"), segment("radio") });
        auto& table = *screen->tableDataView;
        const std::pair<const char*, double> heights[] = { { "video", row.video }, { "sound", row.sound }, { "radio", row.radio } };
        for (const auto& [type, height] : heights) {
            screen->didSelectedSegmentItemWithItem(segment(type));
            // A missing height turns into 0 and fails the comparison instead of stopping the test.
            EXPECT_DOUBLE_EQ(screen->heightForRow(table, { 0, 0 }).value_or(0), height) << type;
        }
    }
    resetScreenConstants();
}

TEST_F(OneFieldSearchTest, TapsPlayEachKindWhereItBelongs)
{
    open({ segment("sound"), segment("radio"), segment("video") });
    forgetLoading();
    auto& table = *screen->tableDataView;
    // Two letters are enough here because the text is submitted; the length threshold applies to
    // typing.
    screen->txtChannelName->setText("wh");
    screen->txtChannelName->pressReturn();
    ASSERT_EQ(screen->soundItems.size(), 2u);
    // Read from the list, so the test does not depend on the order in which the two sounds are
    // found.
    const std::string second = screen->soundItems[1].channelID;
    screen->didSelectRow(table, { 0, 1 });
    // From here on a mini player exists, so the next sound goes there and the full player is not
    // opened.
    miniPlayer = true;
    screen->didSelectRow(table, { 0, 0 });
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->channelID, screen->soundItems[0].channelID);
    // Lays the table out so that the two rows have cells to look up.
    table.layoutIfNeeded();
    auto playing = std::dynamic_pointer_cast<SoundViewCell>(table.cellForRow({ 0, 0 }));
    auto other = std::dynamic_pointer_cast<SoundViewCell>(table.cellForRow({ 0, 1 }));
    ASSERT_TRUE(playing && other);
    EXPECT_EQ(playing->lblTitle.lock()->textColor(), kit::Color::rgba(1, 0, 0));
    EXPECT_TRUE(playing->btnPlay.lock()->image(kit::ControlState::Normal));
    EXPECT_NE(other->lblTitle.lock()->textColor(), kit::Color::rgba(1, 0, 0));

    screen->didSelectedSegmentItemWithItem(segment("radio"));
    screen->txtChannelName->setText("capital");
    screen->txtChannelName->pressReturn();
    // The mini player still exists, yet a radio channel is expected in the full player, as "player
    // us1 1@0".
    screen->didSelectRow(table, { 0, 0 });
    // The video row is put in by hand, so the tap needs no answer from the server.
    screen->videosArray = { VideoItem {} };
    screen->videosArray[0].videoId = "v1";
    screen->didSelectedSegmentItemWithItem(segment("video"));
    runFor(0.5);
    screen->didSelectRow(table, { 0, 0 });
    // current() is read here, after the radio and video taps. The expected line matches because
    // the item now playing is still the first sound: neither later tap replaces it.
    EXPECT_EQ(log, (std::vector<std::string> { "player " + second + " 2@1", "mini " + current()->channelID + " 2@0", "player us1 1@0",
                       "system v1" }));
    EXPECT_EQ(actions(), (std::vector<std::string> { "search-open-sound", "search-open-sound", "search-open-radio", "search-open-video" }));
}

TEST_F(OneFieldSearchTest, RemoteControlsGoToThePlayerInUse)
{
    // A sound segment is open throughout, so the choice of player follows from whether a video
    // player is active and not from the segment shown.
    open({ segment("sound") });
    forgetLoading();
    struct Row {
        kit::RemoteControlEvent::Subtype subtype;
        std::string withVideo;
        std::string withoutVideo;
    };
    // An empty string means that nothing may be logged. The fakes have hooks for the previous
    // track and for toggling, so if the screen passed those events on to the video player they
    // would appear in the log.
    const Row rows[] = {
        { kit::RemoteControlEvent::Play, "video play", "audio play" },
        { kit::RemoteControlEvent::Pause, "video pause", "audio pause" },
        { kit::RemoteControlEvent::NextTrack, "video next", "" },
        { kit::RemoteControlEvent::PreviousTrack, "", "" },
        { kit::RemoteControlEvent::TogglePlayPause, "", "" },
    };
    for (const auto& row : rows) {
        for (bool active : { true, false }) {
            SCOPED_TRACE(std::to_string(row.subtype) + (active ? " video" : " audio"));
            videoActive = active;
            // Log and recorder start afresh for every event, so an entry can only come from the
            // event just sent.
            log.clear();
            audioPlayer->rearm();
            kit::RemoteControlEvent event;
            event.subtype = row.subtype;
            // Sent through the application, the way the system delivers it, so the test also
            // covers that the screen receives such events.
            kit::Application::shared().sendRemoteControlEvent(event);
            const auto& expected = active ? row.withVideo : row.withoutVideo;
            EXPECT_EQ(log, expected.empty() ? std::vector<std::string> {} : std::vector<std::string> { expected });
        }
    }
    EXPECT_TRUE(actions().empty());
}

TEST_F(OneFieldSearchTest, TheKeyboardLeavesNearTheEndOfTheList)
{
    open({ segment("sound") });
    kit::ScrollView scroll;
    scroll.setFrame({ 0, 0, 375, 500 });
    scroll.setContentSize({ 375, 2000 });
    // The view is 500 high and the content 2000. At offset 1399 the visible part ends at 1899,
    // with 101 points left, and the keyboard stays; at 1400 exactly 100 are left and it goes.
    scroll.setContentOffset({ 0, 1399 });
    screen->scrollViewDidScroll(scroll);
    EXPECT_TRUE(screen->txtChannelName->isFirstResponder());
    scroll.setContentOffset({ 0, 1400 });
    screen->scrollViewDidScroll(scroll);
    EXPECT_FALSE(screen->txtChannelName->isFirstResponder());
}

} // namespace
