// Times the media toolkit's trim and join (MediaHelper, as the trim editor
// and the joiner call them) against the ffmpeg command line making the same
// files: a 3-minute M4A of music trimmed to 160 s, and three 60-second
// tracks joined, on the first 1, 2 and 4 processors this process may use
// (or the counts given as `--cores 1,2`), both sides held to the same ones.
// Both sides run as child processes (the toolkit side is this program run
// with --kit), each started by a small launcher that reports its own peak
// memory and processor time; every output is read back and checked, the
// two sides' sound compared window by window against the source with the
// starts and seams named (see ContentCheck.h), and each task prints the
// median times and the median toolkit/ffmpeg ratio with its spread (below 1
// is faster), both sides' memory and processor time; a table closes the
// run. A task fails when the toolkit's peak memory is over twice ffmpeg's
// or it is slower than ffmpeg. Exits non-zero when anything failed.
#include "BenchSupport.h"
#include "FfmpegCommands.h"
#include "Fixtures.h"

#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/media/MediaAccess.h"

#include <unistd.h>

#include <cstring>
#include <future>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
// Kit's peak memory at most this many times ffmpeg's, its time at most ffmpeg's.
constexpr double kMemoryLimit = 2.0;
constexpr double kSlowestRatio = 1.0;

int runKitSide(const std::string& task, const fs::path& home)
{
    kit::AppPaths::setHome(home);
    fs::path documents = kit::AppPaths::documents();
    MediaHelper& helper = sharedMediaHelper();
    std::promise<bool> done;
    if (task == "trim") {
        helper.trimAudio("kit-trim.m4a", documents / "three-minutes.m4a", 10, 170,
            [&](std::optional<fs::path> url) { done.set_value(url.has_value()); });
    } else if (task == "join") {
        helper.mergeAudio({documents / "part0.m4a", documents / "part1.m4a", documents / "part2.m4a"}, "kit-join.m4a",
            [&](bool success, auto) { done.set_value(success); });
    } else {
        return 1;
    }
    return done.get_future().get() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--kit") == 0)
        return runKitSide(argv[2], argv[3]);

    fs::path home = fs::temp_directory_path() / ("kickmora-vororovur-bench-" + std::to_string(::getpid()));
    kit::AppPaths::setHome(home);
    fs::path documents = kit::AppPaths::documents();
    kit::MediaAccess::addAllowedFolder(documents);
    const std::string self = bench::selfPath();
    const int pairs = bench::pairCount(5);
    auto path = [&](const std::string& name) { return (documents / name).string(); };
    auto fresh = [&](const std::string& name) {
        fs::remove(documents / name);
        return path(name);
    };
    // The processors both sides of every pair run on, set for each core count in turn.
    std::string cpus;
    auto kitSide = [&](const std::string& task, const std::string& output) {
        return [&, task, output] {
            fs::remove(documents / output);
            return bench::runProcess({self, "--kit", task, home.string()}, cpus);
        };
    };
    auto expect = [&](const std::string& name, bench::Expectation expectation) {
        return [&, name, expectation] { return bench::check(documents / name, expectation); };
    };
    // The two outputs' sound, window by window against the source's, read back by FFmpeg's tools.
    auto sameSound = [&](const std::string& kitOutput, const std::string& toolOutput, const std::string& source,
                         std::vector<bench::Mark> marks) {
        bench::ContentRules rules;
        rules.audio = true;
        rules.source = bench::decodedSource(source);
        rules.marks = std::move(marks);
        return [&, kitOutput, toolOutput, rules] {
            return bench::compareContent(documents / kitOutput, documents / toolOutput, rules);
        };
    };

    std::cout << "making fixtures in " << documents << "...\n";
    bench::MusicOptions music;
    music.bitRate = 256000;
    for (auto [name, seconds] : {std::pair {"three-minutes.m4a", 180}, {"part0.m4a", 60}, {"part1.m4a", 60}, {"part2.m4a", 60}})
        if (!bench::makeMusic(documents / name, seconds, music))
            return 1;
    const int64_t partSamples = bench::probe(documents / "part0.m4a").audioSamples;
    const double part = double(partSamples) / kRate;
    const std::vector<std::string> parts {path("part0.m4a"), path("part1.m4a"), path("part2.m4a")};
    std::cout << "load average before: " << bench::loadAverage() << "\n";

    bool good = true;
    for (int cores : bench::coreCounts(argc, argv)) {
        cpus = bench::cpuList(cores);
        if (cpus.empty()) {
            std::cerr << "fewer than " << cores << " cores are allowed here\n";
            good = false;
            continue;
        }
        bench::PairedTask trim;
        trim.job = "3-minute M4A trim to 160 s";
        trim.cores = cores;
        trim.pairs = pairs;
        bench::Expectation trimmed {0, 1, 160, 0.01, -1, 160 * kRate};
        trim.kit = {kitSide("trim", "kit-trim.m4a"), expect("kit-trim.m4a", trimmed)};
        trim.tool = {[&] { return bench::runProcess(bench::ffmpegTrim(path("three-minutes.m4a"), 10, 170, fresh("ff-trim.m4a")), cpus); },
            expect("ff-trim.m4a", trimmed)};
        trim.compare = sameSound("kit-trim.m4a", "ff-trim.m4a",
            "-i " + bench::quoted(path("three-minutes.m4a")) + " -af atrim=start_sample=" + std::to_string(10 * kRate)
                + ":end_sample=" + std::to_string(170 * kRate),
            {{0, "start"}, {160, "end"}});
        trim.goals = {kMemoryLimit, kSlowestRatio};
        good = bench::comparePaired(trim) && good;

        // ffmpeg's side cuts each part to its own length.
        bench::PairedTask join = trim;
        join.job = "3-track join";
        bench::Expectation joined {0, 1, 3 * part, 0.01, -1, 3 * partSamples};
        join.kit = {kitSide("join", "kit-join.m4a"), expect("kit-join.m4a", joined)};
        join.tool = {[&] { return bench::runProcess(bench::ffmpegJoin(parts, partSamples, fresh("ff-join.m4a")), cpus); },
            expect("ff-join.m4a", joined)};
        join.compare = sameSound("kit-join.m4a", "ff-join.m4a", bench::joinedInputs(parts, partSamples),
            {{0, "start"}, {part, "seam 1"}, {2 * part, "seam 2"}, {3 * part, "end"}});
        good = bench::comparePaired(join) && good;
    }

    bench::printTable();
    std::cout << "load average after: " << bench::loadAverage() << "\n";
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return good ? 0 : 1;
}
