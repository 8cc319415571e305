// Times the media toolkit's trim and join (MediaHelper, as the trim editor
// and the joiner call them) against the ffmpeg command line making the same
// files: a 3-minute M4A trimmed to 160 s, and three 60-second tracks joined.
// Prints one ratio per task (toolkit time / ffmpeg time; below 1 is faster).
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>

namespace fs = std::filesystem;

namespace {

template <typename F>
double timed(F&& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

void report(const char* task, double kitSeconds, double ffmpegSeconds)
{
    std::printf("%-28s toolkit %7.2f s   ffmpeg %7.2f s   ratio %.2f\n", task, kitSeconds, ffmpegSeconds,
        kitSeconds / ffmpegSeconds);
}

} // namespace

int main()
{
    fs::path home = fs::temp_directory_path() / ("kickmora-vororovur-bench-" + std::to_string(::getpid()));
    kit::AppPaths::setHome(home);
    fs::path documents = kit::AppPaths::documents();
    const std::string quiet = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
    std::cout << "making fixtures in " << documents << "...\n";
    auto tone = [&](const fs::path& path, int seconds) {
        return run(quiet + "-f lavfi -i sine=f=440:d=" + std::to_string(seconds)
            + ":sample_rate=44100 -ac 2 -c:a aac -b:a 256k " + path.string());
    };
    if (!tone(documents / "three-minutes.m4a", 180))
        return 1;
    for (int i = 0; i < 3; ++i)
        tone(documents / ("part" + std::to_string(i) + ".m4a"), 60);

    MediaHelper& helper = sharedMediaHelper();
    double kitTrim = timed([&] {
        std::promise<void> done;
        helper.trimAudio("kit-trim.m4a", documents / "three-minutes.m4a", 10, 170, [&](auto) { done.set_value(); });
        done.get_future().wait();
    });
    double ffTrim = timed([&] {
        run(quiet + "-ss 10 -to 170 -i " + (documents / "three-minutes.m4a").string() + " -c:a aac -b:a 256k "
            + (documents / "ff-trim.m4a").string());
    });
    report("3-minute M4A trim", kitTrim, ffTrim);

    double kitJoin = timed([&] {
        std::promise<void> done;
        helper.mergeAudio({documents / "part0.m4a", documents / "part1.m4a", documents / "part2.m4a"}, "kit-join.m4a",
            [&](bool, auto) { done.set_value(); });
        done.get_future().wait();
    });
    double ffJoin = timed([&] {
        std::string inputs;
        for (int i = 0; i < 3; ++i)
            inputs += "-i " + (documents / ("part" + std::to_string(i) + ".m4a")).string() + " ";
        run(quiet + inputs + "-filter_complex \"[0:a][1:a][2:a]concat=n=3:v=0:a=1\" -c:a aac -b:a 256k "
            + (documents / "ff-join.m4a").string());
    });
    report("3-track join", kitJoin, ffJoin);

    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
