// Times kit/media against the ffmpeg command line making the same files:
// score videos of 10 and 40 1280×720 slides over a 60-second track (through
// the app's VideoGenerator), a 3-minute M4A trimmed to 160 s, three
// 60-second tracks joined, a ten-minute track re-encoded on 4 cores, and
// the waveform picture of a one-hour file. Long audio (an hour extracted
// from a longer track, four quarter-hour tracks joined, both on 4 cores)
// runs only when asked for, with KICKMORA_BENCH_HOUR=1 or a
// KICKMORA_BENCH_ONLY that names it: ffmpeg takes minutes a run; its
// fixtures are kept next to the bench program for the next run.
// Both sides run as child processes (the kit side is this program run with
// --kit), held to the same processors: the first 2, then the first 4 this
// process may use, or the counts given as `--cores 2,4`. Runs are paired and
// interleaved; every output is read back and checked, and after each task the
// two sides' last outputs are compared by content through ffprobe and ffmpeg
// (picture PSNR at least 40 dB, the sound against ffmpeg's within AAC's
// tolerance, equal frame and sample counts and lengths). Each task prints the
// median times, the median kit/ffmpeg ratio with its spread (below 1 means
// kit is faster), the content figures, each side's peak memory (the long
// audio tasks fail when kit's is over twice ffmpeg's) and the load average.
// Exits non-zero when anything failed or differed.
#include "BenchSupport.h"
#include "FfmpegCommands.h"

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
// A long AAC export holds a bounded stretch of samples: at most this many
// times the memory of ffmpeg doing the same job.
constexpr double kLongAudioMemoryLimit = 2.0;

void makeTone(const fs::path& path, double seconds, int channels)
{
    AudioFileSettings settings;
    settings.channels = channels;
    auto file = AudioFile::openForWriting(path.string(), settings);
    AudioBuffer buffer(file->processingFormat(), kRate);
    for (int64_t done = 0; done < static_cast<int64_t>(seconds * kRate); done += kRate) {
        for (int i = 0; i < kRate; ++i)
            for (int c = 0; c < channels; ++c)
                buffer.samples[static_cast<size_t>(i) * channels + c] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * (done + i) / double(kRate)));
        buffer.frameLength = kRate;
        file->write(buffer);
    }
    file->close();
}

void makeSlide(const fs::path& path, int index)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.025 * index, 0.3, 1 - 0.025 * index);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < 20; ++i) {
        cairo_rectangle(cr, 40 + i * 60, 100 + (i * 37 + index * 11) % 400, 40, 120);
        cairo_fill(cr);
    }
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 96);
    cairo_move_to(cr, 100, 650);
    std::string text = "Slide " + std::to_string(index + 1) + "  2 : 1";
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// MARK: the kit side (run in a child process)

// The score video maker's path: the generator prepares the slides, draws
// them into the writer and lays the track under them with an export.
bool slideVideo(const fs::path& folder, int count)
{
    std::vector<ImagePtr> slides;
    for (int i = 0; i < count; ++i)
        slides.push_back(loadImageFile(folder / ("slide" + std::to_string(i) + ".png")));
    const fs::path output = folder / ("kit-slides" + std::to_string(count) + ".mp4");
    VideoGenerator::updateSettings([&](VideoGeneratorSettings& settings) {
        settings.outputFileName = output.stem().string();
        settings.videoLengthLimit = kPartSeconds;
        settings.rescaleSingleImage = false;
    });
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
    return exportAudio(cache / "hour-source.m4a", folder / "kit-hour.m4a", TimeRange(MediaTime(kHourStart, 1), MediaTime(kHourSeconds, 1)));
}

bool hourJoin(const fs::path& folder, const fs::path& cache)
{
    return joinAudio(numberedParts(cache, "quarter", 4), folder / "kit-hour-join.m4a");
}

