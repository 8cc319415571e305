// Cold start of the app: from process start to the first screen built and drawn
// once, headless, with the built-in manifest, on each device profile.
//
// Each run starts the kickmora program asking for a screenshot right after
// the launch and gives it a pipe in KICKMORA_START_MARKS: the program writes
// its monotonic time and peak memory there when the first frame is drawn and
// again when the PNG is written. The start time runs from just before the
// spawn to the "drawn" mark, so it covers loading the libraries, the launch,
// the settings, the tab build and one full render; the PNG encode is
// reported apart. A run fails the bench when the program fails, a mark is
// missing, or the picture is not the first screen with its content (see
// checkPicture). The runs share a home of their own (KICKMORA_HOME, unless
// given), made by one warm-up launch per program.
//
// A program to run by hand, not a test:
//   bench_app_start [runs] [--device phone|notch|pad]   (all three by default)
#include "kit/image/ImageIO.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int marksDescriptor = 3;

struct Mark {
    long long nanoseconds = 0;
    long peakKilobytes = 0;
    long long cpuMicroseconds = 0;
};

struct Run {
    double startMilliseconds = 0; // spawn → first frame drawn
    double startCPUMilliseconds = 0; // CPU time the program spent until then (less hit by a busy machine)
    double encodeMilliseconds = 0; // drawn → PNG written
    double drawnPeakMegabytes = 0; // peak memory when the frame was drawn
    double processPeakMegabytes = 0; // peak memory of the whole run, encode included
    std::string failure;
};

long long monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

kit::DeviceProfile profileFor(const std::string& device)
{
    if (device == "notch")
        return kit::DeviceProfile::notchPhone();
    if (device == "pad")
        return kit::DeviceProfile::pad();
    return kit::DeviceProfile::phone();
}

// The picture must read back at the device's pixel size and show the first
// screen with its content: the tab bar with Home chosen (the chosen tint in
// the first of the five slots and in no other), the navigation bar's title,
// and the home feed beneath it (at least five lines of text between the
// navigation bar and the tab bar, as the sample world's feed shows). A
// screen with only the bars drawn, or a feed still empty, fails.
std::string checkPicture(const std::filesystem::path& path, const kit::DeviceProfile& profile)
{
    auto image = kit::loadImageFile(path);
    if (!image)
        return "the screenshot does not read back";
    int width = static_cast<int>(profile.size.width * profile.scale);
    int height = static_cast<int>(profile.size.height * profile.scale);
    if (image->pixelWidth() != width || image->pixelHeight() != height)
        return "the screenshot is " + std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight())
            + ", not " + std::to_string(width) + "x" + std::to_string(height);
    auto rgb = [&](int x, int y) {
        uint32_t pixel;
        std::memcpy(&pixel, image->data() + static_cast<size_t>(y) * image->stride() + static_cast<size_t>(x) * 4, 4);
        return std::array<int, 3> { int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff) };
    };
    // The chosen tab's green, and text's near white.
    auto chosen = [](const std::array<int, 3>& c) { return c[1] > 150 && c[1] > c[0] + 60 && c[1] > c[2] + 40; };
    auto text = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    const double scale = profile.scale;
    const int tabTop = height - static_cast<int>((49 + profile.safeAreaInsets.bottom) * scale);
    const int navigationBottom = static_cast<int>((profile.safeAreaInsets.top + 44) * scale);

    std::vector<int> chosenInSlot(5, 0);
    for (int y = tabTop; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            chosenInSlot[std::min(4, x * 5 / width)] += chosen(rgb(x, y));
    if (chosenInSlot[0] == 0)
        return "the tab bar does not show Home chosen";
    for (int slot = 1; slot < 5; ++slot)
        if (chosenInSlot[slot] > 0)
            return "the tab bar shows another tab chosen";

    int titlePixels = 0;
    for (int y = static_cast<int>(profile.safeAreaInsets.top * scale); y < navigationBottom; y += 2)
        for (int x = 0; x < width / 2; x += 2)
            titlePixels += text(rgb(x, y));
    if (titlePixels < 20)
        return "the navigation bar has no title";

    // Lines of text: runs of rows holding text pixels, with rows without between.
    int lines = 0;
    bool inLine = false;
    for (int y = navigationBottom; y < tabTop; ++y) {
        bool any = false;
        for (int x = 0; x < width && !any; x += 2)
            any = text(rgb(x, y));
        lines += any && !inLine;
        inLine = any;
    }
    if (lines < 5)
        return "the home feed shows " + std::to_string(lines) + " lines of text, not its rows";
    return {};
}

std::map<std::string, Mark> readMarks(int descriptor)
{
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    std::map<std::string, Mark> marks;
    std::istringstream lines(text);
    std::string name;
    Mark mark;
    while (lines >> name >> mark.nanoseconds >> mark.peakKilobytes >> mark.cpuMicroseconds)
        marks[name] = mark;
    return marks;
}

