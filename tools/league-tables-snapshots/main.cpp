// league-tables-snapshots: draws the league tables screen filled with
// sample standings (a league table, groups, a tie and a round), the day
// picker strip and the selection cells, with the built-in theme on the
// phone, notch phone and pad profiles, one PNG per view and profile, to
// check their look without a football service.
//
// Usage: league-tables-snapshots OUTPUT_FOLDER
#include "App/AppDelegate.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Data/StandingsParsing.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "Sports/Rank/LeagueViewCell.h"
#include "Sports/Rank/PlayerCollectionViewCell.h"
#include "Sports/Rank/RankNibs.h"
#include "Sports/Rank/TeamViewCell.h"
#include "Sports/Schedule/ScoreDatePickerView.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/Drawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdio>
#include <filesystem>

namespace {

// One round for each of the four templates: a table of nine teams, one group of four, a tie of two
// matches and a round of two. Ranks are numbers while counts and points are strings. Matches that
// were not played carry no score fields. The points add up as three for a win and one for a draw:
// 15 wins and 3 draws give 48. The raw string ends at the first closing bracket followed by a
// quote, so the text must not contain that pair.
const char* const standings = R"({"content": {"rounds": [
  {"template": "team_point_ranking_regular", "content": {"name": "Table", "data": [
    {"rank": 1, "team_name": "Northbridge Rovers", "matches_total": "20", "matches_won": "15", "matches_draw": "3", "matches_lost": "2", "goals_pro": "44", "goals_against": "15", "points": "48"},
    {"rank": 2, "team_name": "Eastfield Athletic", "matches_total": "20", "matches_won": "13", "matches_draw": "4", "matches_lost": "3", "goals_pro": "39", "goals_against": "18", "points": "43"},
    {"rank": 3, "team_name": "Southport City", "matches_total": "20", "matches_won": "12", "matches_draw": "4", "matches_lost": "4", "goals_pro": "35", "goals_against": "20", "points": "40"},
    {"rank": 4, "team_name": "Westhaven United", "matches_total": "20", "matches_won": "11", "matches_draw": "5", "matches_lost": "4", "goals_pro": "31", "goals_against": "19", "points": "38"},
    {"rank": 5, "team_name": "Harbour Town", "matches_total": "20", "matches_won": "10", "matches_draw": "4", "matches_lost": "6", "goals_pro": "29", "goals_against": "24", "points": "34"},
    {"rank": 6, "team_name": "Millbrook", "matches_total": "20", "matches_won": "8", "matches_draw": "6", "matches_lost": "6", "goals_pro": "27", "goals_against": "25", "points": "30"},
    {"rank": 7, "team_name": "Kingsgate", "matches_total": "20", "matches_won": "6", "matches_draw": "5", "matches_lost": "9", "goals_pro": "22", "goals_against": "30", "points": "23"},
    {"rank": 8, "team_name": "Old Quarry", "matches_total": "20", "matches_won": "4", "matches_draw": "4", "matches_lost": "12", "goals_pro": "18", "goals_against": "37", "points": "16"},
    {"rank": 9, "team_name": "Fenwick Park", "matches_total": "20", "matches_won": "2", "matches_draw": "3", "matches_lost": "15", "goals_pro": "12", "goals_against": "45", "points": "9"}]}},
  {"template": "team_point_ranking_group", "content": {"name": "Group stage", "data": [
    {"name": "Group A", "data": [{"rank": 1, "team_name": "Ardale", "matches_total": "6", "matches_won": "4", "matches_draw": "1", "matches_lost": "1", "goals_pro": "11", "goals_against": "5", "points": "13"},
      {"rank": 2, "team_name": "Brookmere", "matches_total": "6", "matches_won": "3", "matches_draw": "1", "matches_lost": "2", "goals_pro": "8", "goals_against": "7", "points": "10"},
      {"rank": 3, "team_name": "Caldwick", "matches_total": "6", "matches_won": "2", "matches_draw": "1", "matches_lost": "3", "goals_pro": "6", "goals_against": "9", "points": "7"},
      {"rank": 4, "team_name": "Dunmore", "matches_total": "6", "matches_won": "1", "matches_draw": "1", "matches_lost": "4", "goals_pro": "4", "goals_against": "8", "points": "4"}]}]}},
  {"template": "team_point_ranking_aggregate", "content": {"name": "Quarter-finals", "data": [
    {"match1": {"status": "Played", "fs_A": "1", "fs_B": "0", "team_A_name": "Ardale", "team_B_name": "Dunmore", "start_play": "2020-05-26 19:00:00"},
     "match2": {"status": "Fixture", "team_A_name": "Dunmore", "team_B_name": "Ardale", "start_play": "2020-06-02 19:00:00"},
     "total": {"fs_A": "0", "fs_B": "0", "team_A_name": "Ardale", "team_B_name": "Dunmore"}}]}},
  {"template": "team_point_ranking_match", "content": {"name": "Round 21", "data": [
    {"status": "Fixture", "team_A_name": "Northbridge Rovers", "team_B_name": "Fenwick Park", "start_play": "2020-06-01 19:45:00"},
    {"status": "Cancelled", "team_A_name": "Eastfield Athletic", "team_B_name": "Kingsgate", "start_play": "2020-06-01 17:00:00"}]}}
]}})";

// Draws the view and writes it as a PNG. A failure is reported and returned instead of ending the
// run, so the caller can go on with the next picture. The image is tested for null before it is
// dereferenced.
bool save(kit::View& view, const std::filesystem::path& path)
{
    auto image = kit::Renderer::renderView(view);
    if (!image || !kit::writePNG(*image, path)) {
        std::fprintf(stderr, "league-tables-snapshots: cannot draw %s\n", path.c_str());
        return false;
    }
    return true;
}

