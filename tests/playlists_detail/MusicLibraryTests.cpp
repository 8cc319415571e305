// The library: each stored video once, letter sections in their order, the
// footer count, the empty state, confirmed removals with their marks, the
// header by opener, plays and remote controls.
#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "kit/ui/Application.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Audio/testing/AudioPlayerRecorder.h"
#include "Home/HomeHandOver.h"
#include "Playlists/MusicLibraryViewController.h"
#include "Views/DPArrowMenu.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/image/Image.h"
#include "kit/image/ImageIO.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/net/LoopbackServer.h"
#include "Playlists/MusicLibaryViewCell.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

// Opens MusicLibraryViewController over a filled store and checks what it lists, removes, plays
// and reports. Tests write rows with store(), whose pauses settle which row is newest; open() then
// pushes the screen and clears both records, so log and sink hold only what the test does next.
// The video hooks and the audio recorder share one log, so an exact comparison also notices calls
// nobody expected. Removals are followed from the alert to the store, the marks and the list on
// screen. A row's type follows from its playlist ID: the recent key makes it "recent", which
// store() files by a different call.
VideoItem libraryVideo(const std::string& id, const std::string& title, const std::string& playlistID = "p1")
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = title;
    item.playlistID = playlistID;
    item.videoType = playlistID == QelUtils::recentPlaylistKey() ? "recent" : "lcplaylist";
    return item;
}

// A missing title becomes "-", which keeps it apart from an empty one, a valid title in these
// tests.
std::vector<std::string> titlesOf(const std::vector<VideoItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.videoTitle.value_or("-"));
    return out;
}

class MusicLibraryTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerSharedViewNibs();
        MusicLibraryViewController::registerScene();
        kit::Analytics::addSink(sink);
        auto& shell = FakeShell::installed();
        // The suffix appears if either a list or a related playlist was passed, so a bare "play b"
        // shows that both were absent.
        FakeVideoPlayer::installed().playVideoWithPlaylist = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                                 const std::optional<PlaylistItem>& related) {
            log.push_back("play " + item.videoId.value_or("") + (list || related ? " with list" : ""));
        };
        FakeVideoPlayer::installed().playVideosShuffled = [this](const std::vector<VideoItem>& list) {
            log.push_back("shuffle " + std::to_string(list.size()));
        };
        auto& video = FakeVideoPlayer::installed();
        video.onResumeVideo = [this] {
            log.push_back("resume");
            return true;
        };
        video.onPauseVideo = [this] { log.push_back("pause"); };
        video.onTogglePlayPause = [this] { log.push_back("toggle"); };
        video.onPlayNextVideo = [this] { log.push_back("next"); };
        video.onPlayPreviousVideo = [this] { log.push_back("previous"); };
        shell.videoPlayerState = [] { return stateOfVC::hidden; };
        // Writes to the same log as the video hooks, so a call that lands on the audio side breaks
        // the exact comparisons below.
        audioPlayer = std::make_unique<AudioPlayerRecorder>(log, "audio");
        // The model is shared and outlives a test, so each one starts from a blank radio item.
        AudioPlaybackModel::shared().setNowPlaying(RadioItem {}, AudioPlaybackModel::Player::MiniBar);
    }
    void TearDown() override
    {
        // Released by hand because a fixture's members otherwise live until after TearDown() has
        // finished.
        audioPlayer.reset();
        UITest::TearDown();
    }
    // Rows stored one after another, the last the most recently updated.
    void store(const std::vector<VideoItem>& rows)
    {
        for (const auto& row : rows) {
            // A recent row must have a playlist ID: it is dereferenced here without a check and
            // passed as a separate argument.
            if (row.videoType == "recent")
                CoreDataModel::shared().addRecentVideo(row, *row.playlistID);
            else
                CoreDataModel::shared().addVideoToPlaylist(row);
            // Separates the update times, on which both the load order and the choice among
            // repeated videos depend.
            runFor(0.01);
        }
    }
    std::shared_ptr<MusicLibraryViewController> open(std::optional<PlaylistItem> entry = std::nullopt)
    {
        screen = std::make_shared<MusicLibraryViewController>();
        // Handed over before the push, so the header already knows its opener when the view loads.
        if (entry)
            screen->receiveMenuItem(*entry, true);
        // The plain root gives the library something to lie on, so a test can pop back from a
        // pushed screen and the library itself is not the root.
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        show(navigation);
        navigation->push(screen, false);
        runFor(0.5);
        // Forgets what opening the screen logged; without this the exact comparisons in the tests
        // would include it.
        log.clear();
        sink->clear();
        return screen;
    }
    // An event without a "content_type" yields an empty string rather than being skipped, so it
    // still shows up in a comparison.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    // Null when nothing is presented or when it is not an alert, so callers assert on it before
    // the first use.
    std::shared_ptr<kit::AlertController> alert() const
    {
        return std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<MusicLibraryViewController> screen;
    std::shared_ptr<kit::NavigationController> navigation;
    std::vector<std::string> log;
    // Declared after log and therefore destroyed before it.
    std::unique_ptr<AudioPlayerRecorder> audioPlayer;
};