Run startOnce(const std::string& program, const std::filesystem::path& screenshot, const std::string& device)
{
    Run run;
    std::vector<std::string> arguments { program, "--screenshot", screenshot.string(), "--after", "0", "--device", device };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment { "KICKMORA_START_MARKS=" + std::to_string(marksDescriptor) };
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "KICKMORA_START_MARKS=", 21) != 0)
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.failure = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], marksDescriptor);

    long long spawned = monotonicNanoseconds();
    pid_t child = 0;
    int spawnError = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawnError != 0) {
        close(pipeEnds[0]);
        run.failure = std::string("cannot start the program: ") + std::strerror(spawnError);
        return run;
    }
    auto marks = readMarks(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.failure = "the program failed";
    else if (!marks.contains("drawn") || !marks.contains("written"))
        run.failure = "the program did not report its first frame";
    else
        run.failure = checkPicture(screenshot, profileFor(device));
    if (!run.failure.empty())
        return run;
    run.startMilliseconds = (marks["drawn"].nanoseconds - spawned) / 1e6;
    run.startCPUMilliseconds = marks["drawn"].cpuMicroseconds / 1e3;
    run.encodeMilliseconds = (marks["written"].nanoseconds - marks["drawn"].nanoseconds) / 1e6;
    run.drawnPeakMegabytes = marks["drawn"].peakKilobytes / 1024.0;
    run.processPeakMegabytes = usage.ru_maxrss / 1024.0;
    return run;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return { values[values.size() / 2], values.front(), values.back() };
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0;
    file >> one >> five;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f / %.2f", one, five);
    return text;
}

} // namespace

// Usage: bench_app_start [runs] [--device phone|notch|pad] [--program PATH]...
// Given several programs (say before and after a change), their runs take
// turns, each round starting one program later, so neither a change in the
// machine's load nor going first or last in a round falls on one of them.
int main(int argc, char** argv)
{
    int runs = 15;
    std::vector<std::string> devices { "phone", "notch", "pad" };
    std::vector<std::string> programs;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--device" && index + 1 < argc)
            devices = { argv[++index] };
        else if (argument == "--program" && index + 1 < argc)
            programs.push_back(argv[++index]);
        else
            runs = std::max(1, std::atoi(argument.c_str()));
    }
    if (programs.empty())
        programs.push_back(KICKMORA_PROGRAM);
    auto screenshot = std::filesystem::temp_directory_path() / ("app-start-" + std::to_string(getpid()) + ".png");
    // The app opens on the tab it was left on, with the files its user made:
    // a home of the bench's own, set up by the warm-up runs, so every run is
    // a returning user's start on Home, whatever the machine's user did last.
    std::filesystem::path home;
    if (const char* given = std::getenv("KICKMORA_HOME"); !given || !*given) {
        home = std::filesystem::temp_directory_path() / ("app-start-home-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("KICKMORA_HOME", home.c_str(), 1);
    }

    struct Figures {
        std::vector<double> start, cpu, encode, drawnPeak, processPeak;
        bool failed = false;
    };
    int failed = 0;
    for (auto& device : devices) {
        std::string loadBefore = loadAverage();
        // One warm-up run each so the file cache holds the programs, their libraries and fonts.
        for (auto& program : programs)
            startOnce(program, screenshot, device);
        std::vector<Figures> figures(programs.size());
        for (int index = 0; index < runs; ++index) {
            for (size_t turn = 0; turn < programs.size(); ++turn) {
                const size_t which = (turn + static_cast<size_t>(index)) % programs.size();
                auto& f = figures[which];
                if (f.failed)
                    continue;
                std::filesystem::remove(screenshot);
                auto run = startOnce(programs[which], screenshot, device);
                if (!run.failure.empty()) {
                    std::fprintf(stderr, "bench_app_start: %s %s run %d: %s\n", programs[which].c_str(), device.c_str(), index + 1,
                        run.failure.c_str());
                    ++failed;
                    f.failed = true;
                    continue;
                }
                f.start.push_back(run.startMilliseconds);
                f.cpu.push_back(run.startCPUMilliseconds);
                f.encode.push_back(run.encodeMilliseconds);
                f.drawnPeak.push_back(run.drawnPeakMegabytes);
                f.processPeak.push_back(run.processPeakMegabytes);
            }
        }
        std::filesystem::remove(screenshot);
        for (size_t which = 0; which < programs.size(); ++which) {
            auto& f = figures[which];
            if (f.failed)
                continue;
            auto s = spreadOf(f.start), c = spreadOf(f.cpu), e = spreadOf(f.encode), m = spreadOf(f.drawnPeak), p = spreadOf(f.processPeak);
            std::string label = programs.size() > 1 ? programs[which] + ", " : std::string();
            std::printf("app start to the first screen drawn (%s%s, %d runs, load %s): median %.1f ms (%.1f–%.1f), "
                        "CPU %.1f ms (%.1f–%.1f), peak memory %.1f MB (%.1f–%.1f); PNG encode apart %.1f ms (%.1f–%.1f), whole run peak %.1f MB\n",
                label.c_str(), device.c_str(), runs, loadBefore.c_str(), s.median, s.low, s.high, c.median, c.low, c.high, m.median, m.low,
                m.high, e.median, e.low, e.high, p.high);
        }
    }
    if (!home.empty())
        std::filesystem::remove_all(home);
    return failed == 0 ? 0 : 1;
}