// Builds a new window and screen for the current profile, puts the sample standings straight into
// the screen, and saves two pictures: the top of the table, and the same table scrolled down. The
// profile must already be set on the screen, since the window is made here.
bool drawScreen(const std::filesystem::path& out, const std::string& profile)
{
    auto window = std::make_shared<kit::Window>();
    // The app delegate is shared, so it gets the window before the screen is built and gives it up
    // again at the end of the function.
    appDelegate().setWindow(window);
    auto screen = std::make_shared<LeagueRankViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // The delegate goes before the segment is chosen, so the selection on the next line has no
    // delegate to call and cannot set off the screen's own handling through it.
    screen->leaguesSegment()->delegate.reset();
    screen->leaguesSegment()->menuItems->setSelectedSegmentIndex(0);
    // The overlay is shared too, and one still showing would lie over the standings in the
    // picture.
    LoadingOverlay::shared().hideOverlayView();
    // Text that does not parse becomes an empty Json, so parseRankRounds gets a value either way.
    // Setting roundItems does not go through the screen's loading, which is why the table is told
    // to reload below.
    screen->roundItems = parseRankRounds(kit::parseJson(standings).value_or(kit::Json()));
    screen->tblData()->setTableHeaderView(screen->rankheaderView());
    screen->tblData()->reloadData();
    // Layout has to follow the reload: the picture needs the rows in place, and so does
    // rectForSection, which is asked for the scroll position next.
    window->layoutIfNeeded();
    bool ok = save(*window, out / ("LeagueRankViewController-" + profile + ".png"));

    // Further down: the groups, the tie and the round.
    screen->tblData()->setContentOffset({ 0, screen->tblData()->rectForSection(1).minY() });
    // The table was moved to the top of section 1, the second one as sections count from 0. The
    // rows that have come into view are laid out before the second picture.
    window->layoutIfNeeded();
    // save stands before && so that this picture is tried even when the first one failed.
    ok = save(*window, out / ("LeagueRankViewController-rounds-" + profile + ".png")) && ok;
    appDelegate().setWindow(nullptr);
    return ok;
}

// Places the picker and three cells by hand on one plain view, without a window or a controller,
// and saves them as a single picture. The cells come from nibs, so registerRankNibs must have run.
bool drawParts(const std::filesystem::path& out, const std::string& profile)
{
    double width = kit::Screen::main().bounds().width();
    // The parts are stacked from the top: picker 8 to 52, league 64 to 120, team 120 to 176, tile
    // 180 to 310. A height of 320 holds them with 10 points to spare.
    auto backdrop = std::make_shared<kit::View>(kit::Rect { 0, 0, width, 320 });
    backdrop->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);

    // Set before the picker is made, so that it is built with seven days. Index 3 below is then
    // the middle one of 0 to 6.
    CMSConfig::settings().scoreDatePickerDayCount = 7;
    auto picker = std::make_shared<ScoreDatePickerView>(kit::Rect { 0, 8, width, 44 });
    picker->menuItems->setSelectedSegmentIndex(3);
    backdrop->addSubview(picker);

    auto league = kit::Nib::load<LeagueViewCell>(LeagueViewCell::nibName);
    league->setFrame({ 0, 64, width, 56 });
    league->lblTitle()->setText("Premier League");
    backdrop->addSubview(league);
    auto team = kit::Nib::load<TeamViewCell>(TeamViewCell::nibName);
    team->setFrame({ 0, 120, width, 56 });
    team->lblTitle()->setText("Northbridge Rovers");
    // The cell gets a team before its check handler is called, so there is one to work with. An
    // empty Team will do, as the title is set by hand.
    team->currTeam = std::make_shared<Team>();
    // Calls the button's handler directly, with the cell's own button as the sender, so the cell
    // is drawn as it looks after one press.
    team->checkClickedWithSender(*team->btnCheck());
    backdrop->addSubview(team);
    auto tile = kit::Nib::load<PlayerCollectionViewCell>(PlayerCollectionViewCell::nibName);
    tile->setFrame({ 16, 180, 140, 130 });
    tile->lblRankNumber()->setText("1");
    tile->lblPlayerName()->setText("A. Marsh");
    tile->lblTeamName()->setText("Northbridge Rovers");
    tile->lblGoalNumber()->setText("17");
    backdrop->addSubview(tile);
    return save(*backdrop, out / ("RankParts-" + profile + ".png"));
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2, while a failure while setting up or drawing returns 1, so a script
    // can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: league-tables-snapshots OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    // Makes missing parent folders as well, and a folder that already exists is no error.
    std::filesystem::create_directories(out);
    // This thread takes over the main run loop before the first view is made, and the drawing is
    // installed before anything is rendered.
    kit::mainRunLoop().adoptCurrentThread();
    kit::installDrawing();
    if (!CMSConfig::applyManifest([] { }))
        return 1;
    // Nothing here may reach the football service: the leagues point at a closed local port.
    if (auto& leagues = CMSConfig::settings().leagueRank)
        for (auto& item : *leagues)
            item.key = "http://127.0.0.1:9/rounds";
    // Once is enough for the three profiles, but it must come before drawParts loads its cells.
    registerRankNibs();
    bool ok = true;
    // The name goes into the file names, so the three must differ or one profile would overwrite
    // another. Two screen pictures and one of the parts for each make nine files.
    for (auto& [profileName, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        // The order matters: first the profile, then the constants are set afresh, then the views
        // are built. Views made earlier would be laid out for the previous device.
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        // The call comes first and ok second, so one failed picture does not keep the later ones
        // from being drawn.
        ok = drawScreen(out, profileName) && ok;
        ok = drawParts(out, profileName) && ok;
    }
    return ok ? 0 : 1;
}
