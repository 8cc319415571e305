// Times kit/media against the ffmpeg command line making the same files:
// score videos of 10 and 40 1280x720 photograph-like slides over a
// 60-second track of music (through the app's VideoGenerator), a 3-minute
// M4A trimmed to 160 s, three 60-second tracks joined, a ten-minute track
// re-encoded, and the waveform picture of a one-hour file (against ffmpeg's
// picture filter and against a plain decode of the file, the least any
// waveform costs). Long audio (an hour extracted from a longer track, four
// quarter-hour tracks joined) runs only when asked for, with
// KICKMORA_BENCH_HOUR=1 or a KICKMORA_BENCH_ONLY that names it: ffmpeg
// takes minutes a run. The sound is music-like (two channels of their own,
// vibrato, drum hits of noise), made by the bench; the long fixtures are
// kept next to the bench program for the next run.
// The kit side of the score videos loads FFmpeg and makes the music's sound
// in the background while it reads the slides, as the maker screen does from
// its opening while it draws them; the time counted is the whole child
// process's either way.
// Both sides run as child processes (the kit side is this program run with
// --kit), each started by a small launcher that reports its own peak memory
// and processor time, held to the same processors: the first 1, 2 and 4
// this process may use, or the counts given as `--cores 1,2`. Runs are
// paired and interleaved; every output is read back and checked, and after
// each task the two sides' last outputs are compared by content through
// ffprobe and ffmpeg: every picture identical to ffmpeg's, and every 20 ms
// of sound against the source, its waveform and its loudness, no further
// off than ffmpeg's own output there (see ContentCheck.h), with the starts
// and seams named; equal frame and sample counts and lengths. Each task prints the
// median times, the median kit/ffmpeg ratio with its spread (below 1 means
// kit is faster), each side's peak memory and processor time, the content
// figures and the load; a table of every task closes the run. A task fails
// when kit's peak memory is over twice ffmpeg's (one and a half times for
// the long exports), when kit is slower than ffmpeg, or when the score video
// takes over 0.6 of ffmpeg's time on 2 cores.
// KICKMORA_BENCH_KEEP=1 keeps the fixtures and outputs. Exits non-zero when
// anything failed or differed.
#include "BenchSupport.h"
#include "FfmpegCommands.h"
#include "Fixtures.h"

#include "VideoEditor/VideoGenerator.h"

#include "kit/base/AppPaths.h"
#include "kit/base/RunLoop.h"
#include "kit/image/ImageIO.h"
#include "kit/media/AudioFile.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/WaveformAnalyzer.h"
#include "kit/media/WaveformImageRenderer.h"

#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;
using namespace kit;

