// The match chooser against a loopback football service: days as sections
// in first-seen order, what is listed and how, the scroll target, ticks by
// matchId across reloads, done posting the ticked matches in ticking order,
// and a late list dropped after the screen closed.
#include "VideoEditor/ChooseMatchesVC.h"
#include "VideoEditor/MatchListObject.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"

#include <filesystem>
#include <fstream>

using kit::testing::ScriptedReply;

namespace {

// Serves both as the path in the settings' address and as the key of the scripted reply; the two
// must match or the chooser gets no list.
const char* const listPath = "/data/tab/important";

// "yyyy-MM-dd" of the day `offset` days from the manual clock's today.
std::string day(int offset)
{
    // Counts in calendar days from the kit's clock, so day(1) stays tomorrow whatever date the
    // clock is set to, and the Today and Tomorrow titles can be checked.
    auto date = kit::Calendar::current().adding(kit::CalendarUnit::Day, offset, kit::Date::now());
    return kit::DateFormatter("yyyy-MM-dd").string(*date);
}

// Every match starts with the score 2-1 and the time 19:45, even one not yet played, so a test can
// show that a status hides the score. Tests overwrite or erase single fields to make their special
// cases.
kit::Json match(const std::string& id, const std::string& status, const std::string& date)
{
    return {{"match_id", id}, {"status", status}, {"date_utc", date}, {"time_utc", "19:45:00"},
        {"team_A_name", "Home " + id}, {"team_B_name", "Away " + id}, {"fs_A", "2"}, {"fs_B", "1"}};
}

// Runs the chooser as a presented screen above a plain one. The screen below is kept in base, so a
// test can see whether the chooser has been dismissed.
class ChooseMatchesTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The highlight and text colours differ from each other, so a winner's score can be told
        // from a plain one.
        CMSConfig::settings().themeStyle.highlightColor = kit::Color::fromRGB(0x1DB954);
        CMSConfig::settings().themeStyle.textColor = kit::Color::fromRGB(0xEEEEEE);
        // Needs the server's address, so it is set anew for each test; the query after the path is
        // not part of the scripted key.
        CMSConfig::settings().liveScorePath = server.url(std::string(listPath) + "?start=%@");
        ShellOperations::reset();
        LoadingOverlay::shared().hideOverlayView();
    }
    void TearDown() override
    {
        LoadingOverlay::shared().hideOverlayView();
        ShellOperations::reset();
        CMSConfig::resetToDefaults();
        server.stop();
        UITest::TearDown();
    }

    // Presents the chooser over a plain screen and waits for the list.
    std::shared_ptr<ChooseMatchesVC> open(const kit::Json& list)
    {
        // The reply has to be in place before the chooser is presented, because presenting it
        // leads to the request.
        server.reply(listPath, ScriptedReply::text(kit::Json {{"list", list}}.dump()));
        base = std::make_shared<kit::ViewController>();
        show(base);
        auto chooser = ChooseMatchesVC::instantiate();
        base->present(chooser, false);
        runFor(0.1);
        EXPECT_TRUE(runUntilDone([&] { return !server.requests().empty(); }));
        // This wait decides when the list is in, so the list passed must give at least one
        // section. In a test that opens twice, the request wait above is already met by the first
        // opening.
        EXPECT_TRUE(runUntilDone([&] { return !chooser->matchSections.empty(); }));
        window->layoutIfNeeded(); // as the host does before every frame
        runFor(0.5);
        return chooser;
    }

    // Scrolls the row into view and lays out before asking for its cell. The result is null if the
    // table has no cell there or one of another class, so callers check it or fetch a row they
    // know exists. Fetch it again after a reload rather than keep an old one.
    std::shared_ptr<ChooseMatchViewCell> row(ChooseMatchesVC& chooser, int section, int item)
    {
        auto table = chooser.tblScore();
        table->scrollToRow(kit::IndexPath::forRow(item, section), kit::TableViewScrollPosition::Top, false);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<ChooseMatchViewCell>(table->cellForRow(kit::IndexPath::forRow(item, section)));
    }

    kit::testing::LoopbackServer server;
    std::shared_ptr<kit::ViewController> base;
};

} // namespace

