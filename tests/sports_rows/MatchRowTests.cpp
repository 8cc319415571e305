// The match row: status texts, winner highlight, logos, guess mark, toggle.
#include "SportsRowsTest.h"

#include "Core/CMSConfig.h"
#include "Sports/Matches/HotMatchViewCell.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Nib.h"

#include <fstream>

namespace {

class MatchRowTest : public SportsRowsTest {
protected:
    // The nib name picks the layout; the same class stands behind the default row and the live
    // one.
    std::shared_ptr<MatchViewCell> row(const char* nib = MatchViewCell::nibName)
    {
        auto cell = kit::Nib::load<MatchViewCell>(nib);
        EXPECT_TRUE(cell);
        return cell;
    }
};

// The fields down to `fs_B` are put into the match; those after them are what the row must show.
struct StatusCase {
    const char* name;
    std::optional<std::string> status;
    std::optional<std::string> playingTime;
    long long numAutoMin;
    std::optional<std::string> fs_A, fs_B;
    std::string time, scoreA, scoreB;
    std::optional<bool> liveHidden; // none: left as the nib made it
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class MatchRowStatus : public MatchRowTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(MatchRowStatus, TimeScoreAndLiveBadge)
{
    const auto& c = GetParam();
    // The labels start with text that no match in the table would produce, so a label that
    // configure() leaves alone can be told from one it writes.
    auto cell = row();
    // What a previous match left, to see what the configure keeps.
    cell->lblTime()->setText("old");
    cell->lblScore()->setText("7");
    cell->lblScoreB()->setText("8");
    // Read before configure(), because cases without a `liveHidden` value expect the badge to stay
    // exactly as the nib made it.
    bool nibLiveHidden = cell->lblLive()->isHidden();

    auto match = fixture();
    match->status = c.status;
    match->playingTime = c.playingTime;
    match->numAutoMin = c.numAutoMin;
    match->fs_A = c.fs_A;
    match->fs_B = c.fs_B;
    cell->configure(match);

    EXPECT_EQ(cell->lblTime()->text(), c.time);
    EXPECT_EQ(cell->lblScore()->text(), c.scoreA);
    EXPECT_EQ(cell->lblScoreB()->text(), c.scoreB);
    EXPECT_EQ(cell->lblLive()->isHidden(), c.liveHidden.value_or(nibLiveHidden));
    // The live picture stays hidden in every case, playing matches included; only the label marks
    // a live match.
    EXPECT_TRUE(cell->imvLive()->isHidden());
    EXPECT_EQ(cell->lblTeamA()->text(), "Harbour City");
    EXPECT_EQ(cell->lblLeagueName()->text(), "Premier League");
    EXPECT_EQ(cell->currMatch, match);
}

// The minute shown is the playing time plus `numAutoMin`: 37 + 2 gives 39'. The last minute shown
// is 94; 93 + 2 = 95 leaves the text blank, as does a missing minute. Statuses are matched by
// exact case, so "played" falls back to the kick-off time and "?" scores. Without a status the
// kick-off is shown, but the scores of the previous match, 7 and 8, stay.
INSTANTIATE_TEST_SUITE_P(Statuses, MatchRowStatus,
    ::testing::Values(StatusCase { "Fixture", "Fixture", {}, 0, "1", "0", "19:45", "?", "?", {} },
        StatusCase { "PlayingMinute", "Playing", "37", 2, "1", "0", "39'", "1", "0", false },
        StatusCase { "Playing94", "Playing", "94", 0, "0", "0", "94'", "0", "0", false },
        StatusCase { "Playing95IsBlank", "Playing", "93", 2, "2", "2", "", "2", "2", false },
        StatusCase { "PlayingWithoutMinute", "Playing", {}, 0, {}, "1", "", "", "1", false },
        StatusCase { "Played", "Played", {}, 0, "2", "1", "Full Time", "2", "1", true },
        StatusCase { "CancelledIsPostponed", "Cancelled", {}, 0, "3", "1", "Postp.", "?", "?", {} },
        StatusCase { "CaseSensitive", "played", {}, 0, "2", "1", "19:45", "?", "?", {} },
        StatusCase { "NoStatusKeepsScores", {}, {}, 0, "2", "1", "19:45", "7", "8", {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchRowTest, PlayingBadgeIsBorderedAndMissingKickOffKeepsTime)
{
    auto cell = row(MatchViewCell::liveNibName);
    auto live = fixture();
    live->status = "Playing";
    live->playingTime = "12";
    cell->configure(live);
    EXPECT_EQ(cell->lblLive()->layer().cornerRadius, 3);
    EXPECT_EQ(cell->lblLive()->layer().borderWidth, 1);

    // The same cell is configured again on purpose: with no kick-off time there is nothing to
    // write, so the minute of the first match remains.
    auto noKickOff = fixture();
    noKickOff->time_utc.reset();
    cell->configure(noKickOff);
    EXPECT_EQ(cell->lblTime()->text(), "12'");
}

TEST_F(MatchRowTest, WinnerHighlight)
{
    struct Case {
        std::optional<std::string> a, b;
        bool homeLit, awayLit;
    };
    // Only the side with the higher score is lit. Both scores must be numbers: "2" against an
    // empty or missing score lights neither side, and nor does "x" against "1".
    const Case cases[] = { { "2", "1", true, false }, { "1", "2", false, true }, { "1", "1", false, false },
        { "2", "", false, false }, { "2", {}, false, false }, { "x", "1", false, false } };
    // One cell runs through all the cases, so colours must be reset as well as set: after 2-1 lit
    // the home score, 1-2 has to return it to the text colour.
    auto cell = row();
    for (const auto& c : cases) {
        auto match = fixture();
        match->status = "Played";
        match->fs_A = c.a;
        match->fs_B = c.b;
        cell->configure(match);
        SCOPED_TRACE(c.a.value_or("none") + "-" + c.b.value_or("none"));
        EXPECT_EQ(cell->lblScore()->textColor(), c.homeLit ? highlight : text);
        EXPECT_EQ(cell->lblScoreB()->textColor(), c.awayLit ? highlight : text);
    }
    // A reused row that highlighted a win shows a fixture's "?" in the text colour.
    cell->configure(fixture());
    EXPECT_EQ(cell->lblScore()->text(), "?");
    EXPECT_EQ(cell->lblScore()->textColor(), text);
}

TEST_F(MatchRowTest, LogoRules)
{
    // A decoded logo is told from the placeholder by this picture.
    auto logo = std::make_shared<kit::Image>(4, 4, 1.0);
    // The decoder ignores the file's contents and hands out this one object, so a loaded logo can
    // be recognised by comparing pointers.
    kit::ImageLoader::setDecoder([logo](const std::string&, double) { return logo; });
    int serial = 0;
    // Writes a small file where the image loader keeps its cached copy of the URL, so the logo
    // loads without a network. The counter makes every URL new, so a picture remembered from an
    // earlier case cannot answer for this one.
    auto cachedLogoURL = [&serial] {
        std::string url = "https://logos.example/team-" + std::to_string(++serial) + ".png";
        auto file = kit::ImageLoader::shared().cacheFile(url);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << "png";
        return url;
    };
    struct Case {
        const char* name;
        bool enableLogo;
        std::optional<std::string> favourites;
        std::string league;
        bool urls;
        bool loads;
    };
    // With logos switched off, they still load for favourite leagues. The league id is looked for
    // as plain text within the favourites, so "1" counts as a favourite because "12,17" contains
    // it. Without favourites, or without a league on the match, the placeholder stays.
    const Case cases[] = {
        { "logos on", true, {}, "3", true, true },
        { "favourite league", false, "12,17", "17", true, true },
        { "other league", false, "12,17", "3", true, false },
        { "substring of a favourite", false, "12,17", "1", true, true },
        { "no favourites", false, {}, "17", true, false },
        { "favourites, no league", false, "12,17", "", true, false },
        { "empty logo text", true, {}, "3", false, false },
    };
    auto cell = row();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMSConfig::settings().isEnableLogo = c.enableLogo;
        CMSConfig::settings().localize.favoriteTitle = c.favourites;
        auto match = fixture();
        match->leagueId = c.league;
        if (c.urls) {
            match->team_A_logo = cachedLogoURL();
            match->team_B_logo = cachedLogoURL();
        }
        cell->configure(match);
        if (c.loads) {
            // Loading finishes later, on the run loop, so this waits until both sides show the
            // decoded picture.
            EXPECT_TRUE(runUntilDone([&] { return cell->imvIconA()->image() == logo && cell->imvIconB()->image() == logo; }));
        } else {
            // There is no event to wait for when nothing should load, so a short time passes
            // before the placeholder is checked.
            runFor(0.1);
            ASSERT_TRUE(cell->imvIconA()->image());
            EXPECT_EQ(cell->imvIconA()->image()->name(), "shield");
            EXPECT_EQ(cell->imvIconB()->image()->name(), "shield");
        }
    }
    // The decoder is set for the whole program; left in place, it would give later tests the same
    // four by four picture for every logo.
    kit::ImageLoader::setDecoder(nullptr);
}

TEST_F(MatchRowTest, GuessMarkFollowsStoredGuess)
{
    auto cell = row();
    EXPECT_TRUE(cell->imvPredict()->isHidden());
    // A guess is stored under the bare match id, without a prefix such as the "notify-" of the
    // reminder marker.
    kit::UserDefaults::standard().setString("m1", "2 : 1");
    cell->configure(fixture("m1"));
    EXPECT_FALSE(cell->imvPredict()->isHidden());
    // The cell has just shown the mark for "m1", so this also checks that reuse hides it again.
    cell->configure(fixture("m2"));
    EXPECT_TRUE(cell->imvPredict()->isHidden());
    cell->configure(fixture(""));
    EXPECT_TRUE(cell->imvPredict()->isHidden());
}

TEST_F(MatchRowTest, TogglesLeavePlayedMatchesAndEmptyCellsAlone)
{
    auto cell = row();
    // The cell has no match yet, and the tap must do nothing.
    cell->highlightClicked();
    auto played = fixture();
    played->status = "Played";
    // The reminder counts as on, so a toggle that wrongly went through would clear the flag and
    // show up in `removed`.
    played->isAddedNoti = true;
    cell->configure(played);
    cell->highlightClicked();
    runFor(0.1);
    EXPECT_TRUE(played->isAddedNoti);
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(actions().empty());

    auto hot = kit::Nib::load<HotMatchViewCell>(HotMatchViewCell::nibName);
    ASSERT_TRUE(hot);
    // The button starts hidden, so the test calls its handler directly.
    EXPECT_TRUE(hot->btnHighlight.lock()->isHidden());
    hot->highlightClicked();
    // The hot row works the other way round from the match row: a click is logged for a played
    // match, but not for an empty cell or a fixture.
    hot->currMatch = fixture();
    hot->highlightClicked();
    EXPECT_TRUE(actions().empty());
    hot->currMatch = played;
    hot->highlightClicked();
    EXPECT_EQ(actions(), std::vector<std::string> { "HighlightClicked" });
}

// With a delegate set, the cell lights the flag, logs the action and passes the match on. Asking
// for permission and scheduling the reminder are left to the delegate, and as this recorder does
// neither, both counts stay at zero.
TEST_F(MatchRowTest, DelegateTakesTurningOn)
{
    struct Recorder : MatchViewCellDelegate {
        std::vector<std::shared_ptr<Match>> turnedOn;
        void matchViewCellDidSetNotiWithMatch(const std::shared_ptr<Match>& match) override { turnedOn.push_back(match); }
        void matchViewCellDidTaponMatch(const std::shared_ptr<Match>&) override { }
    };
    auto recorder = std::make_shared<Recorder>();
    auto cell = row();
    cell->delegate = recorder;
    auto match = fixture();
    cell->configure(match);
    cell->highlightClicked();
    runFor(0.1);
    EXPECT_EQ(recorder->turnedOn, std::vector<std::shared_ptr<Match>> { match });
    EXPECT_TRUE(match->isAddedNoti);
    EXPECT_EQ(permissionRequests, 0);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(actions(), std::vector<std::string> { "ScheduleAlertTurnOn" });
}

TEST_F(MatchRowTest, ScoreHeaderIsAThemedBand)
{
    // The colour must be in the settings before the header is built, since nothing configures the
    // header afterwards.
    CMSConfig::settings().themeStyle.gradientBackgoundColor = kit::Color::fromRGB(0x222222);
    ScoreHeaderCellView header;
    EXPECT_EQ(header.frame(), (kit::Rect { 0, 0, 375, 30 }));
    ASSERT_TRUE(header.lblLeageName());
    EXPECT_EQ(header.lblLeageName()->textColor(), text);
    ASSERT_EQ(header.subviews().size(), 1u);
    EXPECT_EQ(header.subviews()[0]->backgroundColor(), kit::Color::fromRGB(0x222222));
    // The band has to cover the header completely, with no border left around it.
    EXPECT_EQ(header.subviews()[0]->frame(), header.bounds());
}

} // namespace
