// The add/edit playlist dialog and the add-to-playlists chooser: names and
// keys, the tap states with the membership marks, what Done stores, and the
// sections a bundle can name.
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Home/testing/FakeHomeHandOver.h"
#include "Playlists/AddChannelVC.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/Bundle.h"
#include "kit/base/AppPaths.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Builds the item in memory only; a test must add it to the store itself. Priority 1 is the state
// of a row that nobody has tapped yet.
PlaylistItem playlist(const std::string& key, const std::string& title)
{
    PlaylistItem item;
    item.key = key;
    item.title = title;
    item.priority = 1;
    item.type = "lcplaylist";
    return item;
}

// The title follows from the id, so "v1" becomes "Goal v1", the text the section test looks for in
// the video cell.
VideoItem video(const std::string& id)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Goal " + id;
    return item;
}

// Registers what the screens are loaded from, opens either screen with its input in place, and
// counts the notifications each one posts on saving. Tests drive the screens through their own
// methods, then compare the store, the user defaults and the counters.
class ChoosePlaylistTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Both registrations come before a test can build a screen through `chooser()` or
        // `dialog()`.
        registerSharedViewNibs();
        ChoosePlaylistVC::registerScene();
        posts = kit::NotificationCenter::defaultCenter().addObserver(ChoosePlaylistVC::addVideoNotification,
            [this](const kit::Notification&) { ++videoPosts; });
        created = kit::NotificationCenter::defaultCenter().addObserver(AddChannelVC::addPlaylistNotification,
            [this](const kit::Notification&) { ++playlistPosts; });
    }
    std::shared_ptr<ChoosePlaylistVC> chooser(const std::optional<VideoItem>& item)
    {
        auto screen = std::make_shared<ChoosePlaylistVC>();
        // The video is set before `show()`, so the screen already has it when it loads its rows
        // and works out which are ticked.
        screen->addVideoItem = item;
        screen->isDismiss = true;
        show(screen);
        return screen;
    }
    std::shared_ptr<AddChannelVC> dialog(const std::optional<PlaylistItem>& item, const std::string& name)
    {
        auto screen = std::make_shared<AddChannelVC>();
        // No item means a new playlist; an item with a key means renaming the one stored under
        // that key.
        screen->sectionItem = item;
        show(screen);
        // Typed after `show()`, so the given name replaces any text the dialog has put in the
        // field.
        screen->txtChannelName->setText(name);
        return screen;
    }
    static bool marked(const std::string& key, const std::string& id)
    {
        // Only the presence of the entry counts, not the string stored in it.
        return kit::UserDefaults::standard().stringForKey(ChoosePlaylistVC::membershipKey(key, id)).has_value();
    }

    int videoPosts = 0;
    int playlistPosts = 0;
    kit::ObserverToken posts;
    kit::ObserverToken created;
};

TEST_F(ChoosePlaylistTest, DialogTrimsTheNameAndMakesAFreshKey)
{
    EXPECT_EQ(AddChannelVC::trimmedName("  Goals \n"), "Goals");
    EXPECT_EQ(AddChannelVC::trimmedName(" \t\n"), "");

    EXPECT_FALSE(dialog(std::nullopt, "   ")->savePlaylist()) << "blanks only are refused";
    EXPECT_FALSE(dialog(std::nullopt, "")->savePlaylist());
    // Neither refused save may leave a trace: no playlist in the store and no notification.
    EXPECT_TRUE(CoreDataModel::shared().loadAllPlaylists().empty());
    EXPECT_EQ(playlistPosts, 0);

    EXPECT_TRUE(dialog(std::nullopt, "  Goals  ")->savePlaylist());
    auto stored = CoreDataModel::shared().loadAllPlaylists();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, "Goals");
    EXPECT_EQ(stored[0].type, "lcplaylist");
    ASSERT_EQ(stored[0].key.size(), 5u);
    // The cast matters because `isalnum` is undefined for negative values, which a plain `char`
    // can hold.
    for (char c : stored[0].key)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
    EXPECT_EQ(playlistPosts, 1);

    // Passing the stored item back makes this a rename: there is still one playlist with the same
    // key, and the new title is trimmed like the first.
    EXPECT_TRUE(dialog(stored[0], " Best ")->savePlaylist());
    auto renamed = CoreDataModel::shared().loadAllPlaylists();
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].key, stored[0].key);
    EXPECT_EQ(renamed[0].title, "Best");

    EXPECT_FALSE(dialog(playlist("gone1", "Old"), "New")->savePlaylist()) << "a rename the store did not take";
    // One post from the creation and one from the rename; the failed rename added none.
    EXPECT_EQ(playlistPosts, 2);

    std::set<std::string> taken;
    // Each key is made with all earlier ones in `taken`. A repeat would not enlarge the set, and
    // the count would end below 50.
    for (int i = 0; i < 50; ++i)
        taken.insert(AddChannelVC::newPlaylistKey(taken));
    EXPECT_EQ(taken.size(), 50u) << "a new key is never one already taken";
}

