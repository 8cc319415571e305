// Helpers for benches that time the app's code against a command-line tool
// doing the same work. Both sides run as child processes of the bench, so
// each pays its own process start; runs are paired (the order alternates)
// and reported as medians with the spread of the per-pair ratios. Every
// output is read back and checked; a failed run or a wrong output ends the
// bench with an error instead of a time.
#pragma once

#include "ContentCheck.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Seconds the command took, or a negative number when it could not start
// or exited with a failure (its stdout is dropped, its stderr passed through).
double runProcess(const std::vector<std::string>& argv);
// The peak resident memory, in MiB, of the last command runProcess ran on this thread.
double lastPeakMemory();
// The bench's own executable, to run its child side.
std::string selfPath();
// The first line of /proc/loadavg.
std::string loadAverage();
// Pairs to run (KICKMORA_BENCH_RUNS, default `fallback`).
int pairCount(int fallback);

// The core counts a bench runs its sides on: `--cores 2,4` among the
// arguments, else 2 and 4.
std::vector<int> coreCounts(int argc, char** argv);
// The first `count` processors this process may use, as taskset lists them
// ("2,3"); empty when fewer are allowed.
std::string cpuList(int count);
// `argv` held to `cpus` (through taskset), so both sides of a pair run on the same cores.
std::vector<std::string> pinnedTo(const std::string& cpus, std::vector<std::string> argv);

// What a media file holds, read back through kit.
struct Probe {
    bool readable = false;
    int videoTracks = 0;
    int audioTracks = 0;
    double duration = 0;       // seconds, the file's
    int64_t videoFrames = 0;   // decoded
    int64_t audioSamples = 0;  // decoded frames of the first audio track
    int sampleRate = 0;
    int channels = 0;
};
Probe probe(const std::filesystem::path&);
std::string describe(const Probe&);

struct Expectation {
    int videoTracks = 0;
    int audioTracks = 0;
    double duration = 0;
    double durationTolerance = 0.05;
    int64_t videoFrames = -1;   // -1: not checked
    int64_t audioSamples = -1;  // -1: not checked
};
// Empty when the file meets the expectation, otherwise what is wrong.
std::string check(const std::filesystem::path&, const Expectation&);

// Runs `kit` and `tool` (each returns seconds, negative on failure) `pairs`
// times, checking after every run; prints one line per task. False (with
// the reason printed) when a run or a check failed. With KICKMORA_BENCH_ONLY
// set, only tasks whose name holds that text run.
// `compare`, when given, runs once after the last pair on both sides'
// outputs: the content check (see ContentCheck.h); a fault fails the task,
// the summary goes on its line. Each side's peak memory (median over its
// runs) is reported too; with `memoryLimit` above 0, a kit side that takes
// more than that many times the tool's fails the task.
bool comparePaired(const std::string& task, int pairs, const std::function<double()>& kit,
    const std::function<std::string()>& checkKit, const std::function<double()>& tool,
    const std::function<std::string()>& checkTool, const std::function<ContentReport()>& compare = nullptr,
    double memoryLimit = 0);

} // namespace bench
