// The radio lists: the category screen's segments and sources, the category
// channels screen, the history screen, their cells, and their taps.
#include "Audio/AudioControlPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/StoreContainer.h"
#include "Radio/CategoryChannelsViewController.h"
#include "Radio/HistoryViewController.h"
#include "Radio/RadioCategoryViewController.h"
#include "Radio/RadioChannelCells.h"
#include "Radio/RadioModel.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/Database.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// Texts are derived from the id, so "u4" has the title "Tu4". The kind key is left out altogether
// when no kind is given, and the image is empty.
Json record(const std::string& id, long long priority, const std::string& kind = "")
{
    Json made = {{"objectId", id}, {"title", "T" + id}, {"priority", priority}, {"link", "http://radio/" + id},
        {"frequency", "FM " + id}, {"image", ""}};
    if (!kind.empty())
        made["kind"] = kind;
    return made;
}

// The title repeats the key, so a test can find a segment on the bar by its key, as the tap on
// "favorite" does.
PlaylistItem segmentItem(const std::string& type, const std::string& key)
{
    PlaylistItem item;
    item.title = key;
    item.key = key;
    item.type = type;
    item.priority = 1;
    return item;
}

std::vector<std::string> ids(const std::vector<RadioItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.channelID);
    return out;
}

// Runs the screens against a bundle of small lists and a fake database server. The shell hooks
// record what a screen sends out: screen events go to tracked, a station handed to the player goes
// to the handed fields, and analytics go to the sink.
class RadioScreensTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::Analytics::addSink(sink);
        m_savedRoot = kit::Bundle::main().root();
        auto bundle = home / "Bundle";
        std::filesystem::create_directories(bundle);
        // The root has to be switched before the lists are written, because writeList puts its
        // files under whatever the main bundle is at that moment.
        kit::Bundle::setMainRoot(bundle);
        // File order differs from priority order: priorities 1, 5, 3, 2 must be shown as u2, u3,
        // u4, u1. The kinds split the same list into news (u3, u1), music (u2) and story (u4).
        writeList("ukchannels", Json::array({record("u1", 1, "news"), record("u2", 5, "music"), record("u3", 3, "news"),
                                    record("u4", 2, "story")}));
        writeList("sports", Json::array({record("s1", 1), record("s2", 2)}));
        writeList("popmusic", Json::array({record("p1", 4)}));
        // Of the four children, 0 and -1 are not above zero and are dropped, which leaves fd (7)
        // before fa (2).
        database = std::make_unique<kit::testing::FakeDatabaseServer>(Json {{"radio-node",
            {{"a", record("fa", 2)}, {"b", record("fb", 0)}, {"c", record("fc", -1)}, {"d", record("fd", 7)}}}});
        // The server has to exist first, since its address is needed for the options. The root
        // reference is then asked for on each call of the hook.
        kit::DatabaseOptions options;
        options.databaseUrl = database->url() + "/";
        kit::Database::configure(options);
        FakeShell::installed().databaseRoot = [] { return kit::Database::database().reference(); };
        FakeShell::installed().trackScreenEvent = [this](const std::string& screen, const std::string& event) {
            tracked.push_back(screen + " " + event);
        };
        // Stands in for opening a player: the tapped station, the ids of the whole list and the
        // index are kept for the test to compare.
        FakeAudioShell::installed().presentRadioPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list,
                                                      int index) {
            handedItem = item.channelID;
            handedList = ids(list);
            handedIndex = index;
        };
        RadioCategoryViewController::registerScene();
        CategoryChannelsViewController::registerScene();
        HistoryViewController::registerScene();
    }
    void TearDown() override
    {
        // The bundle root and the device profile are shared by the whole process, so they are put
        // back here for the next test; some tests below switch the profile to a pad or a notch
        // phone.
        database.reset();
        kit::Bundle::setMainRoot(m_savedRoot);
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        UITest::TearDown();
    }

    void writeList(const std::string& name, const Json& list)
    {
        ASSERT_TRUE(kit::writeFileAtomically(kit::Bundle::main().root() / (name + ".json"), list.dump()));
    }
    std::shared_ptr<RadioCategoryViewController> openCategory(const std::vector<PlaylistItem>& segments)
    {
        // The segments come from the shared settings, so they are put there before the screen is
        // made and shown.
        CMSConfig::settings().moreSections = segments;
        auto screen = kit::Storyboard(RadioCategoryViewController::storyboardName)
                          .instantiate<RadioCategoryViewController>(RadioCategoryViewController::identifier);
        show(screen);
        return screen;
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }

    std::unique_ptr<kit::testing::FakeDatabaseServer> database;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::vector<std::string> tracked;
    std::string handedItem;
    std::vector<std::string> handedList;
    // -1 is no valid index, so it tells "nothing handed over yet" from a tap on the first station.
    int handedIndex = -1;

