/*
 * Times two ways of doing one job as child processes, checks what each leaves behind and reports
 * the medians. comparePaired drives a task: it calls each side's run and check in alternating
 * order, collects times and usage, then prints a line and stores a row that printTable later
 * lists. A side is expected to start its command through runProcess on the same thread, because
 * the usage figures come back through a thread-local rather than the return value. probe and check
 * read a media file back by decoding it, so the counts come from decoded data and not from header
 * fields.
 */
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
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

// POSIX leaves this declaration to the program; posix_spawnp needs it to hand the child the
// bench's own environment.
extern char** environ;

namespace bench {

namespace {
// Holds one result per thread and is overwritten by the next runProcess, so it has to be read
// before another command starts.
thread_local Usage g_lastUsage;
}

Usage lastUsage() { return g_lastUsage; }

double runProcess(const std::vector<std::string>& argv, const std::string& cpus)
{
    // The launcher starts the command and writes its peak and processor time here.
    static std::atomic<int> runs {0};
    // The process id keeps two benches apart and the counter keeps calls within one bench apart,
    // also when they come from several threads.
    const std::filesystem::path usageFile = std::filesystem::temp_directory_path()
        / ("kickmora-bench-usage-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    // For argv {"tool", "x"} and cpus "2,3" the full command becomes: launcher, usage file,
    // --cpus, 2,3, --, tool, x.
    std::vector<std::string> command {BENCH_PEAK_LAUNCHER, usageFile.string()};
    if (!cpus.empty())
        command.insert(command.end(), {"--cpus", cpus});
    command.push_back("--");
    command.insert(command.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    // The pointers borrow from the strings in command, so command must not change or go away until
    // the spawn is done. The null added afterwards ends the list, as the spawn call requires.
    for (const auto& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Cleared first, so a run that never starts or writes no figures reports zeros instead of the
    // previous command's usage.
    g_lastUsage = {};
    auto start = std::chrono::steady_clock::now();
    // What the sides print is not the bench's report; their errors still show.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The error number is the return value, not errno. A zero only says that the launcher started;
    // how the run ended is known after waitpid.
    int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        std::cerr << "cannot start " << argv[0] << "\n";
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    {
        // Read only after the wait, when the launcher has finished writing. All five numbers must
        // parse or the usage stays zero. For example "204800 1 500000 0 250000" gives 200 MiB and
        // 1.75 s. The block closes the stream before the file is removed.
        std::ifstream figures(usageFile);
        long peakKiB = 0, userSeconds = 0, userMicros = 0, systemSeconds = 0, systemMicros = 0;
        if (figures >> peakKiB >> userSeconds >> userMicros >> systemSeconds >> systemMicros)
            g_lastUsage = {peakKiB / 1024.0, userSeconds + systemSeconds + (userMicros + systemMicros) / 1e6};
    }
    std::error_code ignored;
    std::filesystem::remove(usageFile, ignored);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit code, so WIFEXITED is tested before WEXITSTATUS is
    // looked at.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << argv[0] << " failed (status " << status << ")\n";
        return -1;
    }
    return seconds;
}

std::string selfPath()
{
    std::error_code error;
    // With the error_code overload a failed read gives an empty string instead of an exception.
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
    // atoi turns text without a leading number into 0, so an unset, zero, negative or non-numeric
    // value ends in the fallback.
    int runs = value ? std::atoi(value) : 0;
    return runs > 0 ? runs : fallback;
}

std::vector<int> coreCounts(int argc, char** argv)
{
    // Stopping one short of the end means a trailing --cores with no value is ignored. The first
    // --cores that has a value wins, and items that are not positive are dropped: "1,x,4" gives 1
    // and 4. If nothing is left the result is empty, not the default.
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
    return {1, 2, 4};
}

std::string cpuList(int count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return {};
    std::string list;
    int taken = 0;
    // Walks the allowed processors in ascending order: with 2, 3 and 5 allowed, a count of 2 gives
    // "2,3" and a count of 4 gives an empty string. runProcess takes an empty string as no limit.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (!CPU_ISSET(cpu, &set))
            continue;
        list += (list.empty() ? "" : ",") + std::to_string(cpu);
        ++taken;
    }
    return taken == count ? list : std::string();
}

Probe probe(const std::filesystem::path& path)
{
    Probe result;
    std::error_code error;
    // A missing path or a directory returns here with readable false; the error_code keeps the
    // test from throwing.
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
        // The loop ends both at the end of the track and on a decoding error, which is why the
        // reader's status is looked at afterwards.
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
    // Set only once both kinds of track have been read through, so a result from an early return
    // may hold partial counts but stays unreadable.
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
    // A negative expected count switches that comparison off, while readability, track counts and
    // duration are always compared.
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

// Sorts its own copy, so the caller's order survives. An even count averages the middle two: 1, 2,
// 4, 9 gives 3. At least one value is required.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

namespace {

struct Row {
    std::string job, anchor, ratio, memory, load, check;
    int cores = 0;
    double kit = 0, tool = 0, kitCpu = 0, toolCpu = 0;
};

std::vector<Row>& rows()
{
    static std::vector<Row> table;
    return table;
}

std::string formatted(const char* format, double a, double b = 0, double c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

bool comparePaired(const PairedTask& task)
{
    const std::string name = task.job + ", " + std::to_string(task.cores) + (task.cores == 1 ? " core" : " cores");
    const char* only = std::getenv("KICKMORA_BENCH_ONLY");
    // A job filtered out counts as a success and leaves no row in the table.
    if (only && task.job.find(only) == std::string::npos)
        return true;
    // Four characters hold the one-minute figure: "0.52 0.58" gives "0.52", and a load of 12.34 is
    // cut to "12.3".
    const std::string loadBefore = loadAverage().substr(0, 4);
    std::vector<double> kitTimes, toolTimes, ratios, kitMemory, toolMemory, kitCpu, toolCpu;
    for (int pair = 0; pair < task.pairs; ++pair) {
        double kitSeconds = 0, toolSeconds = 0;
        // The order alternates so neither side always runs on a warmer cache.
        for (int side = 0; side < 2; ++side) {
            // Even pairs run kit first and odd pairs run the other side first.
            bool kitSide = (side == 0) == (pair % 2 == 0);
            const Side& run = kitSide ? task.kit : task.tool;
            double seconds = run.run();
            // Taken before the check, since a check that starts a command through runProcess would
            // overwrite it.
            const Usage usage = lastUsage();
            std::string fault = seconds < 0 ? std::string("the run failed") : run.check();
            if (!fault.empty()) {
                std::cerr << name << ": " << (kitSide ? "kit" : task.anchor) << ": " << fault << "\n";
                return false;
            }
            (kitSide ? kitSeconds : toolSeconds) = seconds;
            (kitSide ? kitMemory : toolMemory).push_back(usage.peakMiB);
            (kitSide ? kitCpu : toolCpu).push_back(usage.cpuSeconds);
        }
        kitTimes.push_back(kitSeconds);
        toolTimes.push_back(toolSeconds);
        ratios.push_back(kitSeconds / toolSeconds);
    }
    const std::string loadAfter = loadAverage().substr(0, 4);
    ContentReport content;
    if (task.compare)
        content = task.compare();
    // These iterators point into ratios, which must stay unchanged until both are printed.
    auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    Row row;
    row.job = task.job;
    row.anchor = task.anchor;
    row.cores = task.cores;
    row.kit = median(kitTimes);
    row.tool = median(toolTimes);
    row.kitCpu = median(kitCpu);
    row.toolCpu = median(toolCpu);
    // The ratio is the median of the per-pair ratios, not the quotient of the two medians. Kit
    // times 1, 2, 9 against 1, 4, 3 give ratios 1, 0.5 and 3, so 1, where the medians would give
    // 0.67.
    const double ratio = median(ratios), kitPeak = median(kitMemory), toolPeak = median(toolMemory);
    row.ratio = formatted("%.2f (%.2f-%.2f)", ratio, *low, *high);
    row.memory = formatted("%.0f / %.0f MiB (%.2fx)", kitPeak, toolPeak, kitPeak / toolPeak);
    row.load = loadBefore + "-" + loadAfter;
    row.check = !content.fault.empty() ? "DIFFERS: " + content.fault
        : content.brief.empty()        ? std::string("files checked")
                                       : content.brief;
    std::printf("%s: kit %.3f s, %s %.3f s, ratio %s over %d pairs; cpu kit %.2f s, %s %.2f s; peak memory %s; "
                "load %s%s%s\n",
        name.c_str(), row.kit, task.anchor.c_str(), row.tool, row.ratio.c_str(), task.pairs, row.kitCpu,
        task.anchor.c_str(), row.toolCpu, row.memory.c_str(), row.load.c_str(), content.summary.empty() ? "" : "; ",
        content.summary.c_str());
    std::fflush(stdout);
    // Stored before the fault and the goals are judged, so a task that misses them still appears
    // in the table; one whose run or check failed returned earlier and does not.
    rows().push_back(row);
    bool good = true;
    if (!content.fault.empty()) {
        std::cerr << name << ": kit's output differs from " << task.anchor << "'s: " << content.fault << "\n";
        good = false;
    }
    // Meeting the limit exactly passes: with a goal of 1.5 and an anchor peak of 200 MiB, 300 MiB
    // is accepted and 301 is not.
    if (task.goals.memory > 0 && kitPeak > task.goals.memory * toolPeak) {
        std::cerr << name << ": kit's peak memory is over " << task.goals.memory << " times " << task.anchor << "'s\n";
        good = false;
    }
    if (task.goals.ratio > 0 && ratio > task.goals.ratio) {
        std::cerr << name << ": kit takes " << ratio << " times " << task.anchor << "'s time, over its goal of "
                  << task.goals.ratio << "\n";
        good = false;
    }
    return good;
}

void printTable()
{
    if (rows().empty())
        return;
    std::printf("\n| job | anchor | cores | anchor s | kit s | ratio (spread) | cpu anchor / kit s | memory kit / anchor | "
                "load | output check |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows())
        std::printf("| %s | %s | %d | %.3f | %.3f | %s | %.2f / %.2f | %s | %s | %s |\n", row.job.c_str(),
            row.anchor.c_str(), row.cores, row.tool, row.kit, row.ratio.c_str(), row.toolCpu, row.kitCpu,
            row.memory.c_str(), row.load.c_str(), row.check.c_str());
    std::fflush(stdout);
}

} // namespace bench
