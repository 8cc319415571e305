// Times the media toolkit's trim and join (MediaHelper, as the trim editor
// and the joiner call them) against the ffmpeg command line making the same
// files: a 3-minute M4A trimmed to 160 s, and three 60-second tracks joined.
// Both sides run as child processes (the toolkit side is this program run
// with --kit), every output is read back and checked, and each task prints
// the median times and the median toolkit/ffmpeg ratio with its spread
// (below 1 is faster). Exits non-zero when anything failed.
#include "BenchSupport.h"
#include "FfmpegCommands.h"

#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"

#include <unistd.h>

#include <cstring>
#include <future>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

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
    const std::string self = bench::selfPath();
    const int pairs = bench::pairCount(5);
    auto path = [&](const std::string& name) { return (documents / name).string(); };
    auto fresh = [&](const std::string& name) {
        fs::remove(documents / name);
        return path(name);
    };
    auto kitSide = [&](const std::string& task, const std::string& output) {
        return [&, task, output] {
            fs::remove(documents / output);
            return bench::runProcess({self, "--kit", task, home.string()});
        };
    };
    auto expect = [&](const std::string& name, bench::Expectation expectation) {
        return [&, name, expectation] { return bench::check(documents / name, expectation); };
    };

    std::cout << "making fixtures in " << documents << "...\n";
    auto tone = [&](const std::string& name, int seconds) {
        return bench::runProcess(bench::ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=" + std::to_string(seconds) + ":sample_rate=44100",
                   "-ac", "2", "-c:a", "aac", "-b:a", "256k", path(name)}))
            >= 0;
    };
    if (!tone("three-minutes.m4a", 180) || !tone("part0.m4a", 60) || !tone("part1.m4a", 60) || !tone("part2.m4a", 60))
        return 1;
    const int64_t partSamples = bench::probe(documents / "part0.m4a").audioSamples;
    std::cout << "load average before: " << bench::loadAverage() << "\n";

    bench::Expectation trimmed {0, 1, 160, 0.01, -1, 160 * kRate};
    bool good = bench::comparePaired("3-minute M4A trim to 160 s", pairs, kitSide("trim", "kit-trim.m4a"),
        expect("kit-trim.m4a", trimmed),
        [&] {
            return bench::runProcess(bench::ffmpegTrim(path("three-minutes.m4a"), 10, 170, fresh("ff-trim.m4a")));
        },
        expect("ff-trim.m4a", trimmed));

    // ffmpeg's side cuts each part to its own length.
    bench::Expectation joined {0, 1, 3.0 * partSamples / kRate, 0.01, -1, 3 * partSamples};
    good = good
        && bench::comparePaired("3-track join", pairs, kitSide("join", "kit-join.m4a"), expect("kit-join.m4a", joined),
            [&] {
                return bench::runProcess(bench::ffmpegJoin({path("part0.m4a"), path("part1.m4a"), path("part2.m4a")},
                    partSamples, fresh("ff-join.m4a")));
            },
            expect("ff-join.m4a", joined));

    std::cout << "load average after: " << bench::loadAverage() << "\n";
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return good ? 0 : 1;
}
