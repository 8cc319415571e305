// The local playlists screen and its tiles: notes and subtitles, the empty
// state, routing of taps, menus and play, the confirmation, the reload flag
// and a deletion that takes the playlist's videos along.
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Home/HomeHandOver.h"
#include "Playlists/AddChannelVC.h"
#include "Playlists/LocalPlaylistDetailVC.h"
#include "Playlists/LocalPlaylistVC.h"
#include "Video/YoutubeModel.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {

// Drives LocalPlaylistVC inside a navigation controller, over the shared CoreDataModel store, with
// a scripted service and a fake player in place of network and playback. A test stores its rows
// first and then calls open(), so the screen loads them as it appears. Taps and menu choices are
// made by calling the screen's handlers directly. Results are read from the navigation stack, the
// presented controller, the service's calls and the sizes of the shuffled lists. runFor() lets
// time pass, both for transitions to end and to space out stored rows.
PlaylistItem record(const std::string& key, const std::string& title, const std::string& type)
{
    PlaylistItem item;
    item.key = key;
    item.title = title;
    item.type = type;
    item.priority = 1;
    return item;
}

// The playlist ID ties the row to a stored playlist: it must equal the key given to record(), as
// "mine" does, for the video to count in that playlist's note.
VideoItem playlistVideo(const std::string& id, const std::string& playlistID)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Goal " + id;
    item.playlistID = playlistID;
    item.videoType = "lcplaylist";
    return item;
}

// Answers every request before the call returns, so a test can check the outcome of playPlaylist()
// on the next line. Each override adds one line to calls, built from its arguments.
class FakePlaylistService : public YoutubeModel {
public:
    // Hands the items back unchanged, so the size shuffled afterwards is the number of stored
    // videos. The empty token fits: nothing is left to cancel once the completion has run.
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds, DetailCompletion completion) override
    {
        calls.push_back("detail:" + videoIds);
        completion(std::move(items));
        return {};
    }
    // Gives the same reply for any playlist. The logged page size is what lets "playlist:yt:20"
    // prove both the key and the limit of 20.
    void requestPlaylistVideos(PlaylistItem playlist, const std::string&, const std::string& pageSize,
        PlaylistCompletion completion) override
    {
        calls.push_back("playlist:" + playlist.key + ":" + pageSize);
        completion(reply, "", "", playlist);
    }
    void requestChannelVideos(const std::string& channelId, const std::string& pageSize, const std::string&,
        PageCompletion completion) override
    {
        calls.push_back("channel:" + channelId + ":" + pageSize);
        completion(reply, "", "");
    }
    // One list for all three requests, so a single comparison also checks their order.
    std::vector<std::string> calls;
    // What the two list requests answer with; empty until a test fills it. Detail requests ignore
    // it.
    std::vector<VideoItem> reply;
};

class ListsSection {
public:
    // The order matters, because the tests address sections by index: 0 holds the menu tiles and 1
    // the stored playlists.
    static PlaylistItems sections()
    {
        PlaylistItem menu;
        menu.type = "menuItem";
        menu.priority = 25;
        menu.title = "Shortcuts";
        PlaylistItem lists;
        lists.type = "lcplaylist";
        lists.priority = 25;
        lists.title = "My playlists";
        return {menu, lists};
    }
};

class LocalPlaylistsTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerSharedViewNibs();
        LocalPlaylistVC::registerScene();
        LocalPlaylistDetailVC::registerScene();
        AddChannelVC::registerScene();
        kit::Analytics::addSink(sink);
        CMSConfig::settings().localPlaylistItems = ListsSection::sections();
        PlaylistItem favourites = record("fav", "Favourites", "favorite");
        // The only menu tile, so index path {0, 0} is the favourites entry.
        CMSConfig::settings().menuHeader = PlaylistItems {favourites};
        // Keeping the size is enough to tell a stored playlist of two videos from a scripted reply
        // of one.
        FakeVideoPlayer::installed().playVideosShuffled = [this](const std::vector<VideoItem>& list) {
            shuffled.push_back(list.size());
        };
        // Stands in for the favourites screen: the factory notes that it was asked for and returns
        // a plain controller that the test can pop again.
        kit::Storyboard::registerScene("Main", "RecentVideoViewController", [this] {
            opened.push_back("favourites");
            return std::make_shared<kit::ViewController>();
        });
    }
    void TearDown() override
    {
        UITest::TearDown();
    }
    // The service is set before the controller is shown, so loading already goes through the fake.
    // A second call replaces both screen and navigation, which the last test relies on.
    std::shared_ptr<LocalPlaylistVC> open()
    {
        screen = std::make_shared<LocalPlaylistVC>();
        screen->client = service;
        navigation = std::make_shared<kit::NavigationController>();
        navigation->setViewControllers({screen});
        show(navigation);
        return screen;
    }
    // Finds pushed controllers only. Dialogs and alerts are presented instead, so the tests look
    // for them through presentedViewController().
    std::shared_ptr<kit::ViewController> top() const { return navigation->viewControllers().back(); }

    std::shared_ptr<LocalPlaylistVC> screen;
    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<FakePlaylistService> service = std::make_shared<FakePlaylistService>();
    std::vector<size_t> shuffled;
    std::vector<std::string> opened;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