namespace {

constexpr int kRate = 44100;
constexpr int kPartSeconds = 60;
constexpr int kWaveWidth = 1000;
constexpr int kWaveHeight = 200;
// The long extraction: an hour from 30 s into a 61-minute track.
constexpr int kHourSourceSeconds = 3660;
constexpr int kHourStart = 30;
constexpr int kHourSeconds = 3600;
constexpr int kQuarterSeconds = 900;
// The cached fixtures' names; a new kind of content takes a new name.
const char* const kHourSource = "music2-hour-source.m4a";
const char* const kQuarterStem = "music2-quarter";
const char* const kWaveSource = "music2-hour-rising.m4a";
// Kit's peak memory at most this many times ffmpeg's, and the long exports' at most the second.
constexpr double kMemoryLimit = 2.0;
constexpr double kLongMemoryLimit = 1.5;
// The score video on 2 cores at most this share of ffmpeg's time; every task at most ffmpeg's.
constexpr double kScoreVideoGoal = 0.6;
constexpr double kSlowestRatio = 1.0;

// MARK: the kit side (run in a child process)

// Long fixtures live next to the bench program, made once.
fs::path fixtureCache()
{
    return fs::path(bench::selfPath()).parent_path() / "fixtures";
}


// The score video maker's path: the generator prepares the slides, draws
// them into the writer and lays the track under them with an export.
bool slideVideo(const fs::path& folder, int count)
{
    // As the maker screen does when it opens, before its slides are drawn
    // (here: read from their files): the media libraries load and the
    // music's sound is made meanwhile.
    VideoGenerator::warmUp();
    const fs::path output = folder / ("kit-slides" + std::to_string(count) + ".mp4");
    VideoGenerator::updateSettings([&](VideoGeneratorSettings& settings) {
        settings.outputFileName = output.stem().string();
        settings.videoLengthLimit = kPartSeconds;
        settings.rescaleSingleImage = false;
    });
    auto soundAhead = VideoGenerator::shared().makeSoundAhead(folder / "track.m4a", double(kPartSeconds));
    std::vector<ImagePtr> slides;
    for (int i = 0; i < count; ++i)
        slides.push_back(loadImageFile(folder / ("slide" + std::to_string(i) + ".png")));
    std::optional<VideoGeneratorResult> result;
    auto now = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    const double start = now();
    std::atomic<double> firstFrame {0}, lastFrame {0};
    VideoGenerator::shared().generate(std::move(slides), {folder / "track.m4a"},
        VideoGeneratorType::singleAudioMultipleImage,
        [&](const VideoGeneratorProgress& progress) {
            if (progress.completedUnitCount == 1)
                firstFrame = now();
            lastFrame = now();
        },
        [&](VideoGeneratorResult done) { result = std::move(done); });
    mainRunLoop().runUntil([&] { return result.has_value(); }, 600);
    if (std::getenv("KICKMORA_BENCH_VERBOSE"))
        std::fprintf(stderr, "  (generator: preparing %.2f s, frames %.2f s, picture file, track and export %.2f s)\n",
            firstFrame - start, lastFrame - firstFrame, now() - lastFrame);
    if (!result || !result->succeeded()) {
        std::cerr << "generate failed: " << (result ? result->error()->localizedDescription() : "no report") << "\n";
        return false;
    }
    std::error_code error;
    fs::rename(*result->url(), output, error);
    return !error;
}

bool exportAndWait(const std::shared_ptr<ExportSession>& session)
{
    std::promise<void> done;
    session->exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    if (session->status() != ExportSession::Status::Completed)
        std::cerr << "export failed: " << (session->error() ? session->error()->description() : "?") << "\n";
    return session->status() == ExportSession::Status::Completed;
}

// One file exported as M4A, as the extractor and trimmer export it: the
// given part, or all of it.
bool exportAudio(const fs::path& input, const fs::path& output, std::optional<TimeRange> range = std::nullopt)
{
    auto session = ExportSession::make(Asset::make(input.string()), ExportSession::presetAppleM4A);
    session->setOutputURL(output.string());
    session->setOutputFileType(FileType::AppleM4A);
    if (range)
        session->setTimeRange(*range);
    return exportAndWait(session);
}

// The parts one after the other, exported as one M4A, as the joiner does.
bool joinAudio(const std::vector<fs::path>& parts, const fs::path& output)
{
    auto composition = Composition::make();
    auto& track = composition->addMutableTrack(MediaType::Audio);
    for (const auto& part : parts) {
        auto source = Asset::make(part.string())->tracks(MediaType::Audio).at(0);
        if (!track.insertTimeRange(source.timeRange, source, composition->duration()))
            return false;
    }
    auto session = ExportSession::make(composition, ExportSession::presetAppleM4A);
    session->setOutputURL(output.string());
    session->setOutputFileType(FileType::AppleM4A);
    return exportAndWait(session);
}

std::vector<fs::path> numberedParts(const fs::path& folder, const std::string& stem, int count)
{
    std::vector<fs::path> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(folder / (stem + std::to_string(i) + ".m4a"));
    return parts;
}

bool trim(const fs::path& folder)
{
    return exportAudio(folder / "three-minutes.m4a", folder / "kit-trim.m4a", TimeRange::fromStartEnd(MediaTime(10, 1), MediaTime(170, 1)));
}

bool join(const fs::path& folder) { return joinAudio(numberedParts(folder, "part", 3), folder / "kit-join.m4a"); }

// A long track exported whole (as an extraction re-encodes it).
bool longExport(const fs::path& folder) { return exportAudio(folder / "ten-minutes.m4a", folder / "kit-long.m4a"); }

// An hour of a longer track, as the audio extractor exports it.
bool hourExtraction(const fs::path& folder, const fs::path& cache)
{
    return exportAudio(cache / kHourSource, folder / "kit-hour.m4a", TimeRange(MediaTime(kHourStart, 1), MediaTime(kHourSeconds, 1)));
}

bool hourJoin(const fs::path& folder, const fs::path& cache)
{
    return joinAudio(numberedParts(cache, kQuarterStem, 4), folder / "kit-hour-join.m4a");
}

bool waveform(const fs::path& folder)
{
    MediaError error;
    auto peaks = WaveformAnalyzer::peaks((fixtureCache() / kWaveSource).string(), kWaveWidth, &error);
    if (!peaks) {
        std::cerr << "peaks failed: " << error.description() << "\n";
        return false;
    }
    WaveformImageRenderer::Configuration configuration;
    configuration.size = Size(kWaveWidth, kWaveHeight);
    auto image = WaveformImageRenderer::render(*peaks, configuration);
    // The peaks go beside the picture, for the check against FFmpeg's.
    std::ofstream numbers(folder / "kit-wave-peaks.txt");
    for (float peak : *peaks)
        numbers << peak << "\n";
    return image && writePNG(*image, folder / "kit-wave.png") && numbers.good();
}

int runKitSide(const std::string& task, const fs::path& folder)
{
    MediaAccess::addAllowedFolder(folder);
    MediaAccess::addAllowedFolder(fixtureCache());
    AppPaths::setHome(folder / "home");
    mainRunLoop().adoptCurrentThread();
    bool done = task == "slides10" ? slideVideo(folder, 10)
        : task == "slides40"       ? slideVideo(folder, 40)
        : task == "trim"           ? trim(folder)
        : task == "join"           ? join(folder)
        : task == "long"           ? longExport(folder)
        : task == "waveform"       ? waveform(folder)
        : task == "hour"           ? hourExtraction(folder, fixtureCache())
        : task == "hour-join"      ? hourJoin(folder, fixtureCache())
                                   : false;
    return done ? 0 : 1;
}

// MARK: the bench

std::string checkPicture(const fs::path& path)
{
    auto image = loadImageFile(path);
    if (!image || image->width() != kWaveWidth || image->height() != kWaveHeight)
        return path.filename().string() + ": not a " + std::to_string(kWaveWidth) + "x" + std::to_string(kWaveHeight) + " picture";
    return {};
}

// The peak of each of `count` equal slices of `file`, measured by FFmpeg's own
// astats filter (over all channels, in dBFS, turned back into 0…1).
std::vector<float> referencePeaks(const fs::path& file, int count, const fs::path& scratch)
{
    const long long slice = static_cast<long long>(kHourSeconds) * kRate / count;
    bench::runProcess(bench::ffmpeg({"-i", file.string(), "-af",
        "asetnsamples=n=" + std::to_string(slice) + ":p=0,astats=metadata=1:reset=1:measure_perchannel=none"
            ":measure_overall=Peak_level,ametadata=print:key=lavfi.astats.Overall.Peak_level:file="
            + scratch.string(),
        "-f", "null", "-"}));
    std::vector<float> peaks;
    std::ifstream lines(scratch);
    const std::string key = "Peak_level=";
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find(key);
        if (at == std::string::npos)
            continue;
        std::string value = line.substr(at + key.size());
        peaks.push_back(value.find("inf") != std::string::npos ? 0.0f : float(std::pow(10.0, std::stod(value) / 20)));
    }
    return peaks;
}