private:
    std::filesystem::path m_savedRoot;
};

TEST_F(RadioScreensTest, SegmentSourceTable)
{
    struct Row {
        PlaylistItem segment;
        std::vector<std::string> shown;
    };
    // Each row names a segment and the ids it must show, in order. The local key "music" reads the
    // popmusic list and gives p1, not the UK station of kind music, whereas "news" filters the UK
    // list by kind.
    const Row rows[] = {
        {segmentItem("local", "all"), {"u2", "u3", "u4", "u1"}},
        {segmentItem("local", "sports"), {"s2", "s1"}},
        {segmentItem("local", "music"), {"p1"}},
        {segmentItem("local", "news"), {"u3", "u1"}},
        {segmentItem("local", "weather"), {}}, // a list this app does not have: empty, not the last list
        {segmentItem("firebase", "radio-node"), {"fd", "fa"}}, // priorities at or below zero dropped
        {segmentItem("firebase", ""), {}},
        {segmentItem("favorite", "favorite"), {"u2"}}, // the stored favourites only
        {segmentItem("other", "all"), {}},
    };
    RadioItem favourite;
    favourite.channelID = "u2";
    favourite.channelName = "Tu2";
    ASSERT_TRUE(RadioModel::addFavourite(favourite));
    // One screen serves all the rows, so each choice must also replace what the row before it left
    // behind. For example, the firebase segment with an empty key has to clear fd and fa.
    auto screen = openCategory({segmentItem("local", "news"), segmentItem("local", "all")});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.segment.type + "/" + row.segment.key);
        screen->didSelectedSegmentItemWithItem(row.segment);
        // A database node is answered later, so the test waits for the list to arrive. The other
        // segments, including firebase with an empty key, must be right as soon as the call
        // returns.
        if (row.segment.type == "firebase" && !row.segment.key.empty()) {
            ASSERT_TRUE(runUntilDone([&] { return ids(screen->radioItems) == row.shown; }));
        }
        EXPECT_EQ(ids(screen->radioItems), row.shown);
        // The count given to the grid is checked beside the list itself, since the grid draws from
        // the count.
        EXPECT_EQ(screen->numberOfItems(*screen->collectionDataView, 0), static_cast<int>(row.shown.size()));
        window->layoutIfNeeded();
        EXPECT_EQ(screen->emptyLabel->isHidden(), !row.shown.empty()) << "the empty state shows exactly over an empty grid";
    }
}

TEST_F(RadioScreensTest, FavouritesAndUnknownSegmentsShowWhatTheyHold)
{
    RadioItem favourite;
    favourite.channelID = "u3";
    favourite.channelName = "Tu3";
    ASSERT_TRUE(RadioModel::addFavourite(favourite));
    // The third segment is local but names a list that the bundle does not have, so choosing it
    // must clear the grid.
    auto screen = openCategory({segmentItem("local", "all"), segmentItem("favorite", "favorite"),
        segmentItem("local", "radio_football")});
    runFor(0.5);
    // Reads the titles from the tiles in the grid, not from radioItems, so a tile left over from
    // the previous segment would be noticed.
    auto drawn = [&] {
        window->layoutIfNeeded();
        std::vector<std::string> names;
        for (const auto& cell : screen->collectionDataView->visibleCells())
            if (auto tile = std::dynamic_pointer_cast<RadioCollectionViewCell>(cell))
                names.push_back(tile->lblChannelTitle->text());
        return names;
    };
    EXPECT_EQ(drawn().size(), 4u);
    // Choosing through the bar's own control also tests the link from the bar to the screen, which
    // a direct call to the screen's method would skip.
    screen->segment->menuItems->setSelectedSegmentIndex(1);
    runFor(0.5);
    EXPECT_EQ(drawn(), (std::vector<std::string> {"Tu3"})) << "one stored favourite, one tile";
    screen->segment->menuItems->setSelectedSegmentIndex(2);
    runFor(0.5);
    EXPECT_TRUE(drawn().empty());
    EXPECT_FALSE(screen->emptyLabel->isHidden());
    EXPECT_TRUE(kit::testing::findByText(*screen->view(), RadioCategoryViewController::emptyText));
}

