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
// With `cpus` ("2,3") the command is held to those processors.
double runProcess(const std::vector<std::string>& argv, const std::string& cpus = {});
// What the last command runProcess ran on this thread used: its own peak
// resident memory in MiB (started through a small launcher, so the bench's
// memory is not counted in it) and its processor time (user and system).
struct Usage {
    double peakMiB = 0;
    double cpuSeconds = 0;
};
Usage lastUsage();
// The bench's own executable, to run its child side.
std::string selfPath();
// The first line of /proc/loadavg.
std::string loadAverage();
// Pairs to run (KICKMORA_BENCH_RUNS, default `fallback`).
int pairCount(int fallback);

// The core counts a bench runs its sides on: `--cores 1,2` among the
// arguments, else 1, 2 and 4.
std::vector<int> coreCounts(int argc, char** argv);
// The first `count` processors this process may use, as taskset lists them
// ("2,3"); empty when fewer are allowed.
std::string cpuList(int count);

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

// One side of a paired task: it runs (returning seconds, negative on
// failure) and its output is then checked (empty when good).
struct Side {
    std::function<double()> run;
    std::function<std::string()> check;
};

// What a task must meet beyond a correct output; 0 leaves a goal out.
struct Goals {
    double memory = 0; // kit's peak at most this many times the anchor's
    double ratio = 0;  // kit's median time at most this many times the anchor's
};

struct PairedTask {
    std::string job;
    int cores = 0;
    std::string anchor = "ffmpeg"; // what kit is timed against
    int pairs = 5;
    Side kit;
    Side tool;
    // Runs once after the last pair on both sides' outputs: the content
    // check (see ContentCheck.h); a fault fails the task.
    std::function<ContentReport()> compare;
    Goals goals;
};

// Runs the task's two sides `pairs` times, the order alternating, checking
// after every run; prints one line with the median times, the median
// kit/anchor ratio with its spread, each side's median peak memory and
// processor time, the content figures and the load, and keeps a row for
// printTable(). False (the reason printed) when a run, a check or a goal
// failed. With KICKMORA_BENCH_ONLY set, only jobs whose name holds that
// text run.
bool comparePaired(const PairedTask&);

// Every task's row so far, as one table.
void printTable();

} // namespace bench