// Needs no fixture, since `nextState` works from its arguments alone.
TEST(ChoosePlaylistStates, TapTransitions)
{
    struct Row {
        long long priority;
        std::optional<std::string> subnote;
        long long nextPriority;
        std::optional<std::string> nextSubnote;
    };
    // 1 is untouched, 100 is to be added, 300 is to be removed and 200 is a removal taken back. A
    // ticked row goes 1, 300, 200, 300 with each tap; an unticked one goes 1, 100, 1. A priority
    // outside these, such as 7, comes back unchanged along with its subnote.
    const Row rows[] = {
        { 1, "v1", 300, std::nullopt },
        { 1, std::nullopt, 100, "v1" },
        { 100, "v1", 1, std::nullopt },
        { 300, std::nullopt, 200, "v1" },
        { 200, "v1", 300, std::nullopt },
        { 7, "x", 7, "x" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.priority);
        // The subnote doubles as the tick: it holds the video's id while the row is ticked and is
        // empty otherwise.
        auto [priority, subnote] = ChoosePlaylistVC::nextState(row.priority, row.subnote, "v1");
        EXPECT_EQ(priority, row.nextPriority);
        EXPECT_EQ(subnote, row.nextSubnote);
    }
}

TEST_F(ChoosePlaylistTest, MarksTickAndDoneStoresEachPlaylistItsOwnCopy)
{
    auto& store = CoreDataModel::shared();
    store.addPlaylist(playlist("aaaaa", "A"));
    store.addPlaylist(playlist("bbbbb", "B"));
    store.addPlaylist(playlist("ccccc", "C"));
    VideoItem held = video("v1");
    held.playlistID = "aaaaa";
    held.videoType = "lcplaylist";
    store.addVideoToPlaylist(held);
    // Membership is kept in two places, the store's copy of the video and this mark. Both are set
    // up so that A starts out as a playlist that really holds it.
    kit::UserDefaults::standard().setString(ChoosePlaylistVC::membershipKey("aaaaa", "v1"), "1");

    auto screen = chooser(video("v1"));
    // Finds a row by key because the test does not assume an order. It returns a reference into
    // the screen's list, so later reads see the new state, and it throws when the key is missing.
    auto row = [&](const std::string& key) -> PlaylistItem& {
        for (auto& item : screen->playlistItems)
            if (item.key == key)
                return item;
        throw std::runtime_error("no row " + key);
    };
    ASSERT_EQ(screen->playlistItems.size(), 3u);
    EXPECT_TRUE(row("aaaaa").subnote) << "the mark ticks A";
    EXPECT_FALSE(row("bbbbb").subnote);

    // Toggling takes a position, not a key. For a missing key the result is 99, past the end of
    // three rows; the `size_t` cast keeps both returns the same type, as the lambda's deduced type
    // requires.
    auto index = [&](const std::string& key) {
        for (size_t i = 0; i < screen->playlistItems.size(); ++i)
            if (screen->playlistItems[i].key == key)
                return i;
        return size_t(99);
    };
    // A was ticked, so one tap takes it from 1 to 300; B and C were not, so theirs goes from 1 to
    // 100.
    screen->togglePlaylistItem(index("aaaaa"));
    screen->togglePlaylistItem(index("bbbbb"));
    screen->togglePlaylistItem(index("ccccc"));
    EXPECT_EQ(row("aaaaa").priority, 300);
    EXPECT_EQ(row("bbbbb").priority, 100);
    screen->savePlaylistChanges();

    // Removing takes away both the stored copy and the mark; adding, checked below for B and C,
    // creates both.
    EXPECT_FALSE(store.isVideoInPlaylist("v1", "aaaaa"));
    EXPECT_FALSE(marked("aaaaa", "v1"));
    auto inB = store.loadPlaylistVideos("bbbbb");
    auto inC = store.loadPlaylistVideos("ccccc");
    // Asserted before indexing, as reading the first element of an empty list would be undefined.
    ASSERT_EQ(inB.size(), 1u);
    ASSERT_EQ(inC.size(), 1u);
    EXPECT_EQ(inB[0].playlistID, "bbbbb") << "each playlist keeps its own id";
    EXPECT_EQ(inC[0].playlistID, "ccccc");
    EXPECT_TRUE(marked("bbbbb", "v1"));
    EXPECT_TRUE(marked("ccccc", "v1"));
    // One removal and two additions were saved together, and they are announced with a single
    // post.
    EXPECT_EQ(videoPosts, 1);
    EXPECT_EQ(screen->addVideoItem->playlistID, std::nullopt) << "the opener's video is left as it was";
}