// Un-hearting the station in the full player it opened takes it off the
// Favourites segment by the time the player closes, the segment still chosen.
TEST_F(RadioScreensTest, AStationUnheartedInTheFullPlayerLeavesTheFavouritesAtOnce)
{
    RadioItem favourite;
    favourite.channelID = "u3";
    favourite.channelName = "Tu3";
    ASSERT_TRUE(RadioModel::addFavourite(favourite));
    kit::UserDefaults::standard().setString("fav-u3", "1");
    std::shared_ptr<AudioPlayerViewController> player;
    auto& audio = FakeAudioShell::installed();
    // Replaces the recording hook of SetUp with one that presents a real player, so the handed
    // fields stay unset in this test. The player is kept in a local variable because the dismiss
    // hook and the checks below need it.
    audio.presentRadioPlayer = [&](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        player = AudioPlayerViewController::instantiateFromNib();
        player->setChannelItems(item, list, index);
        kit::testing::visibleController()->present(player, true);
    };
    audio.dismissAudioPlayer = [&](const RadioItem&) { player->dismiss(true); };
    // Connects the un-heart to the real store. Without it the row would stay, and the favourites
    // would still list the station.
    audio.removeFavourite = [](const std::string& id) { return RadioModel::removeFavourite(id); };
    auto screen = openCategory({segmentItem("local", "all"), segmentItem("favorite", "favorite")});
    runFor(0.5);
    // Counts a tile only while it is in a window, so cells the grid has taken off the screen are
    // left out.
    auto tiles = [&] {
        window->layoutIfNeeded();
        std::vector<std::string> names;
        for (const auto& cell : screen->collectionDataView->visibleCells())
            if (auto tile = std::dynamic_pointer_cast<RadioCollectionViewCell>(cell); tile && tile->window())
                names.push_back(tile->lblChannelTitle->text());
        return names;
    };
    ASSERT_TRUE(kit::testing::tapText(*screen->segment, "favorite"));
    runFor(0.5);
    ASSERT_EQ(tiles(), (std::vector<std::string> {"Tu3"}));

    ASSERT_TRUE(kit::testing::pickItem(*screen->collectionDataView, kit::IndexPath::forItem(0, 0)));
    runFor(1);
    ASSERT_TRUE(player && kit::testing::visibleController() == player) << "the full player opens";
    auto like = player->audioControlPlayerView()->btnLike;
    ASSERT_TRUE(like);
    // The tap below switches the heart, so the station must start hearted for that tap to remove
    // it.
    ASSERT_EQ(like->tag(), 2) << "the station shows hearted";
    ASSERT_TRUE(kit::testing::tap(*like));
    // The close button is taken as the first button found in the player's info view, so placing
    // another button ahead of it there would break this step.
    auto close = kit::testing::findFirst<kit::Button>(*player->chanelInfoView());
    ASSERT_TRUE(close);
    ASSERT_TRUE(kit::testing::tap(*close));
    runFor(1);
    ASSERT_EQ(kit::testing::visibleController(), screen) << "back on the radio channels";
    // No segment is chosen again after the player closes, so the empty grid below shows that the
    // screen reloaded by itself.
    EXPECT_EQ(screen->currentSegmentItem->type, "favorite");
    EXPECT_TRUE(tiles().empty()) << "the un-hearted station is gone from the favourites";
    // The favourites segment has its own empty text, different from the general one. Asking for
    // its window checks that the text is on the screen and not merely in memory.
    EXPECT_TRUE(kit::testing::findByText(*screen->view(), RadioCategoryViewController::favouritesEmptyText)->window());
    EXPECT_FALSE(screen->emptyLabel->isHidden());
}

