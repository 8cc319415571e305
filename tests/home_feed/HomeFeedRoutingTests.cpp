// The feed's taps: the tap table per section type, the route switch per
// item type, deep links, view-all, matches, sound tiles and pull to refresh.
#include "HomeFeedScreenTest.h"

#include "Core/CMSConfig.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/testing/FakeHomeHandOver.h"
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Sports/News/NewsDetailViewController.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

// The real detail screens with their loading left out.
template <typename Screen>
struct Quiet : Screen {
    // A bare view replaces the nib's, and none of these overrides calls its base, so the screen
    // can be pushed without its own loading being started.
    void loadView() override { this->setView(std::make_shared<kit::View>()); }
    void viewDidLoad() override { }
    void viewWillAppear(bool) override { }
    void viewDidAppear(bool) override { }
};

class HomeFeedRoutingTest : public HomeFeedScreenTest {
protected:
    // The factory is registered under the real nib name, so the router gets the quiet screen
    // without knowing it. It still derives from NewsDetailViewController, which the cast in the
    // tap table test needs.
    void SetUp() override
    {
        HomeFeedScreenTest::SetUp();
        kit::Nib::registerController(NewsDetailViewController::nibName, [] { return std::make_shared<Quiet<NewsDetailViewController>>(); });
    }
    // Runs a step on a fresh navigation stack and answers where it went.
    std::string routed(const std::function<void()>& step)
    {
        // The earlier screen is removed and the loop is run before the step, so the answer can't
        // be a screen left by the previous case. The second run lets the push finish. An empty
        // answer means the step opened nothing.
        screen->navigationController()->popToRoot(false);
        runFor(1);
        step();
        runFor(1);
        return topScreenName();
    }
    // A bare item with just type and key. The default "k" is what appears at the end of the screen
    // names in the tables.
    static PlaylistItem item(const std::string& type, const std::string& key = "k")
    {
        PlaylistItem made;
        made.type = type;
        made.key = key;
        return made;
    }
};

TEST_F(HomeFeedRoutingTest, RouteSwitchByItemType)
{
    // No sections are needed, since these tests call the router directly.
    shownScreen({});
    // Where the name continues with "with", the screen also received the item, shown as its type
    // and key. A type of deepLink goes nowhere here, because links have their own entry,
    // openDeepLink; an unknown type is ignored.
    const std::pair<const char*, std::string> table[] = {
        { "playlist", "CategoryViewController with playlist k" },
        { "firebase", "CategoryViewController with firebase k" },
        { "mostPopular", "CategoryViewController with mostPopular k" },
        { "customSection", "CategoryViewController with customSection k" },
        { "channel", "CategoryViewController with channel k" },
        { "related", "CategoryViewController with related k" },
        { "rank", "LeagueRankViewController" },
        { "news", "NewsViewController with news k" },
        { "radio", "RadioCategoryViewController" },
        { "score", "MatchesViewController with score k" },
        { "sound", "SoundViewController with sound k" },
        { "banner", "SoundViewController with banner k" },
        { "carousel", "SoundViewController with carousel k" },
        { "web", "WebViewController with web k" },
        { "deepLink", "" },
        { "unknown", "" },
    };
    for (const auto& [type, expected] : table)
        EXPECT_EQ(routed([&] { screen->router().openSectionItem(item(type)); }), expected) << type;
}

// The subnote is the type of the item to open: "web" with the link's key goes to the web screen
// with that key as its address.
TEST_F(HomeFeedRoutingTest, DeepLinksOpenTheirSubnoteWithANewItem)
{
    shownScreen({});
    auto link = item("deepLink", "https://example.test/page");
    link.title = "Promo";
    link.note = "Open";
    link.priority = 7;
    EXPECT_EQ(routed([&] { screen->router().openDeepLink(link); }), "") << "no subnote";
    link.subnote = "web";
    EXPECT_EQ(routed([&] { screen->router().openDeepLink(link); }), "WebViewController with web https://example.test/page");
    link.subnote = "rank";
    EXPECT_EQ(routed([&] { screen->router().openDeepLink(link); }), "LeagueRankViewController");
    // The new item would itself be of type deepLink, which the route switch leaves alone, so a
    // link to a link ends here and doesn't loop.
    link.subnote = "deepLink";
    EXPECT_EQ(routed([&] { screen->router().openDeepLink(link); }), "");

    // Only http(s) addresses open as a web page.
    link.subnote = "web";
    // The subnote is the one that opened a page above and only the key differs, so it is the
    // address that gets refused.
    link.key = "file:///etc/passwd";
    EXPECT_EQ(routed([&] { screen->router().openDeepLink(link); }), "");
    link.key = "javascript:alert(1)";
    EXPECT_EQ(routed([&] { screen->router().openDeepLink(link); }), "");
}

