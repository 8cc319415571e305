// Video playback in the app's own player, as a person would watch it: the
// app launched headless on a device, a clip opened as a tap in the home
// feed opens it (VideoPlayer::play), shown full screen or minimised to
// the floating player, while the desktop host's frame loop runs the main
// thread turn by turn (run loop, then a frame when something changed).
//
// The clips are made here with ffmpeg (a moving test picture with grain and
// a tone, 30 fps): across the middle of every picture runs a band of twelve
// cells, white at both ends and the picture's number in binary between
// them. After every frame drawn the bench reads that number back from the
// frame's pixels where the player shows its picture, so "frames shown"
// counts the pictures a person saw, not the ones the player meant to show.
//
// Each case runs in a process of its own (its first open of the player is
// the app's first), held to two cores with taskset. The table gives per
// case the median over the runs (the worst run in brackets): frames shown
// of the clip's frames, the longest turn (run loop and frame together, the
// idle wait left out), turns over 16 ms, the opening turn (the one that ran
// the tap), the median frame draw, and what the main thread itself spent
// (processor time, which a loaded machine inflates far less than the
// wall time) on the worst turn, the opening turn and the turn the clip
// became ready to play. The bench fails when a case misses its goal in its
// median run: every frame shown, no turn over 16 ms, the opening turn
// under 16 ms.
//
// A program to run by hand:
//   bench_video_playback [runs] [--device phone|pad] [--mode floating|full]
//                        [--size 720|1080] [--seconds S] [--cores N] [--verbose] [--check]
// (--check: every frame is also drawn whole and the two compared, the clock
// held still from the frame's drawing to the whole one so both show the same
// moment; the frames that differ are told after the table; the comparing is not timed.
// --verbose: each turn over 16 ms on stderr, split into run loop and frame, the part drawn,
// where a checked frame differs,
// when the opening and ready turns ran, to match with a profile, and the
// numbers of the pictures never shown).
#include "BenchSupport.h"
#include "FfmpegCommands.h"