// The waveform judged by what it shows: the app's peaks within 0.02 of
// FFmpeg's over the same slices, and each column's bar as tall as its peak
// (within 3 pixels) in the picture.
std::string checkWaveform(const fs::path& folder)
{
    if (auto fault = checkPicture(folder / "kit-wave.png"); !fault.empty())
        return fault;
    std::vector<float> made;
    std::ifstream numbers(folder / "kit-wave-peaks.txt");
    for (float peak; numbers >> peak;)
        made.push_back(peak);
    auto reference = referencePeaks(fixtureCache() / kWaveSource, kWaveWidth, folder / "ff-peaks.txt");
    if (made.size() != size_t(kWaveWidth) || reference.size() < made.size())
        return "waveform: " + std::to_string(made.size()) + " peaks made, " + std::to_string(reference.size())
            + " measured by ffmpeg, " + std::to_string(kWaveWidth) + " wanted";
    double worstPeak = 0;
    for (size_t i = 0; i < made.size(); ++i)
        worstPeak = std::max(worstPeak, double(std::abs(made[i] - reference[i])));
    if (worstPeak > 0.02)
        return "waveform: a peak is " + std::to_string(worstPeak) + " from ffmpeg's";

    auto image = loadImageFile(folder / "kit-wave.png");
    const float loudest = *std::max_element(made.begin(), made.end());
    const double reach = kWaveHeight / 2.0 * WaveformImageRenderer::Configuration().verticalScalingFactor;
    auto bar = [&](int x) { return 2 * made[size_t(std::clamp(x, 0, kWaveWidth - 1))] / loudest * reach; };
    // The outline runs from each column's peak to the next, so a column's bar
    // lies between its own height and its neighbours'.
    double worstBar = 0;
    for (int x = 0; x < kWaveWidth; ++x) {
        int drawn = 0;
        for (int y = 0; y < kWaveHeight; ++y)
            drawn += (image->pixel(x, y) >> 24) >= 128 ? 1 : 0;
        const double low = std::min({bar(x - 1), bar(x), bar(x + 1)}), high = std::max({bar(x - 1), bar(x), bar(x + 1)});
        worstBar = std::max(worstBar, std::max(low - drawn, drawn - high));
    }
    if (worstBar > 3)
        return "waveform: a column's bar is " + std::to_string(worstBar) + " pixels outside its peaks";
    std::printf("  waveform content: peaks within %.4f of ffmpeg's, bars within %.1f px of theirs\n", worstPeak, worstBar);
    return {};
}

