// Times kit/media against the ffmpeg command line making the same files:
// a 10-slide 1280×720 video with a 60-second track (through the app's
// VideoGenerator), a 3-minute M4A trim, a
// 3-track join, and the peaks of a one-hour file. Prints one ratio per
// task (kit time / ffmpeg time; below 1 means kit is faster).
#include "VideoEditor/VideoGenerator.h"

#include "kit/base/AppPaths.h"
#include "kit/base/RunLoop.h"
#include "kit/image/ImageIO.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/AudioFile.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/WaveformAnalyzer.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <future>
#include <iostream>

namespace fs = std::filesystem;
using namespace kit;

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <typename F>
double timed(F&& work)
{
    double start = now();
    work();
    return now() - start;
}

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

void makeTone(const fs::path& path, double seconds, int channels)
{
    AudioFileSettings settings;
    settings.channels = channels;
    auto file = AudioFile::openForWriting(path.string(), settings);
    AudioBuffer buffer(file->processingFormat(), 44100);
    for (int64_t done = 0; done < static_cast<int64_t>(seconds * 44100); done += 44100) {
        for (int i = 0; i < 44100; ++i)
            for (int c = 0; c < channels; ++c)
                buffer.samples[static_cast<size_t>(i) * channels + c] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * (done + i) / 44100.0));
        buffer.frameLength = 44100;
        file->write(buffer);
    }
    file->close();
}

void makeSlide(const fs::path& path, int index)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.1 * index, 0.3, 1 - 0.1 * index);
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

// The score video maker's path: the generator prepares the slides, draws
// them into the writer and lays the track under them with an export.
bool slideVideo(const fs::path& folder, const fs::path& output)
{
    std::vector<ImagePtr> slides;
    for (int i = 0; i < 10; ++i)
        slides.push_back(loadImageFile(folder / ("slide" + std::to_string(i) + ".png")));
    VideoGenerator::updateSettings([&](VideoGeneratorSettings& settings) {
        settings.outputFileName = output.stem().string();
        settings.videoLengthLimit = 60;
        settings.rescaleSingleImage = false;
    });
    std::optional<VideoGeneratorResult> result;
    double start = now();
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
    std::printf("  (generator: preparing %.2f s, frames %.2f s, track and export %.2f s)\n", firstFrame - start,
        lastFrame - firstFrame, now() - lastFrame);
    if (!result || !result->succeeded()) {
        std::cerr << "generate failed: " << (result ? result->error()->localizedDescription() : "no report") << "\n";
        return false;
    }
    std::error_code ignored;
    fs::rename(*result->url(), output, ignored);
    return true;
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

void report(const char* task, double kitSeconds, double ffmpegSeconds)
{
    std::printf("%-34s kit %7.2f s   ffmpeg %7.2f s   ratio %.2f\n", task, kitSeconds, ffmpegSeconds, kitSeconds / ffmpegSeconds);
}

} // namespace

int main()
{
    fs::path folder = fs::temp_directory_path() / ("kickmora-media-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    MediaAccess::addAllowedFolder(folder);
    AppPaths::setHome(folder / "home");
    mainRunLoop().adoptCurrentThread();
    const std::string quiet = "ffmpeg -nostdin -hide_banner -loglevel error -y ";

    std::cout << "making fixtures in " << folder << "...\n";
    for (int i = 0; i < 10; ++i)
        makeSlide(folder / ("slide" + std::to_string(i) + ".png"), i);
    makeTone(folder / "track.m4a", 60, 2);
    makeTone(folder / "three-minutes.m4a", 180, 2);
    for (int i = 0; i < 3; ++i)
        makeTone(folder / ("part" + std::to_string(i) + ".m4a"), 60, 2);
    run(quiet + "-f lavfi -i sine=f=440:d=3600:sample_rate=44100 -ac 2 -c:a aac -b:a 128k " + (folder / "hour.m4a").string());

    // 1. Slides + track → MP4. The generator writes the picture, then exports it with the track (as the app does).
    double kitSlides = timed([&] { slideVideo(folder, folder / "kit-slides.mp4"); });
    double ffSlides = timed([&] {
        run(quiet + "-framerate 1/6 -i " + (folder / "slide%d.png").string() + " -i " + (folder / "track.m4a").string()
            + " -fps_mode vfr -c:v libx264 -crf 20 -preset medium -bf 0 -pix_fmt yuv420p -c:a aac -b:a 128k -t 60 "
            + (folder / "ff-slides.mp4").string());
    });
    report("10 slides 1280x720 + 60 s track", kitSlides, ffSlides);

    // 2. Trim 10 s → 170 s of a 3-minute M4A (AAC 256k).
    double kitTrim = timed([&] {
        auto session = ExportSession::make(Asset::make((folder / "three-minutes.m4a").string()), ExportSession::presetAppleM4A);
        session->setOutputURL((folder / "kit-trim.m4a").string());
        session->setOutputFileType(FileType::AppleM4A);
        session->setTimeRange(TimeRange::fromStartEnd(MediaTime(10, 1), MediaTime(170, 1)));
        exportAndWait(session);
    });
    double ffTrim = timed([&] {
        run(quiet + "-ss 10 -to 170 -i " + (folder / "three-minutes.m4a").string() + " -c:a aac -b:a 256k "
            + (folder / "ff-trim.m4a").string());
    });
    report("3-minute M4A trim", kitTrim, ffTrim);

    // 3. Join three 60-second tracks.
    double kitJoin = timed([&] {
        auto composition = Composition::make();
        auto& track = composition->addMutableTrack(MediaType::Audio);
        for (int i = 0; i < 3; ++i) {
            auto asset = Asset::make((folder / ("part" + std::to_string(i) + ".m4a")).string());
            auto source = asset->tracks(MediaType::Audio).at(0);
            track.insertTimeRange(source.timeRange, source, composition->duration());
        }
        auto session = ExportSession::make(composition, ExportSession::presetAppleM4A);
        session->setOutputURL((folder / "kit-join.m4a").string());
        session->setOutputFileType(FileType::AppleM4A);
        exportAndWait(session);
    });
    double ffJoin = timed([&] {
        std::string inputs;
        for (int i = 0; i < 3; ++i)
            inputs += "-i " + (folder / ("part" + std::to_string(i) + ".m4a")).string() + " ";
        run(quiet + inputs + "-filter_complex \"[0:a][1:a][2:a]concat=n=3:v=0:a=1\" -c:a aac -b:a 256k "
            + (folder / "ff-join.m4a").string());
    });
    report("3-track join", kitJoin, ffJoin);

    // 4. Peaks of a one-hour file, against a plain ffmpeg decode of it.
    size_t count = 0;
    double kitPeaks = timed([&] {
        auto peaks = WaveformAnalyzer::peaks((folder / "hour.m4a").string(), 1000);
        count = peaks ? peaks->size() : 0;
    });
    double ffDecode = timed([&] { run(quiet + "-i " + (folder / "hour.m4a").string() + " -f null -"); });
    report("peaks of a one-hour file (decode)", kitPeaks, ffDecode);
    std::printf("(%zu peaks)\n", count);

    fs::remove_all(folder);
    return 0;
}