TEST_F(ChoosePlaylistTest, UndoneRemovalOnlyTouchesAndPostsNothing)
{
    auto& store = CoreDataModel::shared();
    store.addPlaylist(playlist("aaaaa", "A"));
    VideoItem held = video("v1");
    held.playlistID = "aaaaa";
    store.addVideoToPlaylist(held);
    kit::UserDefaults::standard().setString(ChoosePlaylistVC::membershipKey("aaaaa", "v1"), "1");

    auto screen = chooser(video("v1"));
    // Two taps take the ticked row from 1 to 300 and then to 200, which means it stays in the
    // playlist.
    screen->togglePlaylistItem(0);
    screen->togglePlaylistItem(0);
    EXPECT_EQ(screen->playlistItems[0].priority, 200);
    screen->savePlaylistChanges();
    EXPECT_TRUE(store.isVideoInPlaylist("v1", "aaaaa"));
    EXPECT_TRUE(marked("aaaaa", "v1"));
    // The set of playlists holding the video is the same as before, so there is nothing to
    // announce.
    EXPECT_EQ(videoPosts, 0);
}

TEST_F(ChoosePlaylistTest, PlaylistCreatedFromTheChooserComesBackTicked)
{
    auto screen = chooser(video("v1"));
    // With no playlists stored, the chooser shows its empty state and hides Done, as there is
    // nothing to tick.
    EXPECT_TRUE(screen->playlistItems.empty());
    EXPECT_FALSE(screen->noDataView->isHidden());
    EXPECT_TRUE(screen->btnDone->isHidden());

    screen->presentAddPlaylist(std::nullopt);
    // Gives the presentation time to finish before the presented controller is read.
    runFor(1);
    auto added = std::dynamic_pointer_cast<AddChannelVC>(screen->presentedViewController());
    ASSERT_TRUE(added);
    added->txtChannelName->setText("Fresh");
    ASSERT_TRUE(added->savePlaylist());
    runFor(1);
    ASSERT_EQ(screen->playlistItems.size(), 1u);
    EXPECT_EQ(screen->playlistItems[0].title, "Fresh");
    // 100 with the video's id is the state one tap would give, so Done stores the video in the new
    // playlist without a further tap.
    EXPECT_EQ(screen->playlistItems[0].priority, 100);
    EXPECT_EQ(screen->playlistItems[0].subnote, "v1");
    EXPECT_FALSE(screen->btnDone->isHidden());

    screen->savePlaylistChanges();
    EXPECT_TRUE(CoreDataModel::shared().isVideoInPlaylist("v1", screen->playlistItems[0].key));
}