// A count gets a unit that depends on the type: "12" on an "lcplaylist" reads "12 videos", "40" on
// a "sound" reads "40 sounds". The note of a "playlist" is already text and passes through
// unchanged.
TEST(LocalPlaylistTile, SubtitleByType)
{
    struct Row {
        std::string type;
        std::optional<std::string> note;
        std::string subtitle;
    };
    const Row rows[] = {{"lcplaylist", "12", "12 videos"}, {"sound", "40", "40 sounds"},
        {"playlist", "Youtube Playlist", "Youtube Playlist"}};
    for (const auto& row : rows) {
        auto item = record("k", "T", row.type);
        item.note = row.note;
        EXPECT_EQ(LocalPlaylistCollectionViewCell::subtitle(item), row.subtitle);
    }
}

TEST_F(LocalPlaylistsTest, WithoutPlaylistsTheEmptyStateShowsAndNoHeaderHasSize)
{
    open();
    EXPECT_FALSE(screen->noDataView->isHidden());
    EXPECT_EQ(screen->noDataView->lblTitle.lock()->text(), "Welcome aboard!");
    EXPECT_EQ(screen->noDataView->lblMessage.lock()->text(),
        "Add any playlist to by clicking on the '+' button. It will be here!");
    // Section 0 has its favourites tile, yet its header collapses too while no playlist is stored.
    for (int section = 0; section < 2; ++section)
        EXPECT_EQ(screen->referenceSizeForHeader(*screen->collectionDataView, section), (kit::Size {0, 0}));
    EXPECT_EQ(screen->numberOfItems(*screen->collectionDataView, 1), 0);
    // "Create New Playlist" opens the dialog for a new playlist.
    screen->didClickedOKButton();
    runFor(0.5);
    auto dialog = std::dynamic_pointer_cast<AddChannelVC>(screen->presentedViewController());
    ASSERT_TRUE(dialog);
    // The missing section item is what marks a new playlist; Edit passes the record here instead.
    EXPECT_FALSE(dialog->sectionItem);
}

// record() leaves the note unset, so the notes found here were written while the screen loaded:
// "3" is counted from the three stored videos, and the remote playlist gets a fixed text.
TEST_F(LocalPlaylistsTest, NotesAreRewrittenAndTheReloadFlagReloads)
{
    auto& store = CoreDataModel::shared();
    store.addPlaylist(record("mine", "Mine", "lcplaylist"));
    runFor(0.01);
    store.addPlaylist(record("yt", "Remote", "playlist"));
    for (const auto& id : {"a", "b", "c"})
        store.addVideoToPlaylist(playlistVideo(id, "mine"));
    open();
    ASSERT_EQ(screen->playlistItems.size(), 2u);
    EXPECT_TRUE(screen->noDataView->isHidden());
    // Goes by type rather than by index, so the check holds whichever order the two playlists load
    // in.
    for (const auto& item : screen->playlistItems)
        EXPECT_EQ(item.note, item.type == "lcplaylist" ? "3" : "Youtube Playlist");
    EXPECT_EQ(screen->referenceSizeForHeader(*screen->collectionDataView, 1)->height, 35);

    // Stored straight into the model while the screen is open; the raised flag and the next
    // appearance have to bring it in.
    store.addPlaylist(record("new", "New", "lcplaylist"));
    ReloadFlags::shared().isShouldReloadLocaPlaylist = true;
    screen->viewDidAppear(false);
    EXPECT_EQ(screen->playlistItems.size(), 3u);
    // Lowered by the reload, so one change does not cause a reload at each later appearance.
    EXPECT_FALSE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
}

