// The standings rows and their neighbours: place colours by table size,
// the match row by status, logo rules, the league and team check rows and
// the scorer tile.
#include "TablesTest.h"

#include "Core/CMSConfig.h"
#include "Sports/Rank/LeagueViewCell.h"
#include "Sports/Rank/MatchRankViewCell.h"
#include "Sports/Rank/PlayerCollectionViewCell.h"
#include "Sports/Rank/RankViewCell.h"
#include "Sports/Rank/TeamViewCell.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Nib.h"

#include <fstream>

using kit::IndexPath;

namespace {

// Builds a regular round with the places 1 to teams in order, so the row at index n holds place n
// + 1.
RoundItem tableRound(int teams)
{
    RoundItem round;
    round.templateType = TemplateType::regular;
    // The ranking is optional and starts unset; it has to exist before rows can be added.
    round.rankItems.emplace();
    for (int place = 1; place <= teams; ++place) {
        RankItem item;
        item.rankNumber = place;
        item.teamName = "Team " + std::to_string(place);
        item.teamLogo = "https://logos.example/" + std::to_string(place) + ".png";
        round.rankItems->push_back(item);
    }
    return round;
}

} // namespace

class RankRowTest : public TablesTest {
protected:
    void TearDown() override
    {
        // The decoder is shared by the whole process and captures this test object, so it must go
        // before the object does.
        kit::ImageLoader::setDecoder(nullptr);
        TablesTest::TearDown();
    }

    // A logo URL whose picture is already in the disk cache and decodes to `logo`.
    std::string cachedLogo(const std::string& name)
    {
        // The decoder ignores the file and returns the same picture object whatever it is given.
        // The tests can therefore compare pointers, and the few bytes written below need not be a
        // real image.
        kit::ImageLoader::setDecoder([this](const std::string&, double) { return logo; });
        std::string url = "https://logos.example/" + name + ".png";
        auto file = kit::ImageLoader::shared().cacheFile(url);
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the URL is handed out.
        std::ofstream(file, std::ios::binary) << "png";
        return url;
    }

    std::shared_ptr<kit::Image> logo = std::make_shared<kit::Image>(4, 4, 1.0);
};

TEST_F(RankRowTest, PlaceColoursFollowTheTableSize)
{
    // G green (#66CC00, alpha 0.5), C cyan (alpha 0.5), R red, . clear; one letter per place.
    struct Case {
        int teams;
        std::string colours;
    };
    // Large tables have four green places, one cyan and three red at the end: with 20 teams these
    // are 1 to 4, 5, and 18 to 20. With 6 teams only the last place is red, and with 4 the first
    // two are green and the rest stay clear.
    const Case cases[] = {
        { 20, "GGGGC............RRR" },
        { 9, "GGGGC.RRR" },
        { 6, "GGGGCR" },
        { 4, "GG.." },
    };
    const std::map<char, kit::Color> colourOf = {
        { 'G', kit::Color::rgba(102.0 / 255, 204.0 / 255, 0, 0.5) },
        { 'C', kit::Color::rgba(0, 1, 1, 0.5) },
        { 'R', kit::Color::rgba(1, 0, 0, 1) },
        { '.', kit::Color::clear() },
    };
    // Without leagues the screen loads nothing, so no reply can replace the rounds that the test
    // puts in by hand.
    useLeagues({});
    auto screen = openScreen();
    auto& table = *screen->tblData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teams);
        screen->roundItems = { tableRound(c.teams) };
        table.reloadData();
        for (int place = 1; place <= c.teams; ++place) {
            SCOPED_TRACE(place);
            auto cell = std::dynamic_pointer_cast<RankViewCell>(screen->cellForRow(table, IndexPath::forRow(place - 1, 0)));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->lblRankNumber()->text(), std::to_string(place));
            // Places count from 1 and the letters from 0, hence the shift by one.
            EXPECT_EQ(cell->vRank()->backgroundColor(), colourOf.at(c.colours[static_cast<size_t>(place - 1)]));
        }
    }
    // A row sent without a place reads 0 and counts as a top place.
    auto round = tableRound(20);
    (*round.rankItems)[10].rankNumber = 0;
    screen->roundItems = { round };
    auto unplaced = std::dynamic_pointer_cast<RankViewCell>(screen->cellForRow(table, IndexPath::forRow(10, 0)));
    EXPECT_EQ(unplaced->lblRankNumber()->text(), "0");
    EXPECT_EQ(unplaced->vRank()->backgroundColor(), colourOf.at('G'));
}