TEST_F(RadioScreensTest, SegmentsOpenOnTheFirstAndOneSegmentCollapsesTheBar)
{
    // Nothing is chosen by the test here: opening must itself select the first segment and load
    // its list, s2 (2) before s1 (1).
    auto two = openCategory({segmentItem("local", "sports"), segmentItem("local", "all")});
    EXPECT_EQ(ids(two->radioItems), (std::vector<std::string> {"s2", "s1"}));
    EXPECT_EQ(two->segmentContainerView->frame().height(), 40);
    // A single action means that opening selects once and not twice. It is checked before the next
    // choice, which could add an action of its own.
    EXPECT_EQ(actions(), std::vector<std::string> {"segment-local"});
    EXPECT_EQ(tracked, std::vector<std::string> {"radio-category open"});
    EXPECT_EQ(two->headerView->lblTitle()->text(), "Radio Channels");
    two->segment->menuItems->setSelectedSegmentIndex(1); // a choice on the bar reaches the screen
    EXPECT_EQ(two->currentSegmentItem->key, "all");
    EXPECT_EQ(ids(two->radioItems), (std::vector<std::string> {"u2", "u3", "u4", "u1"}));

    // With one segment there is nothing to choose, so the bar takes no height, yet the list of
    // that segment is still loaded.
    auto one = openCategory({segmentItem("local", "music")});
    EXPECT_EQ(one->segmentHeigth, 0);
    EXPECT_EQ(one->segmentContainerView->frame().height(), 0);
    EXPECT_EQ(ids(one->radioItems), (std::vector<std::string> {"p1"}));

    // With no segments there is no current one either, and code that reads currentSegmentItem has
    // to allow for that.
    auto none = openCategory({});
    EXPECT_TRUE(none->radioItems.empty());
    EXPECT_FALSE(none->currentSegmentItem);
}

TEST_F(RadioScreensTest, ALateDatabaseReplyIsDroppedAndAnEmptyListIsNotScrolled)
{
    auto screen = openCategory({segmentItem("local", "sports"), segmentItem("local", "all")});
    // The database segment is left again before its answer can be handled, so the reply belongs to
    // a segment that is no longer chosen.
    screen->didSelectedSegmentItemWithItem(segmentItem("firebase", "radio-node"));
    screen->didSelectedSegmentItemWithItem(segmentItem("local", "music"));
    // Makes sure the request has reached the server. Otherwise the check below could pass merely
    // because no reply was on its way.
    ASSERT_TRUE(runUntilDone([&] { return database->requests().size() >= 1; }));
    // Two reads of the same node one after the other, the second asked for
    // once the first is back: the screen's reply comes back before them.
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        kit::Database::database().reference().child("radio-node").observeSingleEvent(kit::DataEventType::value,
            [&marker](const kit::DataSnapshot&) { marker = true; });
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    // Had the late reply been accepted, fd and fa would stand here in place of p1.
    EXPECT_EQ(ids(screen->radioItems), (std::vector<std::string> {"p1"}));

    // A node with no usable child shows an empty grid, without scrolling into it.
    database->put("/empty-node", Json {{"x", record("zero", 0)}});
    // The node's one child has priority 0 and is dropped, so the answer holds data but yields no
    // station.
    screen->didSelectedSegmentItemWithItem(segmentItem("firebase", "empty-node"));
    ASSERT_TRUE(runUntilDone([&] { return screen->radioItems.empty(); }));
    // Time runs on well past the reply, so work the screen puts off also meets the empty grid.
    // Scrolling to an item there would ask for one that does not exist.
    runFor(3.5);
    EXPECT_EQ(screen->numberOfItems(*screen->collectionDataView, 0), 0);
}

TEST_F(RadioScreensTest, ATapHandsOnTheListAndTheIndex)
{
    auto screen = openCategory({segmentItem("local", "all"), segmentItem("local", "news")});
    runFor(1);
    // Drops the action logged on opening, so the list below holds just what the tap adds. The
    // tracked events are not cleared, which is why their last entry is read.
    sink->clear();
    // Item 2 of u2, u3, u4, u1 is u4. The player gets the whole list with the index, not the
    // station alone.
    screen->didSelectItem(*screen->collectionDataView, kit::IndexPath::forItem(2, 0));
    EXPECT_EQ(handedItem, "u4");
    EXPECT_EQ(handedList, (std::vector<std::string> {"u2", "u3", "u4", "u1"}));
    EXPECT_EQ(handedIndex, 2);
    EXPECT_EQ(actions(), std::vector<std::string> {"radio-present-clicked"});
    EXPECT_EQ(tracked.back(), "radio-category open-Tu4");
    // Index 9 lies past the four stations: the tap must be ignored, leaving the index from the
    // earlier tap.
    screen->didSelectItem(*screen->collectionDataView, kit::IndexPath::forItem(9, 0));
    EXPECT_EQ(handedIndex, 2);
}