TEST_F(HomeFeedRoutingTest, AFingerOnTheDeepLinkCardsButtonOpensItsLink)
{
    auto link = section("deepLink", "k", 1);
    link.title = "Listen Live";
    link.icon = "Football talk all day";
    link.note = "Open the radio";
    link.subnote = "radio";
    shownScreen({ link });
    runFor(1);
    // The finger lands on the button's middle; the card takes it.
    auto button = kit::testing::findByText(*screen->view(), "Open the radio");
    auto card = kit::testing::findFirst<DeepLinkCollectionViewCell>(*screen->view());
    // Both are dereferenced below, so a card that was not laid out has to end the test here.
    ASSERT_TRUE(button && card);
    const kit::Rect face = button->bounds();
    // The middle is worked out in the button's own coordinates and then converted, because tapAt
    // expects a point within the view it is given, here the card.
    ASSERT_TRUE(kit::testing::tapAt(*card, button->convert(kit::Point { face.midX(), face.midY() }, card.get())));
    runFor(1);
    EXPECT_EQ(topScreenName(), "RadioCategoryViewController");
}

TEST_F(HomeFeedRoutingTest, TheNewDeepLinkItemCarriesOnlyTitleKeyAndType)
{
    shownScreen({});
    auto link = item("deepLink", "https://example.test/page");
    link.title = "Promo";
    link.note = "Open";
    link.icon = "star";
    link.priority = 7;
    // A playlist leads to a screen that keeps its item, so the item can be read back; the rank
    // screen, for one, shows none.
    link.subnote = "playlist";
    routed([&] { screen->router().openDeepLink(link); });
    // The whole item is compared. Note, icon, priority and subnote stay at their defaults here, so
    // any of them carried over from the link makes the comparison fail.
    PlaylistItem expected;
    expected.title = "Promo";
    expected.key = "https://example.test/page";
    expected.type = "playlist";
    EXPECT_EQ(topScreenItem(), expected);
}

// Taps cells by section and row as the layout reports them, and checks the opened screen or the
// logged player call.
TEST_F(HomeFeedRoutingTest, TapTablePerSectionType)
{
    auto deepLink = section("deepLink", "https://example.test/x");
    deepLink.subnote = "web";
    auto euro = section("schedule", "not-a-url");
    euro.note = "euro";
    // These are the rows of the menu section: row 0 is rank, row 1 is radio, and row 2 is already
    // past the end.
    CMSConfig::settings().categorySections = std::vector<PlaylistItem> { item("rank"), item("radio") };
    // The taps below address sections by position: 0 is the menu, 4 the playlist, 6 the news, 9
    // the banner and 10 the unknown type. Adding or moving a section shifts those numbers and the
    // index into videoPages.
    shownScreen({ section("menuItem"), section("category", "not-a-url"), section("local", "none"), section("live", ""),
        section("playlist"), section("highlight", ""), section("news", ""), deepLink, euro, section("banner"),
        section("mystery") });
    auto& feed = *screen->feed();
    // The lists are copied, filled and handed back as a whole through fillLists. Index 4 is the
    // playlist's position among the sections.
    HomeFeedLoader::Lists lists = feed.lists();
    lists.roundItems = { item("round", "r1") };
    lists.radioItems = { sound("r1"), sound("r2") };
    lists.liveItems = { video("l1"), video("l2") };
    lists.videoPages[4].videos = { video("p1"), video("p2"), video("p3") };
    lists.highlightItems = { video("h1") };
    lists.newsItems = std::vector<NewsItem>(3);
    lists.newsItems[0].title = "First";
    lists.newsItems[2].title = "Third";
    feed.fillLists(std::move(lists));

    auto tap = [&](int section, int row) { return routed([&] { screen->layout().didSelectItem(*screen->collectionDataView(), { section, row }); }); };
    EXPECT_EQ(tap(0, 1), "RadioCategoryViewController");
    EXPECT_EQ(tap(0, 2), "") << "beyond the categories";
    EXPECT_EQ(tap(1, 0), "MatchesViewController with round r1");
    EXPECT_EQ(tap(10, 0), "");
    EXPECT_EQ(tap(9, 0), "") << "a banner handles its own taps";
    EXPECT_EQ(tap(7, 0), "WebViewController with web https://example.test/x");

    // Five taps but four log lines: the last one asks for row 3 of a playlist with three videos
    // and is ignored. In the log, "r2 of 2 at 1" gives the list's length and the zero-based
    // position.
    tap(2, 1);
    tap(3, 1);
    tap(4, 2);
    tap(5, 0);
    tap(4, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "radio player r2 of 2 at 1", "play l2 list 2 related live",
                       "play p3 list 3 related none", "play h1 list 1 related none" }));
    log.clear();
    // The same sections now go to the system player, which gets the one video and no list.
    CMSConfig::settings().isEnableNativeVideo = false;
    tap(3, 0);
    tap(4, 0);
    EXPECT_EQ(log, (std::vector<std::string> { "system player l1", "system player p1" }));

    // Row 2 holds "Third", so finding "First" in the detail shows that the tapped row is not used.
    tap(6, 2);
    auto detail = std::dynamic_pointer_cast<NewsDetailViewController>(screen->navigationController()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->newsItem->title, "First") << "the first article, whatever the row";
    EXPECT_EQ(detail->relatedNewsItems.size(), 3u);
    // The tap opens the first article, so an empty list needs its own case: nothing is opened.
    editFeedLists([](auto& lists) { lists.newsItems.clear(); });
    EXPECT_EQ(tap(6, 0), "");
}