// With logos off, the favourites text names the leagues whose logos load: a
// league it holds loads them, an empty league id is found nowhere.
TEST_F(ChooseMatchesTest, FavouriteLeaguesLoadTheirLogosAndAnEmptyLeagueNone)
{
    auto logo = std::make_shared<kit::Image>(4, 4, 1.0);
    // Answers every decode with the same image object, so the test can recognise a loaded logo by
    // comparing pointers, and the file's content need not be a real picture.
    kit::ImageLoader::setDecoder([logo](const std::string&, double) { return logo; });
    const std::string url = "https://logos.example/team.png";
    // Puts the file where the loader keeps its cache for this address, so the logo can load
    // without reaching the host.
    auto file = kit::ImageLoader::shared().cacheFile(url);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the chooser opens.
    std::ofstream(file, std::ios::binary) << "png";
    CMSConfig::settings().isEnableLogo = false;
    // The league id 17 of the first match occurs in this text, which is what lets its logos load
    // while logos are off.
    CMSConfig::settings().localize.favoriteTitle = "12,17";
    auto favourite = match("m1", "Fixture", day(0)), unnamed = match("m2", "Fixture", day(0));
    favourite["competition_id"] = "17";
    unnamed["competition_id"] = "";
    for (auto* item : {&favourite, &unnamed}) {
        (*item)["team_A_logo"] = url;
        (*item)["team_B_logo"] = url;
    }
    auto chooser = open(kit::Json::array({favourite, unnamed}));
    auto loaded = row(*chooser, 0, 0);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(runUntilDone([&] { return loaded->imvIconA()->image() == logo && loaded->imvIconB()->image() == logo; }));
    auto shielded = row(*chooser, 0, 1);
    ASSERT_TRUE(shielded);
    // Gives a wrongly started load time to land; checking at once would pass before it could show.
    runFor(0.5);
    for (const auto& icon : {shielded->imvIconA(), shielded->imvIconB()}) {
        ASSERT_TRUE(icon->image());
        EXPECT_EQ(icon->image()->name(), "shield");
    }
    // The decoder is shared by the whole process, so it is taken out again for the tests that
    // follow.
    kit::ImageLoader::setDecoder(nullptr);
}

TEST_F(ChooseMatchesTest, DaysBecomeSectionsInFirstAppearanceOrderWithoutPlayingMatches)
{
    auto noStatus = match("m6", "", day(0));
    // Erased rather than emptied, so the field is absent from the JSON. The match without a status
    // stays listed under its day, while the one without a date turns up in no section.
    noStatus.erase("status");
    auto noDate = match("m7", "Fixture", "");
    noDate.erase("date_utc");
    auto list = kit::Json::array({match("m1", "Fixture", day(1)), match("m2", "Playing", day(0)),
        match("m3", "playing", day(0)), match("m4", "Played", day(-1)), match("m5", "Fixture", day(1)), noStatus, noDate});
    // Enough rows after today's that the table can scroll it to the top.
    for (int i = 0; i < 5; ++i)
        list.push_back(match("x" + std::to_string(i), "Played", day(-1)));
    auto chooser = open(list);
    // Tomorrow leads because m1 comes first, and m5 joins it later. Today is second through m3,
    // since m2 is dropped, and yesterday third through m4.
    EXPECT_EQ(chooser->matchSections, (std::vector<std::string> {day(1), day(0), day(-1)}));
    ASSERT_EQ(chooser->matchSectionTitles.size(), 3u);
    // rfind with position 0 finds the text only at the very start, so this is a prefix check; the
    // rest of the title depends on the date.
    EXPECT_EQ(chooser->matchSectionTitles[0].rfind("Tomorrow, ", 0), 0u);
    EXPECT_EQ(chooser->matchSectionTitles[1].rfind("Today, ", 0), 0u);
    EXPECT_EQ(chooser->matchSectionTitles[2].rfind("Yesterday, ", 0), 0u);
    auto ids = [&](const std::string& key) {
        std::vector<std::string> result;
        for (const auto& m : chooser->allMatches[key])
            result.push_back(m.matchId.value_or(""));
        return result;
    };
    EXPECT_EQ(ids(day(1)), (std::vector<std::string> {"m1", "m5"}));
    EXPECT_EQ(ids(day(0)), (std::vector<std::string> {"m3", "m6"})) << "only exactly \"Playing\" is dropped";
    EXPECT_EQ(ids(day(-1)), (std::vector<std::string> {"m4", "x0", "x1", "x2", "x3", "x4"}));
    // Today's section is the scroll target, wherever it stands.
    auto table = chooser->tblScore();
    // Its header at the top, where it sticks, and its first row right below.
    EXPECT_NEAR(table->contentOffset().y, table->rectForHeader(1).minY(), 1);
    // The first row must start where the header ends; otherwise the header stuck at the top would
    // cover part of it.
    EXPECT_NEAR(table->rectForHeader(1).maxY(), table->rectForRow(kit::IndexPath::forRow(0, 1)).minY(), 1);
    EXPECT_FALSE(LoadingOverlay::shared().overlayView->superview()) << "the overlay goes with the list";
}