TEST_F(RankRowTest, StandingsLogosFollowTheLeague)
{
    struct Case {
        const char* name;
        bool setting;
        std::optional<std::string> note;
        bool shows;
    };
    // A league whose note is "logo" shows its logos even when the setting is off.
    const Case cases[] = {
        { "setting on", true, std::nullopt, true },
        { "setting off", false, std::nullopt, false },
        { "setting off, league noted logo", false, "logo", true },
    };
    useLeagues({});
    auto screen = openScreen();
    auto& table = *screen->tblData();
    // Gives every case a picture URL of its own, so one loaded for an earlier case cannot make a
    // later one pass.
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMSConfig::settings().isEnableLogo = c.setting;
        PlaylistItem item = league("League", "/league");
        item.note = c.note;
        // Makes this league the current one, so that its note takes part in the logo rule. The
        // rounds are then set by hand without waiting for an answer.
        screen->loadRounds(item);
        RoundItem round = tableRound(6);
        (*round.rankItems)[0].teamLogo = cachedLogo("rank-" + std::to_string(++serial));
        screen->roundItems = { round };
        auto cell = std::dynamic_pointer_cast<RankViewCell>(screen->cellForRow(table, IndexPath::forRow(0, 0)));
        if (c.shows) {
            EXPECT_TRUE(runUntilDone([&] { return cell->imgLogo()->image() == logo; }));
        } else {
            // A picture that must not appear cannot be waited for, so the row gets a short time in
            // which a wrong load would show.
            runFor(0.1);
            EXPECT_EQ(cell->imgLogo()->image(), nullptr);
        }
        // A recycled row drops the logo it showed.
        cell->prepareForReuse();
        EXPECT_EQ(cell->imgLogo()->image(), nullptr);
    }
}

TEST_F(RankRowTest, MatchRowByStatus)
{
    // The manual clock's today is Mon 1 June 2020 (UTC device zone).
    struct Case {
        const char* name;
        // An empty optional stands for a field that the match data does not contain.
        std::optional<std::string> status, fsA, fsB, day, time;
        const char* shownTime;
        const char* shownScore;
        bool halfClear;
    };
    // The status decides what the row shows. A total of 0 - 0 counts as no result and reads "? -
    // ?", while 3 - 2 is shown as it is. A fixture reads "vs", a cancelled match reads "Postp.",
    // and a status the row does not know leaves both texts blank.
    const Case cases[] = {
        { "total 0 - 0", "total", "0", "0", "2020-06-01", "19:45:00", "Total", "? - ?", true },
        { "no status", std::nullopt, "1", "1", "2020-06-01", "20:00:00", "20:00", "", false },
        { "played", "Played", "2", "1", "2020-06-01", "19:45:00", "19:45 Today, Mon Jun 1", "2 - 1", false },
        { "played, score missing", "Played", "2", std::nullopt, "2020-06-02", "19:45:00", "19:45 Tomorrow, Tue Jun 2", "? - ?", false },
        { "total", "total", "3", "2", std::nullopt, std::nullopt, "Total", "3 - 2", true },
        { "fixture", "Fixture", std::nullopt, std::nullopt, "2020-06-01", "19:45:00", "19:45 Today, Mon Jun 1", "vs", false },
        { "fixture without a day", "Fixture", std::nullopt, std::nullopt, std::nullopt, "19:45:00", "", "vs", false },
        { "cancelled", "Cancelled", std::nullopt, std::nullopt, "2020-06-01", "19:45:00", "Postp.", "? - ?", false },
        { "other state", "Playing", "1", "0", "2020-06-01", "19:45:00", "", "", false },
    };
    auto cell = kit::Nib::load<MatchRankViewCell>(MatchRankViewCell::nibName);
    ASSERT_NE(cell, nullptr);
    kit::Color background = *CMSConfig::settings().themeStyle.bgColor;
    // One cell for every case, as a recycled row would be.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = std::make_shared<Match>();
        match->status = c.status;
        match->fs_A = c.fsA;
        match->fs_B = c.fsB;
        match->date_utc = c.day;
        match->time_utc = c.time;
        match->team_A_name = "Home";
        // The row must set every text anew. The last case expects blanks right after "Postp." and
        // "? - ?", so anything left over from the match before would be noticed.
        cell->configure(match);
        EXPECT_EQ(cell->currMatch, match);
        EXPECT_EQ(cell->lblTime()->text(), c.shownTime);
        EXPECT_EQ(cell->lblScore()->text(), c.shownScore);
        EXPECT_EQ(cell->lblTeamA()->text(), "Home");
        // The second team is never given a name, and a missing name must read as empty text.
        EXPECT_EQ(cell->lblTeamB()->text(), "");
        EXPECT_TRUE(cell->btnHighlight()->isHidden());
        // Totals are drawn at half opacity. The case after a total expects the full colour again,
        // so the row has to restore it.
        EXPECT_EQ(cell->contentView()->backgroundColor(), c.halfClear ? background.withAlpha(0.5) : background);
    }
}