TEST_F(RadioScreensTest, CategoryCodes)
{
    struct Row {
        std::string code;
        std::string title;
        std::vector<std::string> shown;
    };
    // Codes 0, 1 and 2 choose the kinds music, news and story from the UK list. A text that is no
    // code, such as "cateID", gives an empty title and an empty list.
    const Row rows[] = {
        {"0", "Music Channels", {"u2"}},
        {"1", "News Channels", {"u3", "u1"}},
        {"2", "Story Channels", {"u4"}},
        {"cateID", "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        auto screen = kit::Storyboard(CategoryChannelsViewController::storyboardName)
                          .instantiate<CategoryChannelsViewController>(CategoryChannelsViewController::identifier);
        // The category is set between making and showing the screen, so it is in place when the
        // screen loads its list.
        screen->categoryID = row.code;
        show(screen);
        EXPECT_EQ(screen->lblTitle->text(), row.title);
        EXPECT_EQ(ids(screen->radioItems), row.shown);
        // On the 375-point phone this is 125 - 17.86, about 107.14 points, which leaves room for
        // three tiles and the gaps between them.
        EXPECT_NEAR(screen->cellWidth, 375.0 / 3 - 375.0 / 21, 1e-9);
        // An empty list has no item 0 to tap.
        if (!row.shown.empty()) {
            screen->didSelectItem(*screen->collectionDataView, kit::IndexPath::forItem(0, 0));
            EXPECT_EQ(handedList, row.shown);
            EXPECT_EQ(handedIndex, 0);
        }
    }
}

// Opened as a tab, no opener sets the category: the screen takes it from
// the key of the tab item naming it; a category set by an opener stands.
TEST_F(RadioScreensTest, AsATabTheCategoryIsTheKeyOfItsTabItem)
{
    struct Row {
        const char* name;
        std::optional<std::string> tabKey;
        std::string openerCode;
        std::string title;
        std::vector<std::string> shown;
    };
    // "cateID" stands for a category that no opener has set, so the tab's key is used. In the last
    // row the opener's "0" wins over the tab's "1" and gives music, not news. A key that is no
    // code gives an empty screen.
    const Row rows[] = {
        {"a tab keyed by a code", "1", "cateID", "News Channels", {"u3", "u1"}},
        {"a tab keyed by the list's name", "ukchannels", "cateID", "", {}},
        {"no tab item", std::nullopt, "cateID", "", {}},
        {"an opener's code", "1", "0", "Music Channels", {"u2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<PlaylistItem> tabs;
        // This tab comes first and has the valid code "2", so a screen that took the first tab's
        // key instead of looking for its own would show the story channels.
        PlaylistItem other;
        other.type = "HistoryViewController";
        other.key = "2";
        tabs.push_back(other);
        if (row.tabKey) {
            PlaylistItem tab;
            tab.title = "Stations";
            // The tab item is found by its type, which has to equal the screen's identifier; the
            // title plays no part.
            tab.type = CategoryChannelsViewController::identifier;
            tab.key = *row.tabKey;
            tabs.push_back(tab);
        }
        CMSConfig::settings().tabbarControllerSections = tabs;
        auto screen = kit::Storyboard(CategoryChannelsViewController::storyboardName)
                          .instantiate<CategoryChannelsViewController>(CategoryChannelsViewController::identifier);
        screen->categoryID = row.openerCode;
        show(screen);
        EXPECT_EQ(screen->lblTitle->text(), row.title);
        EXPECT_EQ(ids(screen->radioItems), row.shown);
        // Asks the grid itself, to show that it was reloaded after the category was settled.
        EXPECT_EQ(screen->collectionDataView->numberOfItems(0), static_cast<int>(row.shown.size()));
    }
}

// A tile of the three-column grid (about 107 by 113 points on a phone)
// stacks the logo over the name and the frequency, each inside the tile and
// as wide as it, so a channel's name is not cut to its first letters.
TEST_F(RadioScreensTest, AGridTileStacksItsLogoOverTheNames)
{
    registerRadioCellNibs();
    auto tile = kit::Nib::load<RadioCollectionViewCell>(RadioCollectionViewCell::nibName);
    ASSERT_TRUE(tile);
    tile->configure(RadioModel::parseRadioItem(record("x", 1)));
    tile->setFrame({0, 0, 107, 113});
    tile->layoutIfNeeded();
    const kit::Rect bounds = tile->bounds();
    // Converts to the tile's coordinates before comparing, so the check also holds for a view
    // nested deeper in the tile. There is no tolerance: a view may touch an edge but not cross it.
    auto inside = [&](const kit::View& view) {
        const kit::Rect frame = view.convert(view.bounds(), tile.get());
        return frame.minX() >= 0 && frame.minY() >= 0 && frame.maxX() <= bounds.width() && frame.maxY() <= bounds.height();
    };
    const kit::Rect logo = tile->imvChannel->convert(tile->imvChannel->bounds(), tile.get());
    const kit::Rect title = tile->lblChannelTitle->convert(tile->lblChannelTitle->bounds(), tile.get());
    const kit::Rect frequency = tile->lblChannelFrequency->convert(tile->lblChannelFrequency->bounds(), tile.get());
    EXPECT_TRUE(inside(*tile->imvChannel) && inside(*tile->lblChannelTitle) && inside(*tile->lblChannelFrequency));
    EXPECT_EQ(logo.width(), logo.height());
    EXPECT_NEAR(logo.midX(), bounds.width() / 2, 1);
    // The radius must follow the size the logo gets in this layout, since a fixed one would be
    // round at a single size only.
    EXPECT_EQ(tile->imvChannel->layer().cornerRadius, logo.width() / 2) << "a round logo";
    EXPECT_GE(title.minY(), logo.maxY());
    EXPECT_GE(frequency.minY(), title.maxY());
    // At 107 points wide the title must get at least 97, which it could not have beside the logo.
    EXPECT_GE(title.width(), bounds.width() - 10);

    // A wide tile keeps the logo beside the names.
    tile->setFrame({0, 0, 300, 90});
    // The same tile is laid out again, so the arrangement has to follow the current frame. In 90
    // points of height the logo is 70 with a margin of 10 above and below, and the names start at
    // 10 + 70 + 10 = 90.
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->imvChannel->frame(), (kit::Rect {10, 10, 70, 70}));
    EXPECT_EQ(tile->lblChannelTitle->frame().x(), 90);
}

TEST_F(RadioScreensTest, HistoryIsMostRecentFirstWithAnEmptyState)
{
    auto screen = kit::Storyboard(HistoryViewController::storyboardName)
                      .instantiate<HistoryViewController>(HistoryViewController::identifier);
    // Nothing has been listened to yet, so the table gives way to the empty-state view.
    show(screen);
    EXPECT_TRUE(screen->tableDataView->isHidden());
    EXPECT_FALSE(screen->hideView->isHidden());
    EXPECT_EQ(screen->hideView->layer().cornerRadius, 5);

    RadioItem a = RadioModel::parseRadioItem(record("a", 1));
    RadioItem b = RadioModel::parseRadioItem(record("b", 1));
    // The clock moves before each write, so the three listenings get different times. The second
    // one of "a" moves it ahead of "b", and the list has two rows, not three.
    for (const auto& item : {a, b, a}) {
        clock->advance(1);
        ASSERT_TRUE(RadioModel::addHistory(item));
        // The screen is already open, so the notification is what tells it to read the history
        // again.
        kit::NotificationCenter::defaultCenter().post(HistoryViewController::updateHistoryNotification);
    }
    EXPECT_EQ(ids(screen->radioItems), (std::vector<std::string> {"a", "b"}));
    EXPECT_FALSE(screen->tableDataView->isHidden());
    EXPECT_TRUE(screen->hideView->isHidden());
    // A row is an eighth of the phone's 667-point screen height, 83.375 points.
    EXPECT_EQ(screen->heightForRow(*screen->tableDataView, {}), 667.0 / 8);

    screen->didSelectRow(*screen->tableDataView, kit::IndexPath::forRow(1, 0));
    EXPECT_EQ(handedItem, "b");
    EXPECT_EQ(handedList, (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(handedIndex, 1);
}

TEST_F(RadioScreensTest, HistoryShowsItsTitleInABarBelowTheStatusAreaAndItsRowsBelowTheBar)
{
    for (const auto& profile : { kit::DeviceProfile::phone(), kit::DeviceProfile::notchPhone() }) {
        kit::Screen::setProfile(profile);
        // Reset after the profile changes and before the screen is made, so its layout is not
        // worked out from the previous device's sizes.
        resetScreenConstants();
        auto screen = kit::Storyboard(HistoryViewController::storyboardName)
                          .instantiate<HistoryViewController>(HistoryViewController::identifier);
        // The text searched for below comes from the tab item, so it must be set before the screen
        // is shown.
        screen->tabBarItem().title = "History";
        show(screen);
        RadioItem a = RadioModel::parseRadioItem(record("a", 1));
        clock->advance(1);
        ASSERT_TRUE(RadioModel::addHistory(a));
        kit::NotificationCenter::defaultCenter().post(HistoryViewController::updateHistoryNotification);
        screen->view()->window()->layoutIfNeeded();
        auto title = kit::testing::findByText(*screen->view(), "History");
        ASSERT_TRUE(title) << "the screen says what it is";
        // Converting to no view gives window coordinates, the common ground on which the title,
        // the rows and the status bar height can be compared.
        const kit::Rect titleShown = title->convert(title->bounds(), nullptr);
        EXPECT_GE(titleShown.minY(), profile.statusBarHeight()) << "below the status area";
        auto row = screen->tableDataView->cellForRow({ 0, 0 });
        ASSERT_TRUE(row);
        EXPECT_GE(row->convert(row->bounds(), nullptr).minY(), titleShown.maxY()) << "the first row starts below the title bar";
        // Scrolled, the rows stay below the bar: the list starts there.
        EXPECT_GE(screen->tableDataView->convert(screen->tableDataView->bounds(), nullptr).minY(), titleShown.maxY());
    }
}

TEST_F(RadioScreensTest, CellsShowTheChannel)
{
    registerRadioCellNibs();
    auto tile = kit::Nib::load<RadioCollectionViewCell>(RadioCollectionViewCell::nibName);
    ASSERT_TRUE(tile);
    // 35 is half of the 70-point logo.
    EXPECT_EQ(tile->imvChannel->layer().cornerRadius, 35) << "a square logo is round";
    RadioItem item = RadioModel::parseRadioItem(record("x", 1));
    tile->configure(item);
    EXPECT_EQ(tile->lblChannelTitle->text(), "Tx");
    EXPECT_EQ(tile->lblChannelFrequency->text(), "FM x");
    EXPECT_TRUE(tile->highlightView->isHidden());
    // This record has an empty image, so what the tile shows now is its fallback. It is kept for
    // comparison with the address that cannot be read, further down.
    auto placeholder = tile->imvChannel->image();

    auto row = kit::Nib::load<RadioTableViewCell>(RadioTableViewCell::nibName);
    ASSERT_TRUE(row);
    // Taken before configure, because a row given no usable image must keep what it had, unlike a
    // tile.
    auto before = row->imvChannel->image();
    row->configure(item);
    EXPECT_EQ(row->lblChannelName->text(), "Tx");
    EXPECT_EQ(row->imvChannel->image(), before) << "a row has no fallback logo";
    item.channelImageUrl = "not a url";
    tile->configure(item);
    EXPECT_EQ(tile->imvChannel->image(), placeholder);
}

TEST_F(RadioScreensTest, ScreensRenderOnPhoneAndPad)
{
    for (auto profile : {kit::DeviceProfile::phone(), kit::DeviceProfile::pad()}) {
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        // The fixture's window was made for the earlier profile, so each pass needs a new one with
        // the current screen's bounds before a screen is shown in it.
        window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
        auto category = openCategory({segmentItem("local", "all"), segmentItem("local", "news")});
        runFor(1);
        EXPECT_EQ(category->cellHeight, isIPad() ? 150 : 90);
        // The width of the screen less 10 means one station per line here, and the four UK
        // stations must be visible without scrolling.
        EXPECT_EQ(category->cellWidth, kit::Screen::main().bounds().width() - 10);
        EXPECT_EQ(category->collectionDataView->visibleCells().size(), 4u);
        auto channels = kit::Storyboard(CategoryChannelsViewController::storyboardName)
                            .instantiate<CategoryChannelsViewController>(CategoryChannelsViewController::identifier);
        channels->categoryID = "1";
        show(channels);
        runFor(1);
        double width = kit::Screen::main().bounds().width();
        // The tile height follows the number of columns: a quarter of the width on a pad and a
        // third on a phone, less 12. On the 375-point phone that is 125 - 12 = 113.
        EXPECT_NEAR(channels->cellHeight, isIPad() ? width * 0.25 - 12 : width / 3 - 12, 1e-9);
        // Code "1" selects the news stations, u3 and u1, hence two tiles.
        EXPECT_EQ(channels->collectionDataView->visibleCells().size(), 2u);
    }
}

} // namespace