TEST_F(ChooseMatchesTest, WithoutTodayTheMiddleSectionIsTheTarget)
{
    auto list = kit::Json::array();
    // None of the offsets is 0, so there is no section for today. The target is then index 4 / 2 =
    // 2, the day three days ahead. Three rows a day leave six rows from there on, enough to bring
    // that header to the top.
    for (int offset : {-5, -4, 3, 4})
        for (int i = 0; i < 3; ++i)
            list.push_back(match(std::to_string(offset) + "-" + std::to_string(i), "Fixture", day(offset)));
    auto chooser = open(list);
    ASSERT_EQ(chooser->matchSections.size(), 4u);
    auto table = chooser->tblScore();
    EXPECT_NEAR(table->contentOffset().y, table->rectForHeader(2).minY(), 1) << "its header at the top, its rows below";
}

TEST_F(ChooseMatchesTest, RowsShowEachStatusAsThePartSays)
{
    // A draw: neither side may take the highlight colour.
    auto level = match("m2", "Played", day(0));
    level["fs_A"] = "1";
    level["fs_B"] = "1";
    auto oddAway = match("m3", "Played", day(0));
    // A score that is not a plain number. It must be shown as it came, and with no winner to be
    // found both sides keep the text colour.
    oddAway["fs_B"] = "1a";
    auto chooser = open(kit::Json::array({match("m1", "Played", day(0)), level, oddAway,
        match("m4", "Cancelled", day(0)), match("m5", "Fixture", day(0))}));
    const kit::Color text = kit::Color::fromRGB(0xEEEEEE), green = kit::Color::fromRGB(0x1DB954);
    struct Row {
        std::string time, home, away;
        kit::Color homeColour, awayColour;
    };
    // One entry per match in list order, as all share today's section. Only m1 has a winner: 2
    // beats 1, so its home score is green. The cancelled and the coming match show question marks
    // although their JSON carries 2 and 1, and the coming one shows 19:45:00 without its seconds.
    const Row rows[] = {
        {"Full Time", "2", "1", green, text},
        {"Full Time", "1", "1", text, text},
        {"Full Time", "2", "1a", text, text},
        {"Postp.", "?", "?", text, text},
        {"19:45", "?", "?", text, text},
    };
    for (int i = 0; i < 5; ++i) {
        auto cell = row(*chooser, 0, i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->lblTime()->text(), rows[i].time) << i;
        EXPECT_EQ(cell->lblScore()->text(), rows[i].home) << i;
        EXPECT_EQ(cell->lblScoreB()->text(), rows[i].away) << i;
        EXPECT_EQ(cell->lblScore()->textColor(), rows[i].homeColour) << i;
        EXPECT_EQ(cell->lblScoreB()->textColor(), rows[i].awayColour) << i;
        EXPECT_TRUE(cell->imvLive()->isHidden()) << i;
        EXPECT_EQ(cell->lblTeamA()->text(), "Home m" + std::to_string(i + 1));
    }
}