#include "App/AppDelegate.h"
#include "App/AppScreens.h"
#include "Core/CMSConfig.h"
#include "Core/VideoItem.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoPlayer.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "kit/base/Clock.h"
#include "kit/base/FirstFrame.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/host/DesktopHost.h"
#include "kit/host/FrameLoop.h"
#include "kit/image/Image.h"
#include "kit/image/ImageIO.h"
#include "kit/media/MediaAccess.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/PlaybackLibraries.h"
#include "kit/playback/Player.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kCells = 12; // a white guard at each end, ten bits between
constexpr double kGoalMilliseconds = 16;
// The app settles this long after its launch before the tap.
constexpr double kSettleSeconds = 2;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor seconds the calling thread has used: what a turn itself cost,
// however busy the machine kept the thread waiting.
double threadSeconds()
{
    timespec spent {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + spent.tv_nsec / 1e9;
}

struct Size {
    const char* name;
    int width;
    int height;
    const char* bitRate;
};
const Size kSizes[] = { { "720p", 1280, 720, "3M" }, { "1080p", 1920, 1080, "6M" } };

// --- Clips -----------------------------------------------------------------

// The band: black across the middle sixth, white guard cells at both ends,
// and bit b of the picture number n as a white cell.
std::string bandFilter(int width, int height)
{
    const int cell = width / kCells;
    const int top = height * 5 / 12;
    const int tall = height / 6;
    const int inset = cell / 8;
    std::ostringstream filter;
    filter << "drawbox=x=0:y=" << top << ":w=" << width << ":h=" << tall << ":color=black:t=fill";
    auto box = [&](int index) {
        filter << ",drawbox=x=" << index * cell + inset << ":y=" << top + inset << ":w=" << cell - 2 * inset
               << ":h=" << tall - 2 * inset << ":color=white:t=fill";
    };
    box(0);
    box(kCells - 1);
    for (int bit = 0; bit < kCells - 2; ++bit) {
        box(kCells - 2 - bit);
        filter << ":enable='eq(mod(floor(n/" << (1 << bit) << "),2),1)'";
    }
    return filter.str();
}

fs::path clipFolder()
{
    auto folder = fs::temp_directory_path() / "kickmora-bench-video";
    fs::create_directories(folder);
    // Media opens only from folders the app allows: the app's own, and this one.
    kit::MediaAccess::addAllowedFolder(folder);
    return folder;
}

// The clip for a size, made once and kept in the temporary folder.
std::optional<fs::path> clipFor(const Size& size, int seconds)
{
    auto folder = clipFolder();
    auto file = folder / (std::string("clip-") + size.name + "-" + std::to_string(seconds) + "s-v1.mp4");
    const int64_t frames = int64_t(seconds) * kFramesPerSecond;
    bench::Expectation expected;
    expected.videoTracks = 1;
    expected.audioTracks = 1;
    expected.duration = seconds;
    expected.videoFrames = frames;
    if (fs::exists(file) && bench::check(file, expected).empty())
        return file;
    auto part = folder / (file.filename().string() + ".part.mp4");
    std::string picture = "testsrc2=size=" + std::to_string(size.width) + "x" + std::to_string(size.height)
        + ":rate=" + std::to_string(kFramesPerSecond) + ",noise=alls=12:allf=t," + bandFilter(size.width, size.height);
    auto command = bench::ffmpeg({ "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
        "-t", std::to_string(seconds), "-c:v", "libx264", "-preset", "veryfast", "-b:v", size.bitRate, "-maxrate",
        size.bitRate, "-bufsize", "8M", "-pix_fmt", "yuv420p", "-g", "60", "-c:a", "aac", "-ac", "2", "-b:a", "128k",
        "-movflags", "+faststart", part.string() });
    std::printf("making the %s clip (%d s)...\n", size.name, seconds);
    std::fflush(stdout);
    if (bench::runProcess(command) < 0)
        return std::nullopt;
    if (auto wrong = bench::check(part, expected); !wrong.empty()) {
        std::fprintf(stderr, "bench_video_playback: the %s clip is wrong: %s\n", size.name, wrong.c_str());
        return std::nullopt;
    }
    fs::rename(part, file);
    return file;
}

// --- The child: one case in the app ----------------------------------------

// The system's clock, held still while held (--check): a frame and the whole
// drawing it is compared with then show one moment, moves and spinners alike.
class HeldClock final : public kit::Clock {
public:
    double now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_held ? m_now : m_system.now();
    }
    double monotonicNow() const override
    {
        std::lock_guard lock(m_mutex);
        return m_held ? m_monotonic : m_system.monotonicNow();
    }
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_now = m_system.now();
        m_monotonic = m_system.monotonicNow();
        m_held = true;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }

private:
    kit::SystemClock m_system;
    mutable std::mutex m_mutex;
    bool m_held = false;
    double m_now = 0, m_monotonic = 0;
};

struct Turn {
    double run = 0;  // seconds running the run loop
    double draw = 0; // seconds drawing the frame (0: none drawn)
    double processor = 0; // processor seconds the main thread spent on both
    double total() const { return run + draw; }
};

