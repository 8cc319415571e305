#include "BenchSupport.h"

#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

extern char** environ;

namespace bench {

namespace {
thread_local double g_lastPeakMemory = 0;
}

double lastPeakMemory() { return g_lastPeakMemory; }

double runProcess(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    // What the sides print is not the bench's report; their errors still show.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        std::cerr << "cannot start " << argv[0] << "\n";
        return -1;
    }
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return -1;
    g_lastPeakMemory = usage.ru_maxrss / 1024.0; // KiB on Linux
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << argv[0] << " failed (status " << status << ")\n";
        return -1;
    }
    return seconds;
}

std::string selfPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

int pairCount(int fallback)
{
    const char* value = std::getenv("KICKMORA_BENCH_RUNS");
    int runs = value ? std::atoi(value) : 0;
    return runs > 0 ? runs : fallback;
}

std::vector<int> coreCounts(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "--cores")
            continue;
        std::vector<int> counts;
        std::stringstream list(argv[i + 1]);
        std::string item;
        while (std::getline(list, item, ','))
            if (int count = std::atoi(item.c_str()); count > 0)
                counts.push_back(count);
        return counts;
    }
    return {2, 4};
}

std::string cpuList(int count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return {};
    std::string list;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (!CPU_ISSET(cpu, &set))
            continue;
        list += (list.empty() ? "" : ",") + std::to_string(cpu);
        ++taken;
    }
    return taken == count ? list : std::string();
}

std::vector<std::string> pinnedTo(const std::string& cpus, std::vector<std::string> argv)
{
    if (!cpus.empty())
        argv.insert(argv.begin(), {"taskset", "-c", cpus});
    return argv;
}

Probe probe(const std::filesystem::path& path)
{
    Probe result;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return result;
    auto asset = kit::Asset::make(path.string());
    auto videos = asset->tracks(kit::MediaType::Video);
    auto audios = asset->tracks(kit::MediaType::Audio);
    result.videoTracks = static_cast<int>(videos.size());
    result.audioTracks = static_cast<int>(audios.size());
    result.duration = asset->duration().isNumeric() ? asset->duration().seconds() : 0;
    if (!videos.empty()) {
        auto reader = kit::AssetReader::make(asset);
        auto output = kit::VideoFrameOutput::make(videos.front());
        reader->addOutput(output);
        if (!reader->startReading())
            return result;
        while (output->next())
            ++result.videoFrames;
        if (reader->status() == kit::AssetReader::Status::Failed)
            return result;
    }
    if (!audios.empty()) {
        result.sampleRate = audios.front().sampleRate;
        result.channels = audios.front().channels;
        auto reader = kit::AssetReader::make(asset);
        auto output = kit::AudioSampleOutput::make(audios.front());
        reader->addOutput(output);
        if (!reader->startReading())
            return result;
        while (auto buffer = output->next(65536))
            result.audioSamples += buffer->frames();
        if (reader->status() == kit::AssetReader::Status::Failed)
            return result;
    }
    result.readable = true;
    return result;
}

std::string describe(const Probe& probe)
{
    std::ostringstream text;
    text << (probe.readable ? "" : "unreadable, ") << probe.videoTracks << " video / " << probe.audioTracks
         << " audio tracks, " << probe.duration << " s, " << probe.videoFrames << " frames, " << probe.audioSamples
         << " samples";
    return text.str();
}

std::string check(const std::filesystem::path& path, const Expectation& expected)
{
    Probe found = probe(path);
    bool good = found.readable && found.videoTracks == expected.videoTracks && found.audioTracks == expected.audioTracks
        && std::fabs(found.duration - expected.duration) <= expected.durationTolerance
        && (expected.videoFrames < 0 || found.videoFrames == expected.videoFrames)
        && (expected.audioSamples < 0 || found.audioSamples == expected.audioSamples);
    if (good)
        return {};
    std::ostringstream text;
    text << path.filename().string() << ": " << describe(found) << "; expected " << expected.videoTracks << " video / "
         << expected.audioTracks << " audio tracks, " << expected.duration << " s";
    if (expected.videoFrames >= 0)
        text << ", " << expected.videoFrames << " frames";
    if (expected.audioSamples >= 0)
        text << ", " << expected.audioSamples << " samples";
    return text.str();
}

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

bool comparePaired(const std::string& task, int pairs, const std::function<double()>& kit,
    const std::function<std::string()>& checkKit, const std::function<double()>& tool,
    const std::function<std::string()>& checkTool, const std::function<ContentReport()>& compare, double memoryLimit)
{
    const char* only = std::getenv("KICKMORA_BENCH_ONLY");
    if (only && task.find(only) == std::string::npos)
        return true;
    std::vector<double> kitTimes, toolTimes, ratios, kitMemory, toolMemory;
    for (int pair = 0; pair < pairs; ++pair) {
        double kitSeconds = 0, toolSeconds = 0;
        // The order alternates so neither side always runs on a warmer cache.
        for (int side = 0; side < 2; ++side) {
            bool kitSide = (side == 0) == (pair % 2 == 0);
            double seconds = kitSide ? kit() : tool();
            std::string fault = seconds < 0 ? std::string("the run failed") : kitSide ? checkKit() : checkTool();
            if (!fault.empty()) {
                std::cerr << task << ": " << (kitSide ? "kit" : "ffmpeg") << ": " << fault << "\n";
                return false;
            }
            (kitSide ? kitSeconds : toolSeconds) = seconds;
            (kitSide ? kitMemory : toolMemory).push_back(lastPeakMemory());
        }
        kitTimes.push_back(kitSeconds);
        toolTimes.push_back(toolSeconds);
        ratios.push_back(kitSeconds / toolSeconds);
    }
    std::string content;
    if (compare) {
        ContentReport report = compare();
        if (!report.fault.empty()) {
            std::cerr << task << ": kit's output differs from ffmpeg's: " << report.fault << "\n";
            return false;
        }
        content = "; " + report.summary;
    }
    auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    const double kitPeak = median(kitMemory), toolPeak = median(toolMemory);
    std::printf("%-44s kit %6.3f s  ffmpeg %6.3f s  ratio %.2f (%.2f-%.2f, %d pairs)%s; peak memory kit %.0f MiB, "
                "ffmpeg %.0f MiB (%.2fx); load %s\n",
        task.c_str(), median(kitTimes), median(toolTimes), median(ratios), *low, *high, pairs, content.c_str(), kitPeak,
        toolPeak, kitPeak / toolPeak, loadAverage().substr(0, 14).c_str());
    std::fflush(stdout);
    if (memoryLimit > 0 && kitPeak > memoryLimit * toolPeak) {
        std::cerr << task << ": kit's peak memory is over " << memoryLimit << " times ffmpeg's\n";
        return false;
    }
    return true;
}

} // namespace bench