// The pixels of a view as drawn, and whether any differs from the first.
bool drawsAnything(kit::View& view)
{
    auto picture = kit::Renderer::renderView(view, 1.0);
    // The corner pixel stands for the background, so a view filled with one flat colour counts as
    // drawing nothing.
    const auto first = picture->pixel(0, 0);
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x)
            if (picture->pixel(x, y) != first)
                return true;
    return false;
}

// A bundle whose chooser list names every kind of section: each shows its
// cells, lowest priority first, at its size; titled headers show from priority 20; the
// ad tile is handed to the ad set-up with its section; a kind the chooser
// does not know shows nothing.
TEST_F(ChoosePlaylistTest, EveryKindOfSectionShowsItsCellsAtItsSize)
{
    // The main bundle root is shared by the whole process, so the old one is kept to be put back
    // at the end.
    const auto savedRoot = kit::Bundle::main().root();
    const auto bundleRoot = home / "Bundle";
    std::filesystem::create_directories(bundleRoot / "Branding");
    // The list is deliberately out of order: "Shortcuts" comes first here but has priority 25.
    // Sorted, the priorities run 1, 3, 4, 5, 25, 26, 27, which makes it section 4.
    const kit::Json sections = { { "choosePlaylistItems",
        kit::Json::array({
            { { "title", "Shortcuts" }, { "key", "m" }, { "type", "menuItem" }, { "priority", 25 } },
            { { "title", "The video" }, { "key", "v" }, { "type", "videoInfo" }, { "priority", 1 } },
            { { "title", "Sponsored" }, { "key", "a" }, { "type", "nativeAd" }, { "priority", 3 } },
            { { "title", "Follow us" }, { "key", "d" }, { "type", "deepLink" }, { "priority", 4 }, { "icon", "Every goal" } },
            { { "title", "New Playlist" }, { "key", "addnew" }, { "type", "addnew" }, { "priority", 5 } },
            { { "title", "My Playlists" }, { "key", "lcplaylist" }, { "type", "lcplaylist" }, { "priority", 26 } },
            { { "title", "Elsewhere" }, { "key", "c" }, { "type", "carousel" }, { "priority", 27 } },
        }) } };
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "Branding" / "sections.json", sections.dump()));
    kit::Bundle::setMainRoot(bundleRoot);
    // Restoring in a destructor also covers the early return of a failed ASSERT, so later tests
    // don't read this bundle.
    struct RootBack {
        std::filesystem::path root;
        ~RootBack() { kit::Bundle::setMainRoot(root); }
    } rootBack { savedRoot };
    PlaylistItem goals = playlist("t1", "Goals"), radio = playlist("t2", "Radio");
    // The menu section takes its tiles from this setting, not from the bundle's list; two entries
    // give the two items expected below.
    CMSConfig::settings().menuHeader = std::vector<PlaylistItem> { goals, radio };
    // Registers a plain cell only when the name is still free, leaving an existing registration in
    // place.
    if (!kit::Nib::has(HomeHandOver::nativeAdNibName))
        kit::Nib::registerView(HomeHandOver::nativeAdNibName, [](kit::Responder*) { return std::make_shared<kit::CollectionViewCell>(); });
    std::vector<std::string> adSections;
    FakeHomeHandOver::installed().configureNativeAd = [&](kit::CollectionViewCell&, const PlaylistItem& section) {
        adSections.push_back(section.title);
    };
    CoreDataModel::shared().addPlaylist(playlist("aaaaa", "Saturday"));
    auto screen = chooser(video("v1"));
    auto& grid = *screen->collectionDataView;
    screen->view()->window()->layoutIfNeeded();

    const double width = screenBounds().width();
    // Three tiles to a row, each giving up 5 points: a width of 375 would give tiles 375 / 3 - 5 =
    // 120 wide and 90 high.
    const double tile = width / 3 - 5;
    struct Row {
        const char* what;
        int items;
        kit::Size size;
        const char* text; // shown in the section's first cell
    };
    // The rows follow the sorted order of the sections, not the order in the JSON, because the
    // loop below uses one index for both.
    const Row rows[] = {
        { "video", 1, { width, 170 }, "Goal v1" },
        { "ad", 1, { width - 10, 90 }, nullptr },
        { "link", 1, { width - 10, 110 }, "Every goal" },
        { "new playlist", 1, { width - 10, 50 }, "New Playlist" },
        { "tiles", 2, { tile, tile - 30 }, "Goals" },
        { "playlists", 1, { width - 10, 50 }, "Saturday" },
        { "unknown kind", 0, {}, nullptr },
    };
    // The unknown kind still takes up a section of its own; it just has no items.
    ASSERT_EQ(grid.numberOfSections(), 7);
    for (int section = 0; section < 7; ++section) {
        const Row& row = rows[section];
        SCOPED_TRACE(row.what);
        ASSERT_EQ(grid.numberOfItems(section), row.items);
        if (!row.items)
            continue;
        // Brings the section into view and lays it out, so that `cellForItem` has a cell to return
        // for it.
        grid.scrollToItem({ section, 0 }, kit::CollectionViewScrollPosition::Top, false);
        screen->view()->window()->layoutIfNeeded();
        auto frame = grid.frameForItem({ section, 0 });
        ASSERT_TRUE(frame);
        EXPECT_DOUBLE_EQ(frame->width(), row.size.width);
        EXPECT_DOUBLE_EQ(frame->height(), row.size.height);
        auto cell = grid.cellForItem({ section, 0 });
        ASSERT_TRUE(cell);
        // The ad row has no text to look for, as its cell is a bare one filled by the fake.
        if (row.text) {
            EXPECT_TRUE(kit::testing::findByText(*cell, row.text)) << row.text;
        }
    }
    EXPECT_EQ(adSections, std::vector<std::string> { "Sponsored" }) << "the ad tile is set up once, with its section";

    // Headers: a title from priority 20, none below; "more" only for the list kinds.
    for (int section = 0; section < 7; ++section) {
        auto size = screen->referenceSizeForHeader(grid, section);
        // Sections 0 to 3 have priorities 1 to 5 and no header; sections 4 to 6 have 25 to 27 and
        // get one. That includes the unknown kind, which has a title but no cells.
        const bool titled = section >= 4;
        EXPECT_EQ(size->height, titled ? 35 : 0) << section;
    }
    grid.scrollToItem({ 4, 0 }, kit::CollectionViewScrollPosition::Top, false);
    screen->view()->window()->layoutIfNeeded();
    EXPECT_TRUE(kit::testing::findByText(grid, "Shortcuts"));
}