// Where the layer's picture is on screen, in points, as drawn now (running
// animations included).
kit::Rect shownRect(const kit::PlayerView& layer)
{
    kit::Rect rect = layer.videoRect();
    auto toWindow = [](const kit::View* view, kit::Point p) {
        for (; view && view->superview(); view = view->superview().get()) {
            auto shown = view->presentation();
            kit::Point anchor = view->layer().anchorPoint;
            kit::Point offset { p.x - shown.bounds.x() - anchor.x * shown.bounds.width(),
                p.y - shown.bounds.y() - anchor.y * shown.bounds.height() };
            kit::Point q = shown.transform.apply(offset);
            p = { shown.center.x + q.x, shown.center.y + q.y };
        }
        return p;
    };
    kit::Point a = toWindow(&layer, rect.origin), b = toWindow(&layer, { rect.maxX(), rect.maxY() });
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

// The picture number the frame shows inside `rect` (points), or -1 when
// the band cannot be read there.
int readNumber(const kit::Image& frame, const kit::Rect& rect, double scale)
{
    if (rect.width() < kCells * 2 || rect.height() < 8)
        return -1;
    auto bright = [&](int index) {
        double x = (rect.x() + rect.width() * (index + 0.5) / kCells) * scale;
        double y = (rect.y() + rect.height() * 0.5) * scale;
        double sum = 0;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int px = int(x) + dx, py = int(y) + dy;
                if (px < 0 || py < 0 || px >= frame.pixelWidth() || py >= frame.pixelHeight())
                    continue;
                uint32_t pixel = frame.pixel(px, py);
                sum += 0.299 * ((pixel >> 16) & 0xff) + 0.587 * ((pixel >> 8) & 0xff) + 0.114 * (pixel & 0xff);
                ++count;
            }
        return count > 0 && sum / count > 128;
    };
    if (!bright(0) || !bright(kCells - 1))
        return -1;
    int number = 0;
    for (int index = 1; index < kCells - 1; ++index)
        number = number * 2 + (bright(index) ? 1 : 0);
    return number;
}