// The letter is the title's first character with its case kept. By code point "1" (U+0031) comes
// before "B" (U+0042), "a" (U+0061) and "É" (U+00C9), and an empty title gets a section of its own
// in front.
TEST_F(MusicLibraryTest, SectionsGoByFirstCharacterInCodePointOrderTitlesDescending)
{
    // "É" is two bytes in UTF-8. The literal is split because a hex escape takes every hex digit
    // that follows, and the "c" of "clair" would be read as part of it.
    const std::string eclair = "\xC3\x89" "clair";
    store({ libraryVideo("1", "apple"), libraryVideo("2", "Banana"), libraryVideo("3", "avocado"), libraryVideo("4", "1990"), libraryVideo("5", eclair),
        libraryVideo("6", "") });
    auto sections = open()->sections;
    std::vector<std::string> letters;
    for (const auto& section : sections)
        letters.push_back(section.letter);
    EXPECT_EQ(letters, (std::vector<std::string> { "", "1", "B", "a", "\xC3\x89" }));
    EXPECT_EQ(screen->sectionIndexTitles(*screen->tblData), letters);
    // Section 3 is "a". Descending order puts "avocado" before "apple", as "v" is greater than
    // "p".
    EXPECT_EQ(titlesOf(sections[3].videoItems), (std::vector<std::string> { "avocado", "apple" }));

    // Equal titles keep the load order: most recently updated first.
    auto equal = MusicLibraryViewController::buildSections({ libraryVideo("x", "Same"), libraryVideo("y", "Same"), libraryVideo("z", "Sun") });
    ASSERT_EQ(equal.size(), 1u);
    // "Sun" is greater than "Same" and leads, although it was passed last.
    EXPECT_EQ(equal[0].videoItems[0].videoId, "z");
    // "x" and "y" tie on the title and keep the order they were passed in, so the sort has to be
    // stable.
    EXPECT_EQ(equal[0].videoItems[1].videoId, "x");
    EXPECT_EQ(equal[0].videoItems[2].videoId, "y");
}