// Walks all the routes on one screen. Each step pops or dismisses what it opened, because the next
// one expects the list in front again.
TEST_F(LocalPlaylistsTest, TapsMenusAndPlayRoute)
{
    auto& store = CoreDataModel::shared();
    store.addPlaylist(record("mine", "Mine", "lcplaylist"));
    store.addPlaylist(record("empty", "Empty", "lcplaylist"));
    store.addPlaylist(record("yt", "Remote", "playlist"));
    store.addPlaylist(record("ch", "Channel", "channel"));
    store.addVideoToPlaylist(playlistVideo("a", "mine"));
    // Puts "b" clearly after "a"; the detail request below expects the newest first, "b,a".
    runFor(0.01);
    store.addVideoToPlaylist(playlistVideo("b", "mine"));
    open();

    // A tile opens the detail of its playlist.
    screen->openPlaylistTile(record("mine", "Mine", "lcplaylist"));
    runFor(0.5);
    auto detail = std::dynamic_pointer_cast<LocalPlaylistDetailVC>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->playlistItem->key, "mine");
    navigation->pop(false);
    runFor(0.5);

    // A menu tile by its type.
    screen->didSelectItem(*screen->collectionDataView, {0, 0});
    EXPECT_EQ(opened, std::vector<std::string> {"favourites"});
    navigation->pop(false);
    runFor(0.5);

    // Play: stored videos with details, remote lists of 20, shuffled; an empty playlist opens its detail.
    service->reply = {playlistVideo("x", "yt")};
    screen->playPlaylist(record("mine", "Mine", "lcplaylist"));
    screen->playPlaylist(record("yt", "Remote", "playlist"));
    screen->playPlaylist(record("ch", "Channel", "channel"));
    EXPECT_EQ(service->calls, (std::vector<std::string> {"detail:b,a", "playlist:yt:20", "channel:ch:20"}));
    // "mine" holds two stored videos, and both remote requests get the one scripted video, hence
    // 2, 1, 1.
    EXPECT_EQ(shuffled, (std::vector<size_t> {2, 1, 1}));
    // The fake has already answered all three requests, so the cover does not go with the reply.
    EXPECT_TRUE(screen->isLoading());
    runFor(1.1);
    EXPECT_FALSE(screen->isLoading()) << "the dim cover goes after a second";
    screen->playPlaylist(record("empty", "Empty", "lcplaylist"));
    runFor(0.5);
    detail = std::dynamic_pointer_cast<LocalPlaylistDetailVC>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->playlistItem->key, "empty");
    navigation->pop(false);
    runFor(0.5);

    // The tile's menu: Edit opens the dialog on the record, Delete asks first.
    screen->didSelectEditPlaylist(record("mine", "Mine", "lcplaylist"));
    runFor(0.5);
    auto dialog = std::dynamic_pointer_cast<AddChannelVC>(screen->presentedViewController());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->sectionItem);
    EXPECT_EQ(dialog->sectionItem->key, "mine");
    // Has to be gone before Delete is tried, or presentedViewController() could still return the
    // dialog instead of the alert.
    dialog->dismiss(false);
    runFor(0.5);
    screen->didSelectRemovePlaylist(record("mine", "Mine", "lcplaylist"));
    runFor(0.5);
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Remove Playlist");
    EXPECT_EQ(alert->message(), "Are you sure want to remove playlist \"Mine\"?");
}

// Both playlists hold the video "a", so a deletion that matched the video ID alone would also
// empty "other" and take its mark.
TEST_F(LocalPlaylistsTest, DeletingAPlaylistTakesItsVideosAndMarksAlong)
{
    auto& store = CoreDataModel::shared();
    store.addPlaylist(record("mine", "Mine", "lcplaylist"));
    store.addPlaylist(record("other", "Other", "lcplaylist"));
    store.addVideoToPlaylist(playlistVideo("a", "mine"));
    store.addVideoToPlaylist(playlistVideo("a", "other"));
    // A mark is a user default named by the playlist key, a dash and the video ID.
    kit::UserDefaults::standard().setString("mine-a", "1");
    kit::UserDefaults::standard().setString("other-a", "1");
    open();
    screen->confirmRemovePlaylist(record("mine", "Mine", "lcplaylist"));
    runFor(0.5);
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    alert->perform("Remove");
    runFor(0.5);
    ASSERT_EQ(screen->playlistItems.size(), 1u);
    EXPECT_EQ(screen->playlistItems[0].key, "other");
    // Asks the store itself, since a playlist missing from the screen would not prove that its
    // videos are gone.
    EXPECT_TRUE(store.loadPlaylistVideos("mine").empty());
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("mine-a"));
    EXPECT_EQ(store.loadPlaylistVideos("other").size(), 1u);
    EXPECT_TRUE(kit::UserDefaults::standard().stringForKey("other-a"));
}

} // namespace

// Appearing under the full-screen player the screen leaves the banner,
// the tab bar and the interstitial to the player; over no player it sets
// them.
TEST_F(LocalPlaylistsTest, UnderTheFullScreenPlayerItLeavesTheBarsAndTheGateAlone)
{
    using Asked = std::vector<std::string>;
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::fullScreen, [this] { open(); }), Asked {});
    // The order is part of the check: the gate comes first, then the tab bar, then the banner.
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::hidden, [this] { open(); }),
        (Asked { "gate", "tab bar shown", "banner shown" }));
}