int runChild(const std::string& device, const std::string& mode, const fs::path& clip, int frames, const fs::path& report,
    bool verbose, bool check)
{
    kit::mainRunLoop().adoptCurrentThread();
    auto heldClock = std::make_shared<HeldClock>();
    if (check)
        kit::setClock(heldClock);
    kit::MediaAccess::addAllowedFolder(clip.parent_path());
    kit::HostOptions options;
    options.device = device;
    kit::DesktopHost host(options);
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    registerAppScreens();
    auto& application = kit::Application::shared();
    application.setDelegate(AppDelegate::shared());
    application.launch();
    // Full-screen ads would cover the player.
    CMSConfig::settings().admob.isEnableInterstitial = false;

    const double scale = kit::Screen::main().scale();
    kit::FrameLoop loop;
    std::vector<Turn> turns;
    std::vector<double> draws;
    std::set<int> shown;
    int unreadable = 0;       // frames drawn with the player's picture but no number read
    int mismatched = 0;       // frames (--check) that differ from a whole drawing
    int outOfOrder = 0;       // a number lower than one shown before
    int lastNumber = -1;
    bool tapRan = false;
    std::optional<Turn> opening;
    bool readyRan = false;
    std::optional<Turn> ready;
    bool ended = false;
    bool measuring = false;

    auto layer = [] () -> std::shared_ptr<PlayerViewLayer> {
        auto controller = VideoPlayer::shared()->screenIfMade();
        auto container = controller ? controller->playerContainerView() : nullptr;
        auto view = container ? container->playerView() : nullptr;
        return view ? view->playerViewLayer() : nullptr;
    };
    auto turn = [&] {
        loop.waitForWork();
        Turn spent;
        double start = now();
        double startProcessor = threadSeconds();
        bool draw = loop.runTurn();
        spent.run = now() - start;
        std::shared_ptr<const kit::Image> frame;
        kit::Rect drawnPart;
        if (draw) {
            if (check)
                heldClock->hold();
            double drawStart = now();
            frame = loop.drawFrame(scale, &drawnPart);
            spent.draw = now() - drawStart;
            // As the desktop host does once its frame is up: the player's
            // screen is parked once the first frame is shown.
            kit::loadPlaybackLibrariesSoon();
            kit::firstFrame().shown();
        }
        spent.processor = threadSeconds() - startProcessor;
        // A whole drawing at the moment the frame showed.
        if (check && frame) {
            kit::FrameLoop whole;
            auto drawn = whole.drawFrame(scale);
            bool differs = std::memcmp(drawn->data(), frame->data(), size_t(frame->stride()) * frame->pixelHeight()) != 0;
            mismatched += differs;
            if (differs && verbose) {
                int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, n = 0;
                for (int y = 0; y < frame->pixelHeight(); ++y)
                    for (int x = 0; x < frame->pixelWidth(); ++x)
                        if (frame->pixel(x, y) != drawn->pixel(x, y)) {
                            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                            ++n;
                        }
                std::fprintf(stderr, "%s %s: frame at %.6f (monotonic s) not as a whole drawing: %d pixels in %d,%d to %d,%d; drawn %.0f,%.0f %.0fx%.0f\n",
                    device.c_str(), mode.c_str(), start, n, x0, y0, x1, y1, drawnPart.x(), drawnPart.y(), drawnPart.width(),
                    drawnPart.height());
            }
        }
        if (check)
            heldClock->release();
        if (!measuring)
            return;
        static double tapAt = 0;
        if (tapRan && !tapAt)
            tapAt = start;
        if (verbose && spent.total() > kGoalMilliseconds / 1000)
            std::fprintf(stderr, "%s %s: turn %.3f s after the tap: run %.1f ms, draw %.1f ms, processor %.1f ms, drawn %.0f,%.0f %.0fx%.0f\n",
                device.c_str(), mode.c_str(), tapAt ? start - tapAt : -1, spent.run * 1000, spent.draw * 1000,
                spent.processor * 1000, drawnPart.x(), drawnPart.y(), drawnPart.width(), drawnPart.height());
        if (spent.total() > 0.0002)
            turns.push_back(spent);
        if (draw)
            draws.push_back(spent.draw);
        auto mark = [&](const char* name) {
            if (verbose)
                std::fprintf(stderr, "%s %s: %s turn from %.6f to %.6f (monotonic s)\n", device.c_str(), mode.c_str(),
                    name, start, now());
        };
        if (tapRan && !opening) {
            opening = spent;
            mark("opening");
        }
        if (readyRan && !ready) {
            ready = spent;
            mark("ready");
        }
        auto shownLayer = layer();
        if (frame && shownLayer && shownLayer->displayedFrame()) {
            int number = readNumber(*frame, shownRect(*shownLayer), scale);
            if (number < 0 || number >= frames) {
                ++unreadable;
            } else {
                outOfOrder += number < lastNumber;
                lastNumber = std::max(lastNumber, number);
                shown.insert(number);
            }
        }
    };

    double settleUntil = now() + kSettleSeconds;
    while (now() < settleUntil)
        turn();

    VideoItem item;
    item.videoId = "benchclip01";
    item.videoTitle = "Bench clip";
    item.videoURL = "file://" + clip.string();
    auto endObserver = VideoPlayer::shared()->observe([&](const VideoPlayerEvent& event) {
        if (event.kind == VideoPlayerEvent::Kind::ended)
            ended = true;
        if (event.kind == VideoPlayerEvent::Kind::ready)
            readyRan = true;
    });
    measuring = true;
    kit::mainQueue().async([&] {
        tapRan = true;
        VideoPlayer::shared()->play(item);
    });
    while (!opening)
        turn();
    if (mode == "floating")
        kit::mainQueue().async([] { VideoPlayer::shared()->screenIfMade()->presentation().minimizePlayer(); });
    const double limit = now() + double(frames) / kFramesPerSecond + 20;
    while (!ended && now() < limit)
        turn();
    // A few more frames: the last picture stays.
    for (double until = now() + 0.2; now() < until;)
        turn();

    Turn worst;
    int slow = 0;
    double worstProcessor = 0;
    for (const auto& spent : turns) {
        worstProcessor = std::max(worstProcessor, spent.processor);
        if (spent.total() > worst.total())
            worst = spent;
        slow += spent.total() > kGoalMilliseconds / 1000;
    }
    std::sort(draws.begin(), draws.end());
    if (verbose)
        for (int n = 0; n < frames; ++n)
            if (!shown.contains(n))
                std::fprintf(stderr, "%s %s: picture %d never shown\n", device.c_str(), mode.c_str(), n);
    std::ofstream out(report);
    out << "shown " << shown.size() << "\nframes " << frames << "\nunreadable " << unreadable << "\noutOfOrder "
        << outOfOrder << "\nended " << ended << "\nmismatched " << mismatched << "\nworst " << worst.total() * 1000 << "\nworstRun " << worst.run * 1000
        << "\nworstDraw " << worst.draw * 1000 << "\nslow " << slow << "\nturns " << turns.size() << "\nopening "
        << (opening ? opening->total() * 1000 : -1) << "\nopeningRun " << (opening ? opening->run * 1000 : -1)
        << "\nmedianDraw " << (draws.empty() ? 0 : draws[draws.size() / 2] * 1000) << "\nworstProcessor "
        << worstProcessor * 1000 << "\nopeningProcessor " << (opening ? opening->processor * 1000 : -1) << "\nreadyProcessor "
        << (ready ? ready->processor * 1000 : -1) << "\n";
    application.terminate();
    kit::firstFrame().ending();
    return out ? 0 : 1;
}