// Five rows hold three videos. "a" is stored three times under different titles, and its last row
// supplies both the title and the place in the list, ahead of "c" and "b".
TEST_F(MusicLibraryTest, EachVideoOnceUnderItsNewestRowAndTheFooterCountsVideos)
{
    const std::string recent = QelUtils::recentPlaylistKey();
    store({ libraryVideo("a", "Old title", "p1"), libraryVideo("b", "Bee", "p1"), libraryVideo("a", "Middle", "p2"), libraryVideo("c", "Cee", recent),
        libraryVideo("a", "New title", recent) });
    open();
    EXPECT_EQ(titlesOf(screen->videoItems), (std::vector<std::string> { "New title", "Cee", "Bee" }));
    EXPECT_EQ(screen->lblVideoNumber->text(), "3 videos");
    EXPECT_EQ(screen->tblData->tableFooterView(), screen->lblVideoNumber);
    // The sections are "B", "C" and "N", so section 2 holds just "New title"; the two older titles
    // of "a" leave no rows behind.
    EXPECT_EQ(screen->numberOfRows(*screen->tblData, 2), 1);
    EXPECT_EQ(screen->heightForRow(*screen->tblData, { 0, 0 }), 50);

    // The three removals leave one row, "a" in the recent list: "p1" loses "a" and "b", "p2" loses
    // "a", and "c" goes from the recent list.
    CoreDataModel::shared().removeAllVideosOfPlaylist("p1");
    CoreDataModel::shared().removeAllVideosOfPlaylist("p2");
    CoreDataModel::shared().removeVideoFromPlaylist(recent, "c");
    // Called by hand so that the screen picks up changes made directly in the store.
    screen->viewDidAppear(false);
    EXPECT_EQ(screen->lblVideoNumber->text(), "1 videos");
    EXPECT_FALSE(screen->btnShufflePlay->isHidden());
    screen->shufflePlay();
    EXPECT_EQ(log, std::vector<std::string> { "shuffle 1" });
    EXPECT_EQ(actions(), std::vector<std::string> { "library-shuffle-play-clicked" });
}

TEST_F(MusicLibraryTest, AnEmptyStoreWelcomesAndLeadsToTheVideoSearch)
{
    // A plain controller stands in for the search screen, which is enough to see that something
    // was pushed.
    kit::Nib::registerController("SearchVideoViewController", [] { return std::make_shared<kit::ViewController>(); });
    open();
    EXPECT_FALSE(screen->noDataView->isHidden());
    EXPECT_TRUE(screen->tblData->isHidden());
    EXPECT_TRUE(screen->btnShufflePlay->isHidden());
    EXPECT_EQ(screen->noDataView->lblTitle.lock()->text(), "Welcome");
    EXPECT_EQ(screen->noDataView->lblMessage.lock()->text(), "Add any video to your playlists by searching video. It will appear here!");
    EXPECT_EQ(screen->noDataView->btnOK.lock()->currentTitle(), "Search");

    screen->noDataView->btnOKClicked();
    runFor(1);
    EXPECT_NE(navigation->topViewController(), screen);
    // Raised on the way to the search, so that the library loads again when the user comes back.
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLibraryVideo);
    // Stored while the other controller is in front, as a video added from the search would be.
    store({ libraryVideo("a", "Found") });
    navigation->pop(false);
    runFor(1);
    EXPECT_TRUE(screen->noDataView->isHidden()) << "the search's additions show on return";
    EXPECT_EQ(titlesOf(screen->videoItems), std::vector<std::string> { "Found" });
}