bool waveform(const fs::path& folder)
{
    MediaError error;
    auto peaks = WaveformAnalyzer::peaks((folder / "hour.m4a").string(), kWaveWidth, &error);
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

// Long fixtures live next to the bench program, made once.
fs::path fixtureCache()
{
    return fs::path(bench::selfPath()).parent_path() / "fixtures";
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
    auto reference = referencePeaks(folder / "hour.m4a", kWaveWidth, folder / "ff-peaks.txt");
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
    double worstBar = 0;
    for (int x = 0; x < kWaveWidth; ++x) {
        int drawn = 0;
        for (int y = 0; y < kWaveHeight; ++y)
            drawn += (image->pixel(x, y) >> 24) >= 128 ? 1 : 0;
        worstBar = std::max(worstBar, std::abs(drawn - 2 * made[size_t(x)] / loudest * reach));
    }
    if (worstBar > 3)
        return "waveform: a column's bar is " + std::to_string(worstBar) + " pixels from its peak";
    std::printf("  waveform content: peaks within %.4f of ffmpeg's, bars within %.1f px\n", worstPeak, worstBar);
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

// A cached tone of `seconds`, made by kit when missing or not whole (a
// run stopped while making it leaves only the unfinished name behind).
bool cachedTone(const fs::path& path, int seconds)
{
    const int64_t samples = int64_t(seconds) * kRate;
    if (fs::exists(path) && bench::probe(path).audioSamples == samples)
        return true;
    std::cout << "making " << path << " (once)...\n";
    fs::create_directories(path.parent_path());
    fs::path unfinished = path;
    unfinished += ".part.m4a";
    makeTone(unfinished, seconds, 2);
    std::error_code error;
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
    auto pinned = [&](std::vector<std::string> argv) { return bench::runProcess(bench::pinnedTo(cpus, std::move(argv))); };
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
    bench::ContentRules sound;
    sound.audio = true;
    bench::ContentRules pictureAndSound = sound;
    pictureAndSound.video = true;
    pictureAndSound.durationTolerance = 0.05;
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
            makeSlide(folder / ("slide" + std::to_string(i) + ".png"), i);
        makeTone(folder / "track.m4a", kPartSeconds, 2);
    }
    if (wanted(trimTask))
        makeTone(folder / "three-minutes.m4a", 180, 2);
    if (wanted(longTask))
        makeTone(folder / "ten-minutes.m4a", 600, 2);
    if (wanted(joinTask))
        for (int i = 0; i < 3; ++i)
            makeTone(folder / ("part" + std::to_string(i) + ".m4a"), kPartSeconds, 2);
    if (wanted(waveTask)
        // A loudness that rises and falls, so every column of the picture is
        // checked against a peak of its own.
        && bench::runProcess(bench::ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=3600:sample_rate=44100", "-af",
               "volume=eval=frame:volume='0.15+0.8*abs(sin(2*PI*t/900))'", "-ac", "2", "-c:a", "aac", "-b:a", "128k",
               path("hour.m4a")})) < 0)
        return 1;
    const fs::path cache = fixtureCache();
    MediaAccess::addAllowedFolder(cache);
    if (wanted(hourTask, true) && !cachedTone(cache / "hour-source.m4a", kHourSourceSeconds))
        return 1;
    if (wanted(hourJoinTask, true))
        for (int i = 0; i < 4; ++i)
            if (!cachedTone(cache / ("quarter" + std::to_string(i) + ".m4a"), kQuarterSeconds))
                return 1;
    const int64_t partSamples = wanted(joinTask) ? bench::probe(folder / "part0.m4a").audioSamples : 0;
    std::cout << "load average before: " << bench::loadAverage() << "\n";

    bool good = true;
    const int hourPairs = std::max(3, bench::pairCount(3));
    for (int cores : bench::coreCounts(argc, argv)) {
        cpus = bench::cpuList(cores);
        if (cpus.empty()) {
            std::cerr << "fewer than " << cores << " cores are allowed here\n";
            good = false;
            continue;
        }
        const std::string on = ", " + std::to_string(cores) + " cores (" + cpus + ")";
        std::cout << "both sides on processors " << cpus << "\n";

        // 1. Slides + track → H.264/AAC MP4, the last slide lasting to the end of
        // the track, at the app's settings: the picture as the writer encodes it
        // (x264 medium at crf 20, no B-frames, threads as x264 picks for the
        // cores; the highest-quality export keeps that track as it is) and the
        // export's AAC at 256 kb/s for stereo.
        for (int count : {10, 40}) {
            std::string name = "slides" + std::to_string(count);
            std::string rate = std::to_string(count) + "/" + std::to_string(kPartSeconds);
            bench::Expectation video {1, 1, double(kPartSeconds), 0.1, count, -1};
            good = good
                && bench::comparePaired(slideTasks[count == 10 ? 0 : 1] + on, pairs,
                    kitSide(name, "kit-" + name + ".mp4"), expect("kit-" + name + ".mp4", video),
                    [&, rate, name] {
                        return pinned(bench::ffmpeg({"-framerate", rate, "-i", path("slide%d.png"), "-i",
                            path("track.m4a"), "-fps_mode", "vfr", "-c:v", "libx264", "-crf", "20", "-preset", "medium",
                            "-bf", "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "256k", "-t",
                            std::to_string(kPartSeconds), fresh("ff-" + name + ".mp4")}));
                    },
                    expect("ff-" + name + ".mp4", video),
                    sameContent("kit-" + name + ".mp4", "ff-" + name + ".mp4", pictureAndSound));
        }

        // 2. Trim 10 s → 170 s of a 3-minute M4A (AAC 256k).
        bench::Expectation trimmed {0, 1, 160, 0.01, -1, 160 * kRate};
        good = good
            && bench::comparePaired(trimTask + on, pairs, kitSide("trim", "kit-trim.m4a"), expect("kit-trim.m4a", trimmed),
                [&] { return pinned(bench::ffmpegTrim(path("three-minutes.m4a"), 10, 170, fresh("ff-trim.m4a"))); },
                expect("ff-trim.m4a", trimmed), sameContent("kit-trim.m4a", "ff-trim.m4a", sound));

        // 3. Three tracks back to back; ffmpeg's side cuts each part to its own
        // length.
        bench::Expectation joined {0, 1, 3.0 * partSamples / kRate, 0.01, -1, 3 * partSamples};
        good = good
            && bench::comparePaired(joinTask + on, pairs, kitSide("join", "kit-join.m4a"), expect("kit-join.m4a", joined),
                [&] {
                    return pinned(bench::ffmpegJoin({path("part0.m4a"), path("part1.m4a"), path("part2.m4a")},
                        partSamples, fresh("ff-join.m4a")));
                },
                expect("ff-join.m4a", joined), sameContent("kit-join.m4a", "ff-join.m4a", sound));

        // 4. A ten-minute track re-encoded whole.
        const int64_t longSamples = wanted(longTask) ? bench::probe(folder / "ten-minutes.m4a").audioSamples : 0;
        bench::Expectation longTrack {0, 1, double(longSamples) / kRate, 0.01, -1, longSamples};
        good = good
            && bench::comparePaired(longTask + on, std::min(pairs, 3), kitSide("long", "kit-long.m4a"),
                expect("kit-long.m4a", longTrack),
                [&] {
                    // ffmpeg's decoder keeps samples past the track's end; trimmed as in the join.
                    return pinned(bench::ffmpeg({"-i", path("ten-minutes.m4a"), "-af",
                        "atrim=end_sample=" + std::to_string(longSamples), "-c:a", "aac", "-b:a", "256k",
                        fresh("ff-long.m4a")}));
                },
                expect("ff-long.m4a", longTrack), sameContent("kit-long.m4a", "ff-long.m4a", sound), kLongAudioMemoryLimit);

        // 5. The waveform picture of a one-hour file, the same size on both sides.
        std::string size = std::to_string(kWaveWidth) + "x" + std::to_string(kWaveHeight);
        good = good
            && bench::comparePaired(waveTask + on, pairs, kitSide("waveform", "kit-wave.png"),
                [&] { return checkWaveform(folder); },
                [&] {
                    return pinned(bench::ffmpeg({"-i", path("hour.m4a"), "-filter_complex",
                        "showwavespic=s=" + size + ":split_channels=0", "-frames:v", "1", fresh("ff-wave.png")}));
                },
                [&] { return checkPicture(folder / "ff-wave.png"); });

        // 6. Long audio: an hour taken from 30 s into a 61-minute track, and
        // four quarter-hour tracks back to back; at least three pairs.
        bench::Expectation hour {0, 1, double(kHourSeconds), 0.01, -1, int64_t(kHourSeconds) * kRate};
        if (wanted(hourTask, true))
            good = good
                && bench::comparePaired(hourTask + on, hourPairs, kitSide("hour", "kit-hour.m4a"),
                    expect("kit-hour.m4a", hour),
                    [&] {
                        return pinned(bench::ffmpegTrim((cache / "hour-source.m4a").string(), kHourStart,
                            kHourStart + kHourSeconds, fresh("ff-hour.m4a")));
                    },
                    expect("ff-hour.m4a", hour), sameContent("kit-hour.m4a", "ff-hour.m4a", sound), kLongAudioMemoryLimit);
        if (wanted(hourJoinTask, true))
            good = good
                && bench::comparePaired(hourJoinTask + on, hourPairs, kitSide("hour-join", "kit-hour-join.m4a"),
                    expect("kit-hour-join.m4a", hour),
                    [&] {
                        std::vector<std::string> quarters;
                        for (int i = 0; i < 4; ++i)
                            quarters.push_back((cache / ("quarter" + std::to_string(i) + ".m4a")).string());
                        return pinned(
                            bench::ffmpegJoin(quarters, int64_t(kQuarterSeconds) * kRate, fresh("ff-hour-join.m4a")));
                    },
                    expect("ff-hour-join.m4a", hour), sameContent("kit-hour-join.m4a", "ff-hour-join.m4a", sound),
                    kLongAudioMemoryLimit);
    }

    std::cout << "load average after: " << bench::loadAverage() << "\n";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return good ? 0 : 1;
}