// Whether a task runs: every task but the long ones unless
// KICKMORA_BENCH_ONLY picks some; the long ones when asked for.
bool wanted(const std::string& task, bool longAudio = false)
{
    const char* only = std::getenv("KICKMORA_BENCH_ONLY");
    if (only)
        return task.find(only) != std::string::npos;
    return !longAudio || std::getenv("KICKMORA_BENCH_HOUR");
}

// A cached piece of music of `seconds`, made by kit when missing or not
// whole (a run stopped while making it leaves only the unfinished name behind).
bool cachedMusic(const fs::path& path, int seconds, const bench::MusicOptions& options = {})
{
    const int64_t samples = int64_t(seconds) * kRate;
    if (fs::exists(path) && bench::probe(path).audioSamples == samples)
        return true;
    std::cout << "making " << path << " (once)...\n";
    fs::create_directories(path.parent_path());
    fs::path unfinished = path;
    unfinished += ".part.m4a";
    std::error_code error;
    if (!bench::makeMusic(unfinished, seconds, options))
        return false;
    fs::rename(unfinished, path, error);
    const auto found = bench::probe(path);
    if (error || found.audioSamples != samples) {
        std::cerr << path << ": " << bench::describe(found) << ", expected " << samples << " samples\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--kit") == 0)
        return runKitSide(argv[2], argv[3]);

    fs::path folder = fs::temp_directory_path() / ("kickmora-media-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    MediaAccess::addAllowedFolder(folder);
    const std::string self = bench::selfPath();
    const int pairs = bench::pairCount(5);
    auto path = [&](const std::string& name) { return (folder / name).string(); };
    auto fresh = [&](const std::string& name) {
        fs::remove(folder / name);
        return path(name);
    };
    // The processors both sides of every pair run on, set for each core count in turn.
    std::string cpus;
    auto pinned = [&](std::vector<std::string> argv) { return bench::runProcess(argv, cpus); };
    auto kitSide = [&](const std::string& task, const std::string& output) {
        return [&, task, output] {
            fs::remove(folder / output);
            return pinned({self, "--kit", task, folder.string()});
        };
    };
    // The two outputs by content, read back by FFmpeg's tools.
    auto sameContent = [&](const std::string& kitOutput, const std::string& toolOutput, bench::ContentRules rules) {
        return [&, kitOutput, toolOutput, rules] { return bench::compareContent(folder / kitOutput, folder / toolOutput, rules); };
    };
    // The sound of `inputs` (decoded by ffmpeg, cut by `filter`) as the outputs should hold it, with the starts and seams to name.
    auto soundOf = [&](const std::string& inputs, const std::string& filter, std::vector<bench::Mark> marks) {
        bench::ContentRules rules;
        rules.audio = true;
        rules.source = bench::decodedSource(inputs + " " + filter);
        rules.marks = std::move(marks);
        return rules;
    };
    auto sample = [](int64_t frame) { return std::to_string(frame); };
    auto expect = [&](const std::string& name, bench::Expectation expectation) {
        return [&, name, expectation] { return bench::check(folder / name, expectation); };
    };

    const std::string slideTasks[] = {"10 slides 1280x720 + 60 s track", "40 slides 1280x720 + 60 s track"};
    const std::string trimTask = "3-minute M4A trim to 160 s", joinTask = "3-track join",
                      longTask = "10-minute M4A re-encode", waveTask = "waveform picture of a one-hour file",
                      hourTask = "long audio: an hour extracted", hourJoinTask = "long audio: 4x15 min joined";
    std::cout << "making fixtures in " << folder << "...\n";
    if (wanted(slideTasks[0]) || wanted(slideTasks[1])) {
        for (int i = 0; i < 40; ++i)
            if (!bench::makePhotoSlide(folder / ("slide" + std::to_string(i) + ".png"), i))
                return 1;
        if (!bench::makeMusic(folder / "track.m4a", kPartSeconds))
            return 1;
    }
    if (wanted(trimTask) && !bench::makeMusic(folder / "three-minutes.m4a", 180))
        return 1;
    if (wanted(longTask) && !bench::makeMusic(folder / "ten-minutes.m4a", 600))
        return 1;
    if (wanted(joinTask))
        for (int i = 0; i < 3; ++i)
            if (!bench::makeMusic(folder / ("part" + std::to_string(i) + ".m4a"), kPartSeconds))
                return 1;
    const fs::path cache = fixtureCache();
    MediaAccess::addAllowedFolder(cache);
    // A loudness that rises and falls, so every column of the waveform is
    // checked against a peak of its own.
    bench::MusicOptions rising;
    rising.loudness = [](double t) { return 0.15 + 0.8 * std::fabs(std::sin(2 * M_PI * t / 900)); };
    if (wanted(waveTask) && !cachedMusic(cache / kWaveSource, kHourSeconds, rising))
        return 1;
    if (wanted(hourTask, true) && !cachedMusic(cache / kHourSource, kHourSourceSeconds))
        return 1;
    if (wanted(hourJoinTask, true))
        for (int i = 0; i < 4; ++i)
            if (!cachedMusic(cache / (kQuarterStem + std::to_string(i) + ".m4a"), kQuarterSeconds))
                return 1;
    const int64_t partSamples = wanted(joinTask) ? bench::probe(folder / "part0.m4a").audioSamples : 0;
    std::cout << "load average before: " << bench::loadAverage() << "\n";

    bool good = true;
    const int hourPairs = std::max(2, std::min(3, pairs));
    for (int cores : bench::coreCounts(argc, argv)) {
        cpus = bench::cpuList(cores);
        if (cpus.empty()) {
            std::cerr << "fewer than " << cores << " cores are allowed here\n";
            good = false;
            continue;
        }
        std::cout << "both sides on processors " << cpus << "\n";
        auto task = [&](const std::string& job, bench::Side kit, bench::Side tool,
                        std::function<bench::ContentReport()> compare, double memory, int runs) {
            bench::PairedTask paired;
            paired.job = job;
            paired.cores = cores;
            paired.pairs = runs;
            paired.kit = std::move(kit);
            paired.tool = std::move(tool);
            paired.compare = std::move(compare);
            paired.goals.memory = memory;
            paired.goals.ratio = kSlowestRatio;
            return paired;
        };

        // 1. Slides + track -> H.264/AAC MP4, the last slide lasting to the end of
        // the track, at the app's settings: the picture as the writer encodes it
        // (x264 medium at crf 20, no B-frames, threads as x264 picks for the
        // cores, told 30 frames a second as the writer tells it while each
        // slide keeps its own time; the highest-quality export keeps that
        // track as it is) and the export's AAC at 256 kb/s for stereo.
        for (int count : {10, 40}) {
            std::string name = "slides" + std::to_string(count);
            std::string rate = std::to_string(count) + "/" + std::to_string(kPartSeconds);
            bench::Expectation video {1, 1, double(kPartSeconds), 0.1, count, -1};
            bench::ContentRules rules = soundOf("-i " + path("track.m4a"), "-t " + std::to_string(kPartSeconds),
                {{0, "start"}, {double(kPartSeconds), "end"}});
            rules.video = true;
            rules.durationTolerance = 0.05;
            bench::PairedTask paired = task(slideTasks[count == 10 ? 0 : 1],
                {kitSide(name, "kit-" + name + ".mp4"), expect("kit-" + name + ".mp4", video)},
                {[&, rate, name] {
                     return pinned(bench::ffmpeg({"-framerate", rate, "-i", path("slide%d.png"), "-i", path("track.m4a"),
                         "-fps_mode", "vfr", "-r", "30", "-c:v", "libx264", "-crf", "20", "-preset", "medium", "-bf", "0", "-pix_fmt",
                         "yuv420p", "-c:a", "aac", "-b:a", "256k", "-t", std::to_string(kPartSeconds),
                         fresh("ff-" + name + ".mp4")}));
                 },
                    expect("ff-" + name + ".mp4", video)},
                sameContent("kit-" + name + ".mp4", "ff-" + name + ".mp4", rules),
                count == 40 ? kLongMemoryLimit : kMemoryLimit, pairs);
            if (cores == 2)
                paired.goals.ratio = kScoreVideoGoal;
            good = bench::comparePaired(paired) && good;
        }

        // 2. Trim 10 s -> 170 s of a 3-minute M4A (AAC 256k).
        bench::Expectation trimmed {0, 1, 160, 0.01, -1, 160 * kRate};
        good = bench::comparePaired(task(trimTask, {kitSide("trim", "kit-trim.m4a"), expect("kit-trim.m4a", trimmed)},
                   {[&] { return pinned(bench::ffmpegTrim(path("three-minutes.m4a"), 10, 170, fresh("ff-trim.m4a"))); },
                       expect("ff-trim.m4a", trimmed)},
                   sameContent("kit-trim.m4a", "ff-trim.m4a",
                       soundOf("-i " + path("three-minutes.m4a"),
                           "-af atrim=start_sample=" + sample(10 * kRate) + ":end_sample=" + sample(170 * kRate),
                           {{0, "start"}, {160, "end"}})),
                   kMemoryLimit, pairs))
            && good;

        // 3. Three tracks back to back; ffmpeg's side cuts each part to its own length.
        bench::Expectation joined {0, 1, 3.0 * partSamples / kRate, 0.01, -1, 3 * partSamples};
        const std::vector<std::string> parts {path("part0.m4a"), path("part1.m4a"), path("part2.m4a")};
        const double part = double(partSamples) / kRate;
        good = bench::comparePaired(task(joinTask, {kitSide("join", "kit-join.m4a"), expect("kit-join.m4a", joined)},
                   {[&] { return pinned(bench::ffmpegJoin(parts, partSamples, fresh("ff-join.m4a"))); },
                       expect("ff-join.m4a", joined)},
                   sameContent("kit-join.m4a", "ff-join.m4a",
                       soundOf(bench::joinedInputs(parts, partSamples), "",
                           {{0, "start"}, {part, "seam 1"}, {2 * part, "seam 2"}, {3 * part, "end"}})),
                   kMemoryLimit, pairs))
            && good;

        // 4. A ten-minute track re-encoded whole.
        const int64_t longSamples = wanted(longTask) ? bench::probe(folder / "ten-minutes.m4a").audioSamples : 0;
        bench::Expectation longTrack {0, 1, double(longSamples) / kRate, 0.01, -1, longSamples};
        // ffmpeg's decoder keeps samples past the track's end; trimmed as in the join.
        const std::string longCut = "-af atrim=end_sample=" + sample(longSamples);
        good = bench::comparePaired(task(longTask, {kitSide("long", "kit-long.m4a"), expect("kit-long.m4a", longTrack)},
                   {[&] {
                        return pinned(bench::ffmpeg({"-i", path("ten-minutes.m4a"), "-af",
                            "atrim=end_sample=" + sample(longSamples), "-c:a", "aac", "-b:a", "256k", fresh("ff-long.m4a")}));
                    },
                       expect("ff-long.m4a", longTrack)},
                   sameContent("kit-long.m4a", "ff-long.m4a",
                       soundOf("-i " + path("ten-minutes.m4a"), longCut,
                           {{0, "start"}, {double(longSamples) / kRate, "end"}})),
                   kLongMemoryLimit, std::min(pairs, 3)))
            && good;

        // 5. The waveform picture of a one-hour file, the same size on both
        // sides, against ffmpeg's picture filter and against a plain decode.
        const std::string waveSource = (cache / kWaveSource).string();
        std::string size = std::to_string(kWaveWidth) + "x" + std::to_string(kWaveHeight);
        const bench::Side waveKit {kitSide("waveform", "kit-wave.png"), [&] { return checkWaveform(folder); }};
        bench::PairedTask picture = task(waveTask, waveKit,
            {[&] {
                 return pinned(bench::ffmpeg({"-i", waveSource, "-filter_complex",
                     "showwavespic=s=" + size + ":split_channels=0", "-frames:v", "1", fresh("ff-wave.png")}));
             },
                [&] { return checkPicture(folder / "ff-wave.png"); }},
            nullptr, kMemoryLimit, pairs);
        picture.anchor = "ffmpeg picture";
        good = bench::comparePaired(picture) && good;
        bench::PairedTask decode = task(waveTask, waveKit,
            {[&] { return pinned(bench::ffmpeg({"-i", waveSource, "-map", "0:a", "-f", "null", "-"})); },
                [] { return std::string(); }},
            nullptr, kMemoryLimit, pairs);
        decode.anchor = "ffmpeg decode";
        good = bench::comparePaired(decode) && good;

        // 6. Long audio: an hour taken from 30 s into a 61-minute track, and
        // four quarter-hour tracks back to back.
        bench::Expectation hour {0, 1, double(kHourSeconds), 0.01, -1, int64_t(kHourSeconds) * kRate};
        const std::string hourSource = (cache / kHourSource).string();
        if (wanted(hourTask, true))
            good = bench::comparePaired(task(hourTask, {kitSide("hour", "kit-hour.m4a"), expect("kit-hour.m4a", hour)},
                       {[&] {
                            return pinned(bench::ffmpegTrim(hourSource, kHourStart, kHourStart + kHourSeconds,
                                fresh("ff-hour.m4a")));
                        },
                           expect("ff-hour.m4a", hour)},
                       sameContent("kit-hour.m4a", "ff-hour.m4a",
                           soundOf("-i " + bench::quoted(hourSource),
                               "-af atrim=start_sample=" + sample(int64_t(kHourStart) * kRate)
                                   + ":end_sample=" + sample(int64_t(kHourStart + kHourSeconds) * kRate),
                               {{0, "start"}, {double(kHourSeconds), "end"}})),
                       kLongMemoryLimit, hourPairs))
                && good;
        if (wanted(hourJoinTask, true)) {
            std::vector<std::string> quarters;
            for (int i = 0; i < 4; ++i)
                quarters.push_back((cache / (kQuarterStem + std::to_string(i) + ".m4a")).string());
            const int64_t quarterSamples = int64_t(kQuarterSeconds) * kRate;
            good = bench::comparePaired(task(hourJoinTask,
                       {kitSide("hour-join", "kit-hour-join.m4a"), expect("kit-hour-join.m4a", hour)},
                       {[&] { return pinned(bench::ffmpegJoin(quarters, quarterSamples, fresh("ff-hour-join.m4a"))); },
                           expect("ff-hour-join.m4a", hour)},
                       sameContent("kit-hour-join.m4a", "ff-hour-join.m4a",
                           soundOf(bench::joinedInputs(quarters, quarterSamples), "",
                               {{0, "start"}, {900, "seam 1"}, {1800, "seam 2"}, {2700, "seam 3"}, {3600, "end"}})),
                       kLongMemoryLimit, hourPairs))
                && good;
        }
    }

    bench::printTable();
    std::cout << "load average after: " << bench::loadAverage() << "\n";
    // Kept on request, to run either side again by hand.
    if (std::getenv("KICKMORA_BENCH_KEEP")) {
        std::cout << "fixtures and outputs kept in " << folder << "\n";
    } else {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return good ? 0 : 1;
}