// --- The parent: cases, runs and the table -----------------------------------

struct Case {
    std::string device;
    std::string mode;
    const Size* size;
};

using Report = std::map<std::string, double>;

std::optional<Report> readReport(const fs::path& file)
{
    std::ifstream in(file);
    Report report;
    std::string name;
    double value = 0;
    while (in >> name >> value)
        report[name] = value;
    if (!report.contains("shown"))
        return std::nullopt;
    return report;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string optionAfter(int argc, char** argv, const std::string& name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return argv[i + 1];
    return {};
}

bool hasFlag(int argc, char** argv, const std::string& name)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] == name)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!optionAfter(argc, argv, "--child").empty())
        return runChild(optionAfter(argc, argv, "--device"), optionAfter(argc, argv, "--mode"),
            optionAfter(argc, argv, "--child"), std::atoi(optionAfter(argc, argv, "--frames").c_str()),
            optionAfter(argc, argv, "--report"), hasFlag(argc, argv, "--verbose"), hasFlag(argc, argv, "--check"));

    int runs = 3;
    if (argc > 1 && std::atoi(argv[1]) > 0)
        runs = std::atoi(argv[1]);
    int seconds = 10;
    if (auto given = optionAfter(argc, argv, "--seconds"); !given.empty())
        seconds = std::max(2, std::atoi(given.c_str()));
    int cores = 2;
    if (auto given = optionAfter(argc, argv, "--cores"); !given.empty())
        cores = std::max(1, std::atoi(given.c_str()));
    std::vector<std::string> devices { "phone", "pad" }, modes { "floating", "full" };
    if (auto given = optionAfter(argc, argv, "--device"); !given.empty())
        devices = { given };
    if (auto given = optionAfter(argc, argv, "--mode"); !given.empty())
        modes = { given };
    std::vector<const Size*> sizes;
    for (const auto& size : kSizes)
        if (auto given = optionAfter(argc, argv, "--size"); given.empty() || given + "p" == size.name)
            sizes.push_back(&size);

    std::map<const Size*, fs::path> clips;
    for (auto* size : sizes) {
        auto clip = clipFor(*size, seconds);
        if (!clip) {
            std::fprintf(stderr, "bench_video_playback: cannot make the %s clip\n", size->name);
            return 1;
        }
        clips[size] = *clip;
    }
    const std::string cpus = bench::cpuList(cores);
    if (cpus.empty())
        std::printf("fewer than %d cores allowed: not pinned\n", cores);
    // The app's files go to a home of the bench's own; sound to a device that plays nowhere.
    auto home = fs::temp_directory_path() / ("kickmora-bench-video-home-" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("KICKMORA_HOME", home.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KICKMORA_LOG", "error", 0);

    std::vector<Case> cases;
    for (auto& device : devices)
        for (auto& mode : modes)
            for (auto* size : sizes)
                cases.push_back({ device, mode, size });
    const int frames = seconds * kFramesPerSecond;
    std::printf("bench_video_playback: %d runs, %d s clips (%d frames), cores %s; load before %s\n", runs, seconds, frames,
        cpus.empty() ? "all" : cpus.c_str(), bench::loadAverage().c_str());
    std::map<size_t, std::vector<Report>> results;
    int failedRuns = 0;
    for (int run = 0; run < runs; ++run) {
        for (size_t index = 0; index < cases.size(); ++index) {
            const auto& one = cases[index];
            auto report = home / ("report-" + std::to_string(index) + ".txt");
            fs::remove(report);
            std::vector<std::string> command { bench::selfPath(), "--child", clips[one.size].string(), "--device",
                one.device, "--mode", one.mode, "--frames", std::to_string(frames), "--report", report.string() };
            if (hasFlag(argc, argv, "--verbose"))
                command.push_back("--verbose");
            if (hasFlag(argc, argv, "--check"))
                command.push_back("--check");
            auto got = bench::runProcess(command, cpus) >= 0 ? readReport(report) : std::nullopt;
            if (!got) {
                std::fprintf(stderr, "bench_video_playback: %s %s %s run %d failed\n", one.device.c_str(),
                    one.mode.c_str(), one.size->name, run + 1);
                ++failedRuns;
                continue;
            }
            results[index].push_back(*got);
        }
    }
    std::printf("load after %s\n\n", bench::loadAverage().c_str());
    std::printf("%-6s %-9s %-6s %-16s %-16s %-14s %-16s %-8s %s\n", "device", "mode", "size", "frames shown",
        "worst turn ms", "turns >16 ms", "opening ms", "draw ms", "processor ms: worst turn, opening, ready");
    int missed = 0;
    for (size_t index = 0; index < cases.size(); ++index) {
        const auto& one = cases[index];
        const auto& reports = results[index];
        if (reports.empty())
            continue;
        auto field = [&](const char* name) {
            std::vector<double> values;
            for (const auto& report : reports)
                values.push_back(report.at(name));
            return values;
        };
        auto shown = field("shown"), worst = field("worst"), slow = field("slow"), opening = field("opening"),
             draw = field("medianDraw"), turns = field("turns"), worstProcessor = field("worstProcessor"),
             openingProcessor = field("openingProcessor"), readyProcessor = field("readyProcessor");
        char shownText[32], worstText[32], slowText[32], openingText[32];
        std::snprintf(shownText, sizeof shownText, "%.0f/%d (%.0f)", median(shown), frames,
            *std::min_element(shown.begin(), shown.end()));
        std::snprintf(worstText, sizeof worstText, "%.1f (%.1f)", median(worst),
            *std::max_element(worst.begin(), worst.end()));
        std::snprintf(slowText, sizeof slowText, "%.0f/%.0f (%.0f)", median(slow), median(turns),
            *std::max_element(slow.begin(), slow.end()));
        std::snprintf(openingText, sizeof openingText, "%.1f (%.1f)", median(opening),
            *std::max_element(opening.begin(), opening.end()));
        std::printf("%-6s %-9s %-6s %-16s %-16s %-14s %-16s %-8.1f %.1f, %.1f, %.1f\n", one.device.c_str(),
            one.mode.c_str(), one.size->name, shownText, worstText, slowText, openingText, median(draw),
            median(worstProcessor), median(openingProcessor), median(readyProcessor));
        std::vector<std::string> misses;
        if (median(shown) < frames)
            misses.push_back("frames not shown");
        if (median(worst) > kGoalMilliseconds)
            misses.push_back("a turn over 16 ms");
        if (median(opening) >= kGoalMilliseconds)
            misses.push_back("the opening turn not under 16 ms");
        for (const auto& report : reports)
            if (report.at("mismatched") > 0) {
                misses.push_back(std::to_string(int(report.at("mismatched"))) + " frames not as a whole drawing");
                break;
            }
        for (const auto& report : reports)
            if (report.at("outOfOrder") > 0 || !report.at("ended")) {
                misses.push_back(report.at("ended") ? "pictures out of order" : "the clip never ended");
                break;
            }
        if (!misses.empty()) {
            ++missed;
            std::string text;
            for (const auto& miss : misses)
                text += (text.empty() ? "" : ", ") + miss;
            std::printf("       ^ goal missed: %s\n", text.c_str());
        }
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return missed == 0 && failedRuns == 0 ? 0 : 1;
}
