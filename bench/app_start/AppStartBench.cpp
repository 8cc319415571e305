// Cold start of the app: from process start to the tab bar built and drawn
// once, headless, with the built-in manifest. Each run starts the kickmora
// program with a screenshot asked for right after the launch, so the time
// covers the launch, the settings, the tab build and one full render (plus
// writing the PNG). Reports the median and worst time and the peak memory.
// A program to run by hand, not a test:
//   bench_app_start [runs] [--device phone|notch|pad]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

Run startOnce(const std::string& program, const std::string& screenshot, const std::string& device)
{
    std::vector<std::string> arguments { program, "--screenshot", screenshot, "--after", "0", "--device", device };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    Run run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(screenshot);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 15;
    std::string device = "phone";
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--device" && index + 1 < argc)
            device = argv[++index];
        else
            runs = std::max(1, std::atoi(argument.c_str()));
    }
    auto screenshot = (std::filesystem::temp_directory_path() / ("app-start-" + std::to_string(getpid()) + ".png")).string();

    std::vector<double> times;
    long peak = 0;
    // One warm-up run so the file cache holds the program and its fonts.
    startOnce(KICKMORA_PROGRAM, screenshot, device);
    for (int index = 0; index < runs; ++index) {
        std::filesystem::remove(screenshot);
        auto run = startOnce(KICKMORA_PROGRAM, screenshot, device);
        if (!run.ok) {
            std::fprintf(stderr, "bench_app_start: run %d failed\n", index + 1);
            return 1;
        }
        times.push_back(run.seconds);
        peak = std::max(peak, run.peakKilobytes);
    }
    std::filesystem::remove(screenshot);
    std::sort(times.begin(), times.end());
    std::printf("app start to tab bar drawn (%s, %d runs): median %.1f ms, best %.1f ms, worst %.1f ms, peak memory %.1f MB\n",
        device.c_str(), runs, times[times.size() / 2] * 1000, times.front() * 1000, times.back() * 1000, peak / 1024.0);
    return 0;
}
