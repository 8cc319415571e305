// The matches screen receiving a reply of 12,000 matches from a loopback
// football service, in a headless window, as a display would drive it:
// each turn of the main run loop is followed by a layout and a full frame.
// From opening the screen until the rows are shown and the screen has
// scrolled to today, it reports the longest turn (run loop, layout and
// frame together), the turns over 16 ms, and the time until the rows show.
// The matches fall on one day, then spread over a season of 200 days.
// A program to run by hand, not a test:
//   bench_football_matches [runs] [--device phone|notch|pad]
#include "Core/CMSConfig.h"
#include "Sports/MatchList/MatchesViewController.h"
#include "Sports/RowNibs/SportsRowNibs.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/host/DesktopHost.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kMatches = 12000;
const char* const kListPath = "/data/tab/important";

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// `kMatches` matches over `days` days from 2024-01-01, in the reply's shape.
std::string matchReply(int days)
{
    nlohmann::json list = kit::Json::array();
    for (int i = 0; i < kMatches; ++i) {
        const int day = i % days;
        char date[16];
        std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + day / 28, 1 + day % 28);
        list.push_back({ { "match_id", "m" + std::to_string(i) }, { "status", i % 3 == 0 ? "Played" : "Fixture" },
            { "date_utc", date }, { "time_utc", "19:45:00" }, { "team_A_name", "Home " + std::to_string(i) },
            { "team_B_name", "Away " + std::to_string(i) }, { "team_A_id", "661" }, { "team_B_id", "662" },
            { "fs_A", "1" }, { "fs_B", "0" } });
    }
    return kit::Json { { "list", list } }.dump();
}

struct Figures {
    double shown = 0;       // from opening until the rows show
    double longestTurn = 0; // run loop, layout and frame
    double longestRun = 0, longestLayout = 0, longestFrame = 0; // each part's own longest
    int slowTurns = 0;      // over 16 ms
    int turns = 0;
};

Figures openMatches(kit::Window& window, double scale)
{
    auto screen = std::make_shared<MatchesViewController>();
    auto navigation = kit::NavigationController::withRoot(screen);
    window.setRootViewController(navigation);
    Figures figures;
    const double start = now();
    double shownAt = 0;
    // Until the rows show, then past the screen's scroll to today and a few frames more.
    while (!shownAt || now() - shownAt < MatchesViewController::scrollDelay + 0.2) {
        const double turn = now();
        kit::mainRunLoop().runOnce(0.001);
        const double ran = now();
        window.layoutIfNeeded();
        const double laidOut = now();
        kit::DesktopHost::renderFrame(scale);
        const double took = now() - turn;
        figures.longestRun = std::max(figures.longestRun, ran - turn);
        figures.longestLayout = std::max(figures.longestLayout, laidOut - ran);
        figures.longestFrame = std::max(figures.longestFrame, turn + took - laidOut);
        figures.longestTurn = std::max(figures.longestTurn, took);
        figures.slowTurns += took > 0.016;
        ++figures.turns;
        auto table = screen->tblScore();
        if (!shownAt && table && !table->visibleCells().empty())
            shownAt = now();
        if (now() - start > 60) {
            std::fprintf(stderr, "bench_football_matches: the rows never showed\n");
            std::exit(1);
        }
    }
    figures.shown = shownAt - start;
    int rows = 0;
    auto table = screen->tblScore();
    for (int section = 0; section < table->numberOfSections(); ++section)
        rows += table->numberOfRows(section);
    if (rows != kMatches) {
        std::fprintf(stderr, "bench_football_matches: %d rows shown of %d\n", rows, kMatches);
        std::exit(1);
    }
    window.setRootViewController(nullptr);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int runs = 5;
    if (!arguments.empty() && std::atoi(arguments.front().c_str()) > 0) {
        runs = std::atoi(arguments.front().c_str());
        arguments.erase(arguments.begin());
    }
    std::string error;
    auto options = kit::HostOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    options->screenshot = "unused.png"; // headless: no window is opened
    kit::DesktopHost host(*options);
    kit::mainRunLoop().adoptCurrentThread();
    registerSportsRowNibs();
    kit::testing::LoopbackServer server;
    CMSConfig::settings().liveScorePath = server.url(std::string(kListPath) + "?start=%@");
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->makeKeyAndVisible();
    const double scale = kit::Screen::main().scale();

    std::printf("bench_football_matches: %d matches, device %s at scale %.0f, %d runs; load %s\n", kMatches,
        options->device.c_str(), scale, runs, loadAverage().c_str());
    for (int days : { 1, 200 }) {
        server.reply(kListPath, kit::testing::ScriptedReply::text(matchReply(days)));
        openMatches(*window, scale); // warm-up: fonts, nibs, the connection
        std::vector<Figures> all;
        for (int run = 0; run < runs; ++run)
            all.push_back(openMatches(*window, scale));
        auto median = [&](auto field) {
            std::vector<double> values;
            for (const auto& figures : all)
                values.push_back(field(figures));
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        double worst = 0;
        for (const auto& figures : all)
            worst = std::max(worst, figures.longestTurn);
        std::printf("  over %3d day%s: longest turn %.1f ms median, %.1f ms worst (longest run-loop turn %.1f, layout %.1f, "
                    "frame %.1f); turns over 16 ms %.0f (median); rows shown after %.0f ms; load %s\n",
            days, days == 1 ? " " : "s", median([](const Figures& f) { return f.longestTurn; }) * 1000, worst * 1000,
            median([](const Figures& f) { return f.longestRun; }) * 1000,
            median([](const Figures& f) { return f.longestLayout; }) * 1000,
            median([](const Figures& f) { return f.longestFrame; }) * 1000,
            median([](const Figures& f) { return double(f.slowTurns); }),
            median([](const Figures& f) { return f.shown; }) * 1000, loadAverage().c_str());
    }
    server.stop();
    return 0;
}