TEST_F(ChooseMatchesTest, TicksFollowTheMatchIdAndDonePostsThemInTickingOrder)
{
    // The same id on another day, so it lands in section 1 while m1, m2 and m3 fill section 0.
    auto twin = match("m1", "Fixture", day(1));
    twin["team_A_name"] = "Twin";
    auto chooser = open(kit::Json::array({match("m1", "Fixture", day(0)), match("m2", "Fixture", day(0)),
        match("m3", "Fixture", day(0)), twin}));
    EXPECT_TRUE(chooser->btnDone()->isHidden());

    // A tap on the check button ticks; the twin row with the same id shows ticked too.
    auto first = row(*chooser, 0, 0);
    first->btnChooseMatch_Clicked();
    EXPECT_FALSE(chooser->btnDone()->isHidden());
    // The button's tag holds the tick: 1 for ticked, 0 for not.
    EXPECT_EQ(row(*chooser, 1, 0)->btnChooseMatch()->tag(), 1);
    EXPECT_EQ(row(*chooser, 0, 1)->btnChooseMatch()->tag(), 0);
    // A row tap ticks and unticks; the reloads keep every tick.
    chooser->didSelectRow(*chooser->tblScore(), kit::IndexPath::forRow(2, 0));
    chooser->didSelectRow(*chooser->tblScore(), kit::IndexPath::forRow(1, 0));
    EXPECT_EQ(row(*chooser, 0, 2)->btnChooseMatch()->tag(), 1);
    // Unticking through the twin removes m1.
    row(*chooser, 1, 0)->btnChooseMatch_Clicked();
    EXPECT_EQ(row(*chooser, 0, 0)->btnChooseMatch()->tag(), 0);
    // Ticking m1 again puts it at the end. The order so far was m1, m3, m2; removing m1 leaves m3,
    // m2, and this makes it m3, m2, m1.
    chooser->didSelectRow(*chooser->tblScore(), kit::IndexPath::forRow(0, 0));

    std::vector<std::string> posted;
    int posts = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(ChooseMatchesVC::matchesChosenNotification,
        [&](const kit::Notification& note) {
            ++posts;
            // A payload that cannot be read counts as no matches, so it would fail the comparison
            // below instead of stopping the test here.
            for (const auto& m : MatchListObject::fromJson(note.object).value_or(std::vector<Match> {}))
                posted.push_back(m.matchId.value_or(""));
        });
    chooser->btnDone_Clicked();
    runFor(1);
    EXPECT_EQ(posts, 1);
    // m1 appears once although two rows carry its id.
    EXPECT_EQ(posted, (std::vector<std::string> {"m3", "m2", "m1"}));
    EXPECT_FALSE(base->presentedViewController());
}