TEST_F(ChoosePlaylistTest, TheNewPlaylistRowOpensTheDialogWhenPlaylistsExist)
{
    auto analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    // Added before the tap so that the event logged by it is caught.
    kit::Analytics::addSink(analytics);
    CoreDataModel::shared().addPlaylist(playlist("aaaaa", "Saturday"));
    auto screen = chooser(video("v1"));
    ASSERT_EQ(screen->playlistItems.size(), 1u);
    EXPECT_TRUE(screen->noDataView->isHidden()) << "the empty state's own button is gone";

    // The bundle's "addnew" section is a row with its title.
    auto window = screen->view()->window();
    window->layoutIfNeeded();
    auto row = kit::testing::findByText(*screen->collectionDataView, "New Playlist");
    // Being attached to a window is checked too, since the row is about to be tapped.
    ASSERT_TRUE(row && row->window()) << "a \"New Playlist\" row";
    // The text was found in a view inside the cell, while the tap is meant for the cell, so this
    // climbs the superviews. With no cell above, it ends at null and the next assertion fails.
    std::shared_ptr<kit::View> cell = row;
    while (cell && !std::dynamic_pointer_cast<kit::CollectionViewCell>(cell))
        cell = cell->superview();
    ASSERT_TRUE(cell && kit::testing::tap(*cell));
    runFor(1);
    auto dialog = std::dynamic_pointer_cast<AddChannelVC>(screen->presentedViewController());
    ASSERT_TRUE(dialog) << "the tap opens the create dialog";
    bool loggedCreate = false;
    // Other events may have been logged as well, so one match anywhere is enough. Events without
    // the parameter read as an empty string.
    for (const auto& event : analytics->events())
        loggedCreate = loggedCreate || event.parameters.value("content_type", "") == "lc-playlist-choosevc-create-clicked";
    EXPECT_TRUE(loggedCreate);

    // The dialog's typed name stands out from its panel: the pixels the
    // text changes are light on the dark panel.
    window->layoutIfNeeded();
    // Drawn before typing, as the baseline that tells the text's pixels from the field's own.
    auto empty = kit::Renderer::renderView(*dialog->txtChannelName, 1.0);
    kit::testing::typeText(*dialog->txtChannelName, "WWWWWW");
    window->layoutIfNeeded();
    auto typed = kit::Renderer::renderView(*dialog->txtChannelName, 1.0);
    // Adds red, green and blue and leaves out alpha, so the range is 0 to 765. The limit of 600
    // used below equals an average of 200 per channel.
    auto brightness = [](uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); };
    // Stays at -1 if typing changes no pixel, so text that isn't drawn at all fails the check as
    // well.
    int brightestText = -1;
    for (int y = 0; y < typed->pixelHeight(); ++y)
        for (int x = 0; x < typed->pixelWidth(); ++x)
            if (typed->pixel(x, y) != empty->pixel(x, y))
                brightestText = std::max(brightestText, brightness(typed->pixel(x, y)));
    EXPECT_GT(brightestText, 600) << "the typed name is drawn light";

    // The close buttons show their picture alone, no back chevron drawn over it.
    for (auto* bar : { screen->headerView.get(), dialog->headerView.get() }) {
        auto back = bar->btnBack();
        ASSERT_TRUE(back && !back->isHidden());
        auto picture = back->image(kit::ControlState::Normal);
        // With the picture taken away, anything still drawn must come from the button itself; the
        // picture is put back afterwards.
        back->setImage(nullptr);
        EXPECT_FALSE(drawsAnything(*back)) << "nothing but the close picture";
        back->setImage(picture);
    }
}

} // namespace