// Tries both ways to ask, cancels each, and then confirms one. The video "a" is in two playlists,
// so the test can tell the removal of one row from the removal of the whole video.
TEST_F(MusicLibraryTest, RemovalAsksFirstThenTakesTheRowAndItsMark)
{
    // The "p2" row of "a" is stored last, so it is the one listed, at {0, 0}, with "Beta" below
    // it.
    store({ libraryVideo("a", "Alpha", "p1"), libraryVideo("b", "Beta", "p1"), libraryVideo("a", "Alpha", "p2") });
    kit::UserDefaults::standard().setString("p2-a", "1");
    kit::UserDefaults::standard().setString("p1-a", "1");
    open();
    ASSERT_EQ(titlesOf(screen->videoItems), (std::vector<std::string> { "Alpha", "Beta" }));

    struct Way {
        const char* name;
        std::function<void()> ask;
    };
    const Way ways[] = {
        { "swipe", [&] { screen->commitEditingStyle(*screen->tblData, kit::TableViewCellEditingStyle::Delete, { 0, 0 }); } },
        { "more menu", [&] {
             // The cell exists only while its row is on screen. A failed ASSERT in here leaves
             // just the lambda; the alert check in the loop then stops the test.
             auto cell = std::dynamic_pointer_cast<MusicLibaryViewCell>(screen->tblData->cellForRow({ 0, 0 }));
             ASSERT_TRUE(cell);
             cell->btnMore_Clicked();
             ASSERT_TRUE(DPArrowMenu::shared()->isOnScreen());
             // Index 1 is the removal in this menu; index 0 plays the video.
             DPArrowMenu::shared()->finishWithSelectedIndex(1);
             runFor(1);
         } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.ask();
        runFor(0.5);
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->alertTitle(), "Confirm");
        EXPECT_EQ(alert()->message(), "Are you sure want to remove video \"Alpha\"?");
        // Closes the alert without touching the rows, so the second way starts from the same two
        // videos.
        alert()->perform("Cancel");
        runFor(0.5);
        EXPECT_EQ(screen->videoItems.size(), 2u);
    }
    // The shown row is the newest, under "p2"; removing it leaves the one of "p1".
    ways[0].ask();
    runFor(0.5);
    alert()->perform("Remove");
    runFor(0.5);
    EXPECT_FALSE(CoreDataModel::shared().isVideoInPlaylist("a", "p2"));
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("p2-a"));
    EXPECT_TRUE(kit::UserDefaults::standard().stringForKey("p1-a"));
    // With the "p2" row gone, the older "p1" row of "a" comes into view. It was stored before
    // "Beta", so "Alpha" now stands second.
    EXPECT_EQ(titlesOf(screen->videoItems), (std::vector<std::string> { "Beta", "Alpha" }));
    EXPECT_EQ(screen->videoItems[1].playlistID, "p1");
    // One entry although the alert came up three times: the two cancelled ones log nothing.
    EXPECT_EQ(actions(), std::vector<std::string> { "library-removed-item" });

    // Nothing removed, nothing logged: no playlist, or a row already gone.
    sink->clear();
    // "b" is stored under "p1", so the pair of "b" and "p2" matches no row.
    screen->removeVideo(libraryVideo("b", "Beta", "p2"));
    VideoItem loose = libraryVideo("b", "Beta");
    loose.playlistID.reset();
    screen->removeVideo(loose);
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(screen->videoItems.size(), 2u);
}

// Scrolled down to videos without a picture address (made and camera-roll
// videos), the rows show the placeholder, not the picture of the video a
// reused row showed before.
TEST_F(MusicLibraryTest, RowsOfVideosWithoutAPictureShowThePlaceholderNotAnotherVideosPicture)
{
    kit::testing::LoopbackServer server;
    // The decoder is a global setting, so the end of the test sets it back to null.
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    kit::Image red(4, 4);
    for (int i = 0; i < 16; ++i) {
        // Sixteen pixels of four bytes each. With 255 in the red and alpha bytes, pixel() reads
        // back as 0xFFFF0000, the value the checks below look for.
        uint8_t* pixel = red.data() + i * 4; // BGRA
        pixel[0] = 0, pixel[1] = 0, pixel[2] = 255, pixel[3] = 255;
    }
    server.reply("/red.png", kit::testing::ScriptedReply::text(*kit::encodePNG(red)));
    std::vector<VideoItem> rows;
    // Fourteen rows of 50 points put 700 points above the last section, so it has to be scrolled
    // to. Adding 100 keeps the numbers at three digits, so that titles compare in number order, "A
    // match 101" to "A match 114".
    for (int i = 1; i <= 14; ++i) {
        auto row = libraryVideo("a" + std::to_string(i), "A match " + std::to_string(100 + i));
        row.videoThumbnail = server.url("/red.png");
        rows.push_back(row);
    }
    // The leading "Z" gathers both videos in a section after "A". No thumbnail is set, which is
    // the case under test.
    for (const char* local : { "Z made video", "Z camera roll" }) {
        auto row = libraryVideo(local, local);
        row.videoType = "local";
        rows.push_back(row);
    }
    store(rows);
    open();
    auto table = screen->tblData;
    // Waits until a first row really shows red. Otherwise there would be no earlier picture for a
    // reused row to carry along, and the checks below would prove nothing.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        auto first = std::dynamic_pointer_cast<MusicLibaryViewCell>(table->cellForRow({ 0, 0 }));
        // A missing cell or a picture that has not arrived gives null, and the wait goes on.
        auto image = first ? first->imvThumbnail.lock()->image() : nullptr;
        return image && image->pixel(1, 1) == 0xFFFF0000u;
    })) << "the pictures of the first rows arrive";
    int last = table->numberOfSections() - 1;
    ASSERT_EQ(table->numberOfRows(last), 2);
    for (int row = 0; row < 2; ++row) {
        table->scrollToRow({ last, row }, kit::TableViewScrollPosition::Bottom, false);
        // Leaves time for a picture requested for the row's earlier video to arrive late, which
        // would show here.
        runFor(0.5);
        auto cell = std::dynamic_pointer_cast<MusicLibaryViewCell>(table->cellForRow({ last, row }));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->lblTitle.lock()->text().starts_with("Z "));
        auto image = cell->imvThumbnail.lock()->image();
        ASSERT_TRUE(image);
        EXPECT_NE(image->pixel(1, 1), 0xFFFF0000u) << cell->lblTitle.lock()->text() << " shows another video's picture";
        // Stricter than not being red: the row must hold the placeholder itself.
        EXPECT_EQ(image->name(), "default.png");
    }
    kit::ImageLoader::setDecoder(nullptr);
}