TEST_F(RankRowTest, MatchRowLogosByLeagueWhenTheSettingIsOff)
{
    struct Case {
        const char* name;
        bool setting;
        std::string leagueId;
        bool loads;
    };
    const Case cases[] = {
        { "setting on", true, "", true },
        { "listed league", false, "426", true },
        { "id too short", false, "42", false },
        { "unlisted league", false, "999", false },
    };
    // With the setting off, this title serves as the list of leagues that show logos. "426" stands
    // in it and loads; "42" is part of that text too but must not count as a match, and "999" is
    // not there at all.
    CMSConfig::settings().localize.subMenuHeaderTitle = "Leagues 426, 8";
    auto cell = kit::Nib::load<MatchRankViewCell>(MatchRankViewCell::nibName);
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMSConfig::settings().isEnableLogo = c.setting;
        auto match = std::make_shared<Match>();
        match->leagueId = c.leagueId;
        // The number goes up once per case and is shared by the pair, so the first case uses a-1
        // and b-1.
        match->team_A_logo = cachedLogo("a-" + std::to_string(++serial));
        match->team_B_logo = cachedLogo("b-" + std::to_string(serial));
        cell->configure(match);
        if (c.loads) {
            EXPECT_TRUE(runUntilDone([&] { return cell->imvIconA()->image() == logo && cell->imvIconB()->image() == logo; }));
        } else {
            runFor(0.1);
            // The name is read through the image pointer below, so a missing placeholder has to
            // stop the test here.
            ASSERT_NE(cell->imvIconA()->image(), nullptr);
            EXPECT_EQ(cell->imvIconA()->image()->name(), "shield");
            EXPECT_EQ(cell->imvIconB()->image()->name(), "shield");
        }
    }
}

TEST_F(RankRowTest, CheckRowsFlipTheirItemsSelection)
{
    auto holder = std::make_shared<kit::ViewController>();
    show(holder);
    auto teamRow = kit::Nib::load<TeamViewCell>(TeamViewCell::nibName);
    auto leagueRow = kit::Nib::load<LeagueViewCell>(LeagueViewCell::nibName);
    ASSERT_TRUE(teamRow && leagueRow);
    // The two rows are placed apart, so a tap on one cannot land on the other.
    teamRow->setFrame({ 0, 100, 375, 56 });
    leagueRow->setFrame({ 0, 200, 375, 56 });
    holder->view()->addSubview(teamRow);
    holder->view()->addSubview(leagueRow);
    auto imageName = [](kit::Button& button) { return button.image(kit::ControlState::Normal)->name(); };

    teamRow->currTeam = std::make_shared<Team>();
    // Starting from selected, the first tap must show the empty circle and the second the tick
    // again.
    teamRow->currTeam->isSelected = true;
    ASSERT_TRUE(kit::testing::tap(*teamRow->btnCheck()));
    EXPECT_EQ(imageName(*teamRow->btnCheck()), "circle");
    ASSERT_TRUE(kit::testing::tap(*teamRow->btnCheck()));
    EXPECT_EQ(imageName(*teamRow->btnCheck()), "ticked");
    // A touch anywhere on a team row flips it too.
    ASSERT_TRUE(kit::testing::tap(*teamRow->contentView()));
    EXPECT_EQ(teamRow->currTeam->isSelected, false);

    leagueRow->currLeague = std::make_shared<League>();
    // The first tap gives false, so a new league counts as selected before anyone touches it.
    ASSERT_TRUE(kit::testing::tap(*leagueRow->contentView()));
    EXPECT_EQ(leagueRow->currLeague->isSelected, false);
    ASSERT_TRUE(kit::testing::tap(*leagueRow->btnCheck()));
    EXPECT_EQ(leagueRow->currLeague->isSelected, true);
    EXPECT_EQ(imageName(*leagueRow->btnCheck()), "ticked");

    // An unknown selection stays unknown.
    leagueRow->currLeague->isSelected.reset();
    ASSERT_TRUE(kit::testing::tap(*leagueRow->btnCheck()));
    EXPECT_FALSE(leagueRow->currLeague->isSelected.has_value());
}

TEST_F(RankRowTest, ScorerTileLook)
{
    // The tile is never given a player, so everything checked below is in place as soon as the nib
    // has loaded.
    auto tile = kit::Nib::load<PlayerCollectionViewCell>(PlayerCollectionViewCell::nibName);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->placeholderImage, nullptr);
    EXPECT_EQ(tile->placeholderImage->name(), "shield");
    EXPECT_EQ(tile->containerView()->backgroundColor(), CMSConfig::settings().themeStyle.bgColor);
    const auto& photo = tile->imvPlayerIcon()->layer();
    EXPECT_DOUBLE_EQ(photo.cornerRadius, 25);
    EXPECT_DOUBLE_EQ(photo.borderWidth, 1);
    EXPECT_EQ(photo.borderColor, *CMSConfig::settings().themeStyle.highlightColor);
    // Without clipping, the photo's corners would stick out past the rounded border.
    EXPECT_TRUE(photo.masksToBounds);
}