TEST_F(HomeFeedRoutingTest, AMatchOpensTheDetailOrTheGuessBySearchSetting)
{
    shownScreen({ section("upnextmatches", "") });
    // The cell is fetched through the layout so that it comes with the delegate the screen gave
    // it. The delegate is held weakly, hence the lock before use.
    auto strip = std::dynamic_pointer_cast<HomeScheduleCollectionViewCell>(screen->layout().cellForItem(*screen->collectionDataView(), { 0, 0 }));
    ASSERT_TRUE(strip && strip->delegate.lock());
    std::vector<std::pair<std::shared_ptr<Match>, bool>> asked;
    std::vector<std::shared_ptr<kit::ViewController>> made;
    // Replaces the maker of match screens. It notes the match and the detail flag, and keeps each
    // screen, so the test can check that this very object was pushed.
    FakeHomeHandOver::installed().makeMatchScreen = [&](const std::shared_ptr<Match>& match, bool detail) {
        asked.emplace_back(match, detail);
        made.push_back(std::make_shared<kit::ViewController>());
        return made.back();
    };
    auto match = std::make_shared<Match>();
    CMSConfig::settings().isEnableSearch = true;
    // The first match goes through the strip's delegate as a tap would, the second straight to the
    // router. With search enabled the detail flag is true, without it false.
    routed([&] { strip->delegate.lock()->didSelectedScheduleItemWithMatchItem(match); });
    EXPECT_EQ(screen->navigationController()->topViewController(), made.at(0));
    CMSConfig::settings().isEnableSearch = false;
    routed([&] { screen->router().openMatch(match); });
    EXPECT_EQ(screen->navigationController()->topViewController(), made.at(1));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(match, true)) << "the match detail";
    EXPECT_EQ(asked[1], std::make_pair(match, false)) << "the score guess";
}

TEST_F(HomeFeedRoutingTest, ViewAllTitleBarAndChannelTiles)
{
    shownScreen({ section("channels") });
    auto tiles = std::dynamic_pointer_cast<ChannelCollectionViewCell>(screen->layout().cellForItem(*screen->collectionDataView(), { 0, 0 }));
    ASSERT_TRUE(tiles && tiles->delegate.lock());
    EXPECT_EQ(routed([&] { screen->router().viewAll(item("carousel")); }), "SoundViewController with carousel k");
    EXPECT_EQ(routed([&] { screen->router().viewAll(item("channel")); }), "CategoryViewController with channel k");
    EXPECT_EQ(routed([&] { screen->router().viewAll(item("related")); }), "CategoryViewController with related k");
    EXPECT_EQ(routed([&] { screen->router().viewAll(item("upnextmatches")); }), "MatchesViewController with upnextmatches k");
    // Checked after four view-all calls, so the three before it recorded no action; only the one
    // for the matches did.
    EXPECT_EQ(actions(), std::vector<std::string> { "home-schedule-open" });
    EXPECT_EQ(routed([&] { screen->router().viewAll(item("live")); }), "");
    EXPECT_EQ(routed([&] { tiles->delegate.lock()->didSelectedChannelItemWithItem(item("soundcategory", "funny")); }),
        "SoundViewController with soundcategory funny");
    // An empty step on a fresh stack answers "", which confirms what the empty answers elsewhere
    // stand for.
    EXPECT_EQ(routed([] { }), "");
    EXPECT_EQ(routed([&] { screen->router().openSearch(); }), "SearchVideoViewController");
    EXPECT_EQ(routed([&] { screen->router().openFavourites(); }), "RadioFavouriteViewController");
}

