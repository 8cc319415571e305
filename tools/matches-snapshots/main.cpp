// matches-snapshots: draws the matches screen filled with sample matches
// over three days (today among them), with the built-in theme on the phone,
// notch phone and pad profiles, one PNG per profile, to check its look
// without a football service.
//
// Usage: matches-snapshots OUTPUT_FOLDER
#include "App/AppDelegate.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Data/MatchListParsing.h"
#include "Sports/MatchList/MatchesViewController.h"
#include "Sports/RowNibs/SportsRowNibs.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Date.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/Drawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdio>
#include <filesystem>

namespace {

// The sample list is returned as JSON text, not as match objects, so that drawScreen takes it
// through parseMatchList and the rows come from real parsing. The days are yyyy-MM-dd strings, as
// drawScreen's formatter gives them.
std::string sampleMatches(const std::string& yesterday, const std::string& today, const std::string& tomorrow)
{
    kit::Json list = kit::Json::array();
    auto add = [&](const std::string& day, const char* time, const char* status, const char* home, const char* away,
                   const char* homeGoals, const char* awayGoals, const char* league) {
        // The home team's name doubles as match_id, so each added match needs a home team of its
        // own to keep the ids distinct.
        kit::Json match = { { "match_id", home }, { "status", status }, { "date_utc", day }, { "time_utc", time },
            { "team_A_name", home }, { "team_B_name", away }, { "competition_name", league } };
        // A match without a score carries neither goal key, rather than two empty strings. Only
        // the home goals are tested, so pass both or none: "0" and "0" for a goalless draw, "" and
        // "" for a fixture.
        if (*homeGoals) {
            match["fs_A"] = homeGoals;
            match["fs_B"] = awayGoals;
        }
        list.push_back(match);
    };
    add(yesterday, "18:00:00", "Played", "Northbridge Rovers", "Southport City", "2", "1", "Premier League");
    add(yesterday, "20:00:00", "Played", "Eastfield Athletic", "Westhaven United", "0", "0", "Premier League");
    add(today, "15:00:00", "Playing", "Harbour Town", "Millbrook", "1", "0", "Championship");
    add(today, "19:45:00", "Fixture", "Kingsgate", "Old Quarry", "", "", "Championship");
    add(tomorrow, "19:45:00", "Fixture", "Fenwick Park", "Ardale", "", "", "Cup");
    return kit::Json { { "list", list } }.dump();
}

bool drawScreen(const std::filesystem::path& out, const std::string& profile)
{
    auto window = std::make_shared<kit::Window>();
    appDelegate().setWindow(window);
    auto screen = std::make_shared<MatchesViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    LoadingOverlay::shared().hideOverlayView();
    kit::DateFormatter day;
    day.setDateFormat("yyyy-MM-dd");
    kit::Date now = kit::Date::now();
    // The clock was read once above, so the three days stay in step even if midnight passes
    // meanwhile; 86400 seconds is 24 hours either way.
    std::string reply = sampleMatches(day.string(now.addingTimeInterval(-86400)), day.string(now),
        day.string(now.addingTimeInterval(86400)));
    screen->groupMatches(parseMatchList(kit::parseJson(reply).value_or(kit::Json()).value("list", kit::Json::array())));
    // The reload has to follow groupMatches, which supplies the rows, and the layout has to come
    // before the window is rendered.
    screen->tblScore()->reloadData();
    window->layoutIfNeeded();
    auto image = kit::Renderer::renderView(*window);
    auto path = out / ("MatchesViewController-" + profile + ".png");
    // Both returns below come after this, so the app delegate never keeps a finished window while
    // the next profile is drawn.
    appDelegate().setWindow(nullptr);
    if (!image || !kit::writePNG(*image, path)) {
        std::fprintf(stderr, "matches-snapshots: cannot draw %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: matches-snapshots OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    kit::mainRunLoop().adoptCurrentThread();
    kit::installDrawing();
    if (!CMSConfig::applyManifest([] { }))
        return 1;
    // Nothing here may reach the football service: the list points at a closed local port.
    CMSConfig::settings().liveScorePath = "http://127.0.0.1:9/list?start=%@";
    registerSportsRowNibs();
    bool ok = true;
    for (auto& [profileName, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        kit::Screen::setProfile(profile);
        // Must follow setProfile, and come before drawScreen builds its views, so that no
        // constants of the previous profile are used.
        resetScreenConstants();
        // drawScreen stands to the left of && so that it runs even after a failure; with the
        // operands swapped, one failed profile would skip the rest.
        ok = drawScreen(out, profileName) && ok;
    }
    return ok ? 0 : 1;
}