// The done button sits where a thumb reaches it: clear of the home
// indicator's strip on a phone with one, and takes a finger's tap there.
TEST_F(ChooseMatchesTest, DoneLiesAboveTheHomeIndicatorOnEveryDevice)
{
    for (const auto& profile : {kit::DeviceProfile::phone(), kit::DeviceProfile::notchPhone(), kit::DeviceProfile::pad()}) {
        SCOPED_TRACE(profile.size.width);
        kit::Screen::setProfile(profile);
        // The window is made after the profile is set, so that the chooser is laid out for this
        // device and not for the one before.
        window = std::make_shared<kit::Window>();
        auto chooser = open(kit::Json::array({match("m1", "Fixture", day(0)), match("m2", "Fixture", day(0))}));
        row(*chooser, 0, 0)->btnChooseMatch_Clicked();
        window->layoutIfNeeded();
        auto done = chooser->btnDone();
        // Converting to no view gives window coordinates, which is what the screen height below is
        // measured in.
        const kit::Rect frame = done->convert(done->bounds(), nullptr);
        // The button's lower edge may touch the inset's upper edge but not pass it; with an inset
        // of 0 that is the screen's bottom edge.
        EXPECT_LE(frame.maxY(), profile.size.height - profile.safeAreaInsets.bottom);
        int posts = 0;
        auto token = kit::NotificationCenter::defaultCenter().addObserver(ChooseMatchesVC::matchesChosenNotification,
            [&](const kit::Notification&) { ++posts; });
        // A tap at the button's place on screen, unlike the direct btnDone_Clicked call elsewhere,
        // so it also shows that the button can be reached.
        EXPECT_TRUE(kit::testing::tap(*done));
        runFor(1);
        EXPECT_EQ(posts, 1);
    }
    // The profile is global, so the plain phone is put back for later tests.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
}

TEST_F(ChooseMatchesTest, DoneWithNothingTickedOrBackPostsNothing)
{
    int posts = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(ChooseMatchesVC::matchesChosenNotification,
        [&](const kit::Notification&) { ++posts; });
    auto chooser = open(kit::Json::array({match("m1", "Fixture", day(0))}));
    chooser->didSelectRow(*chooser->tblScore(), kit::IndexPath::forRow(0, 0));
    // The second tap on the same row takes the tick away again.
    chooser->didSelectRow(*chooser->tblScore(), kit::IndexPath::forRow(0, 0));
    EXPECT_TRUE(chooser->btnDone()->isHidden()) << "hidden again after the last untick";
    // Called directly, since the button is hidden by now. With nothing ticked it must still close
    // the chooser, only without a post.
    chooser->btnDone_Clicked();
    runFor(1);
    EXPECT_FALSE(base->presentedViewController());

    auto again = open(kit::Json::array({match("m1", "Fixture", day(0))}));
    again->didSelectRow(*again->tblScore(), kit::IndexPath::forRow(0, 0));
    // Going back with a match ticked drops the choice. The one observer has been listening since
    // the start, so the count of 0 below covers both ways out.
    again->didClickBack();
    runFor(1);
    EXPECT_FALSE(base->presentedViewController());
    EXPECT_EQ(posts, 0);
}

TEST_F(ChooseMatchesTest, AListThatArrivesAfterTheScreenClosedIsDropped)
{
    ScriptedReply late {200, {{"Content-Type", "application/json"}},
        kit::Json {{"list", kit::Json::array({match("m1", "Fixture", day(0))})}}.dump()};
    // The server takes the request but keeps the answer back until releaseStalls(), which lets the
    // screen close in between.
    late.held = true;
    server.reply(listPath, late);
    // Built by hand instead of through open(), which would wait for sections that must never
    // appear here.
    base = std::make_shared<kit::ViewController>();
    show(base);
    auto chooser = ChooseMatchesVC::instantiate();
    base->present(chooser, false);
    runFor(0.1);
    chooser->didClickBack();
    runFor(1);
    // The request must have reached the server before the release, or there would be no late
    // answer to test.
    ASSERT_TRUE(runUntilDone([&] { return !server.requests().empty(); }));
    // The list goes out now. The same request twice, one after the other,
    // the second sent once the first is back, comes back after it.
    server.releaseStalls();
    for (int trip = 0; trip < 2; ++trip) {
        bool marker = false;
        // The callback writes to a local by reference, so each round waits for it before the
        // variable goes out of scope.
        FootballAPIModel::getMatchesForChooser([&](MatchList) { marker = true; }).detach();
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    runFor(1);
    // The test still holds the chooser, so the screen object is alive when the list comes in; it
    // has to ignore the list by itself.
    EXPECT_TRUE(chooser->matchSections.empty());
    EXPECT_EQ(chooser->tblScore()->numberOfSections(), 0);
}