TEST_F(HomeFeedRoutingTest, SoundTapsPresentThePlayerFirstThenUseTheMiniPlayer)
{
    shownScreen({ section("sound", "") });
    editFeedLists([](auto& lists) { lists.soundItems = { sound("a"), sound("b"), sound("c") }; });
    // Row 1 is the second of three sounds, logged as "b of 3 at 1". No mini player exists yet, so
    // the full player is presented.
    screen->layout().didSelectItem(*screen->collectionDataView(), { 0, 1 });
    miniPlayerMade = true;
    screen->layout().didSelectItem(*screen->collectionDataView(), { 0, 2 });
    // Row 3 is past the three sounds and leaves no log line.
    screen->layout().didSelectItem(*screen->collectionDataView(), { 0, 3 });
    EXPECT_EQ(log, (std::vector<std::string> { "radio player b of 3 at 1", "mini player c of 3 at 2" }));
}

// The play button compares its item with what is playing now: the same sound is paused, another
// one is started from the feed's list.
TEST_F(HomeFeedRoutingTest, PlayButtonsPauseTheCurrentSoundAndStartAnother)
{
    shownScreen({ section("sound", "") });
    editFeedLists([](auto& lists) { lists.soundItems = { sound("a"), sound("b"), sound("c") }; });
    // Nothing is playing, and the log gives position 0 although b is the second sound. Once a
    // channel is set, c is logged at its own position, 2.
    screen->router().playRadioItem(sound("b"));
    EXPECT_EQ(log, std::vector<std::string> { "radio player b of 3 at 0" }) << "no channel yet";
    log.clear();
    setNowPlaying(sound("b"));
    miniPlayerMade = true;
    // This is a newly made item equal to the current one, so the match can't depend on being the
    // same object.
    screen->router().playRadioItem(sound("b"));
    screen->router().playRadioItem(sound("c"));
    EXPECT_EQ(log, (std::vector<std::string> { "audio pause", "mini player c of 3 at 2" }));
}

TEST_F(HomeFeedRoutingTest, PullToRefreshTextsAndReloadOneSecondLater)
{
    shownScreen({});
    auto& control = *screen->refreshControl();
    auto pullView = control.delegate.lock();
    ASSERT_TRUE(pullView);
    // The last argument is the trigger offset. At -30 the pull is too short, at -60 it has just
    // reached the trigger and already counts, and -80 is beyond it.
    pullView->refreshControlDidPull(control, { 0, -30 }, -60);
    EXPECT_EQ(control.messageLabel()->text(), "Pull to refresh latest data");
    pullView->refreshControlDidPull(control, { 0, -60 }, -60);
    EXPECT_EQ(control.messageLabel()->text(), "Release to refresh");
    pullView->refreshControlDidPull(control, { 0, -80 }, -60);
    EXPECT_EQ(control.messageLabel()->text(), "Release to refresh");

    bool closed = false;
    const auto before = screen->feed()->homeOpenTime();
    // Moves time on before the reload, so the new opening time is clearly later than the one kept
    // above.
    runFor(5);
    pullView->refreshControlDidStartLoading(control, [&] { closed = true; });
    EXPECT_EQ(control.messageLabel()->text(), "Updating...");
    EXPECT_EQ(actions(), std::vector<std::string> { "home-pull-to-reload" });
    // Stops just short of the one-second delay: neither the callback nor the reload may have
    // happened. The further 0.2 makes 1.1 seconds, and both must have.
    runFor(0.9);
    EXPECT_FALSE(closed);
    EXPECT_EQ(screen->feed()->homeOpenTime(), before);
    runFor(0.2);
    EXPECT_TRUE(closed);
    EXPECT_GT(screen->feed()->homeOpenTime(), before) << "every section reloaded";
    pullView->refreshControlDidReset(control);
    EXPECT_EQ(control.messageLabel()->text(), "");
}

} // namespace