// Both routes reach "b": it is alone in section 1, "B", and as the newest row it is also
// videoItems[0]. Action 7 is not in the menu and must do nothing, so the log stays at two entries.
TEST_F(MusicLibraryTest, RowsAndTheMenusPlayOneVideo)
{
    store({ libraryVideo("a", "Alpha"), libraryVideo("b", "Beta") });
    open();
    screen->didSelectRow(*screen->tblData, { 1, 0 });
    screen->didSelectMoreAction(0, screen->videoItems[0]);
    screen->didSelectMoreAction(7, screen->videoItems[0]);
    EXPECT_EQ(log, (std::vector<std::string> { "play b", "play b" }));
    EXPECT_FALSE(screen->presentedViewController());
}

// Opened without a menu item the library shows its own title and the menu button. With one it
// takes the item's title and shows the back button in place of the menu button.
TEST_F(MusicLibraryTest, TheHeaderFollowsTheOpener)
{
    PlaylistItem entry;
    entry.title = "Saved videos";
    struct Row {
        std::optional<PlaylistItem> entry;
        std::string title;
        bool backShown;
    };
    const Row rows[] = { { std::nullopt, "My Library", false }, { entry, "Saved videos", true } };
    // Each pass opens a new screen in a new navigation controller, so the first header cannot
    // affect the second.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        open(row.entry);
        EXPECT_EQ(screen->headerView->lblHeaderTitle()->text(), row.title);
        EXPECT_EQ(!screen->headerView->btnBack()->isHidden(), row.backShown);
        EXPECT_EQ(screen->btnMenu->isHidden(), row.backShown);
    }
}

// Events are sent through the application rather than to the screen, so their way to the library
// is tested as well. Stop has empty strings because it makes no player call and logs only the
// general event.
TEST_F(MusicLibraryTest, RemoteControlsGoToTheVideoPlayer)
{
    open();
    struct Row {
        kit::RemoteControlEvent::Subtype subtype;
        std::string call;
        std::string action;
    };
    const Row rows[] = {
        { kit::RemoteControlEvent::Play, "resume", "library-event-play" },
        { kit::RemoteControlEvent::Pause, "pause", "library-event-pause" },
        { kit::RemoteControlEvent::TogglePlayPause, "toggle", "library-event-toggle" },
        { kit::RemoteControlEvent::NextTrack, "next", "library-event-play-next" },
        { kit::RemoteControlEvent::PreviousTrack, "previous", "library-event-play-pre" },
        { kit::RemoteControlEvent::Stop, "", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        log.clear();
        sink->clear();
        kit::RemoteControlEvent event;
        event.type = kit::RemoteControlEvent::RemoteControl;
        event.subtype = row.subtype;
        kit::Application::shared().sendRemoteControlEvent(event);
        std::vector<std::string> expected;
        if (!row.action.empty())
            expected.push_back(row.action);
        // Logged for every subtype, after the specific action where there is one.
        expected.push_back("library-remoteevent");
        EXPECT_EQ(actions(), expected);
        EXPECT_EQ(log, row.call.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.call });
    }
}

} // namespace
