// match-detail-gallery: draws the match detail screen with sample matches,
// a page list of a web page and a video list, and the built-in theme, on the
// phone, notch phone and pad profiles, one PNG per match and profile, to
// check its look without running the app. Nothing is fetched: the web page
// shows its loading indicator and the video list sample rows.
//
// Usage: match-detail-gallery OUTPUT_FOLDER
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "kit/draw/Drawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Screen.h"

#include <cstdio>
#include <filesystem>

namespace {

std::shared_ptr<Match> sample(const char* status, std::optional<std::string> scoreA, std::optional<std::string> scoreB)
{
    auto match = std::make_shared<Match>();
    match->matchId = std::string("gallery-") + status;
    match->leagueName = "Premier League";
    match->status = status;
    match->playingTime = "67";
    match->date_utc = "2026-12-14";
    match->time_utc = "19:45:00";
    match->team_A_name = "Harbour City";
    match->team_B_name = "Northgate Rovers";
    match->fs_A = scoreA;
    match->fs_B = scoreB;
    return match;
}

std::vector<VideoItem> sampleVideos()
{
    std::vector<VideoItem> items;
    const char* titles[] = { "Harbour City vs Northgate Rovers - Extended Highlights", "Post-match press conference",
        "All the goals: matchday 15", "Tactical review: the second half" };
    int n = 0;
    for (const char* title : titles) {
        VideoItem item;
        item.videoId = "v" + std::to_string(++n);
        item.videoTitle = title;
        item.videoDuration = n == 1 ? "10:24" : "3:0" + std::to_string(n);
        item.videoViewCount = std::to_string(1200 * n);
        items.push_back(item);
    }
    return items;
}

PlaylistItem page(const char* type, const char* title, const char* key = "")
{
    PlaylistItem item;
    item.type = type;
    item.title = title;
    item.key = key;
    item.priority = 1;
    return item;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: match-detail-gallery OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    kit::installDrawing();
    if (!CMSConfig::applyManifest([] { }))
        return 1;
    CMSConfig::settings().isAskAPNInitApp = false;
    // Videos first, so the pictures show the list; the web page is second.
    CMSConfig::settings().matchDetailSegmentItems
        = std::vector<PlaylistItem> { page("search", "Videos"), page("web", "Stats", "about:blank#%@") };
    MatchDetailViewController::registerScene();
    bool ok = true;
    for (auto& [profileName, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        const std::pair<const char*, std::shared_ptr<Match>> matches[] = {
            { "fixture", sample("Fixture", std::nullopt, std::nullopt) },
            { "live", sample("Playing", "1", "") },
            { "played", sample("Played", "2", "3") },
        };
        for (const auto& [name, match] : matches) {
            auto screen = MatchDetailViewController::instantiateFromNib();
            screen->currMatch = match;
            screen->loadViewIfNeeded();
            screen->videoItems = sampleVideos();
            if (screen->tblVideo)
                screen->tblVideo->reloadData();
            auto image = kit::Renderer::renderView(*screen->view());
            auto path = out / (std::string("MatchDetail-") + name + "-" + profileName + ".png");
            if (!image || !kit::writePNG(*image, path)) {
                std::fprintf(stderr, "match-detail-gallery: cannot draw %s\n", path.c_str());
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