// Over a screen the chooser hides the tab bar while it is up and brings it
// back when it closes; over the full-screen player, which has hidden it
// already, it leaves the tab bar alone.
TEST_F(ChoosePlaylistTest, UnderTheFullScreenPlayerTheTabBarIsLeftAlone)
{
    auto& settings = CMSConfig::settings();
    // Both settings are switched on so that the chooser has a tab bar to hide and bring back;
    // otherwise an empty list would prove little.
    settings.isEnableShowTabbar = true;
    settings.admob.isEnableBanner = true;
    // Opened over a screen, then closed with its back button.
    auto openAndClose = [this] {
        auto root = std::make_shared<kit::ViewController>();
        show(root);
        auto screen = std::make_shared<ChoosePlaylistVC>();
        screen->addVideoItem = video("v");
        screen->isDismiss = true;
        root->present(screen, false);
        runFor(0.5);
        ASSERT_TRUE(screen->headerView->btnBack());
        // Closes the screen through its real back button, so the path that brings the tab bar back
        // is the one a user takes.
        ASSERT_TRUE(kit::testing::tap(*screen->headerView->btnBack()));
        runFor(0.5);
        // A failed ASSERT leaves only this lambda, not the whole test, and it needs the lambda to
        // return nothing.
        ASSERT_FALSE(root->presentedViewController());
    };
    using Asked = std::vector<std::string>;
    // The same opening and closing is run under two player states. In full screen nothing may be
    // asked of the tab bar; with the player hidden it is hidden once and then shown once, in that
    // order.
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::fullScreen, openAndClose), Asked {});
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::hidden, openAndClose), (Asked { "tab bar hidden", "tab bar shown" }));
}
