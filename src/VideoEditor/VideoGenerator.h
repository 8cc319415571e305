// VideoGenerator: still images and music into an H.264 MPEG-4 file in
// Documents, plus joining, reversing, cutting and dubbing existing videos.
//
// There is one generator, VideoGenerator::shared(). Callers change the
// process-wide settings (updateSettings) and then call generate(): the
// images are prepared on the "generate" queue (prepareInput), drawn into
// the writer's ARGB buffers on "mediaInputQueue", and the picture-only file
// Documents/"test.m4v" is either moved to `outputFileName` + ".m4v" or, when
// there is audio, laid over the audio files and exported there on "merge
// audio" (and then removed). When that export would keep the picture as it is, the sound is
// encoded (into Documents/"test-audio.m4a") while the frames are, and the two
// are put together without encoding either again. A run takes a copy of the
// settings when it starts. A screen that knows its music before its slides
// are drawn has that sound made meanwhile (makeSoundAhead), and a run over
// the same music and length limit takes it instead of encoding it again.
//
// Every operation reports exactly once, on the main queue: the finished
// file's path or a failure (VideoGeneratorResult). The first failure ends
// the run; it never leaves a half-written or scratch file in Documents. A
// music file that cannot be read fails the run with the media's error. One
// run of generate() at a time: a second call while one is in progress is
// refused with kGeneratorBusy and does not disturb the first.
#pragma once

#include "VideoEditor/VideoGeneratorError.h"
#include "VideoEditor/VideoGeneratorType.h"

#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class PixelBuffer;
}

class VideoGeneratorState;
class VideoGeneratorSound;

// Process-wide settings read by each run (see VideoGenerator::updateSettings).
struct VideoGeneratorSettings {
    // Finished files are this name + ".m4v" in Documents; one plain file name.
    std::string outputFileName = "movie";
    // Fills each frame around its image (every type but `single`).
    kit::Color frameBackgroundColor = kit::Color::black();
    // Type `single`: re-render the image at screen scale first.
    bool rescaleSingleImage = true;
    // The canvas each image of `multiple` and `singleAudioMultipleImage` is fitted into.
    int multiImageCanvasWidth = 1280;
    int multiImageCanvasHeight = 720;
    // Export preset of every export; none: the highest quality.
    std::optional<std::string> exportPreset;
    // When set, every prepared image is redrawn centred on a square of this side.
    std::optional<double> squareFrameSide;
    // When set: caps the summed audio durations, ends the picture there and
    // lays each audio file over its capped duration.
    std::optional<double> videoLengthLimit;
    // Length of a run without audio; stored as whole seconds.
    double durationWithoutAudio = 0;
};

// Handed to the progress closure after each frame.
struct VideoGeneratorProgress {
    int64_t totalUnitCount = 0;
    int64_t completedUnitCount = 0;
};

class VideoGenerator {
public:
    // Runs exactly once, on the main queue.
    using Completion = kit::OnceCallback<void(VideoGeneratorResult)>;
    // Runs after each written frame, on "mediaInputQueue".
    using ProgressHandler = std::function<void(const VideoGeneratorProgress&)>;

    static VideoGenerator& shared();
    VideoGenerator();
    ~VideoGenerator();
    VideoGenerator(const VideoGenerator&) = delete;
    VideoGenerator& operator=(const VideoGenerator&) = delete;

    // A copy of the current settings.
    static VideoGeneratorSettings settings();
    // Changes the settings in one step (durationWithoutAudio is rounded to whole seconds).
    static void updateSettings(const std::function<void(VideoGeneratorSettings&)>& change);
    // Back to the initial values.
    static void resetSettings();

    // Readies the media libraries in the background, for a screen that will
    // make a video soon: the video then starts without loading them.
    static void warmUp();

    // A sound made ahead (see makeSoundAhead), kept while the token lives:
    // dropping it stops the sound and removes its file unless a run took it.
    class [[nodiscard]] SoundAhead {
    public:
        SoundAhead() = default;
        SoundAhead(std::weak_ptr<VideoGeneratorState> state, std::shared_ptr<VideoGeneratorSound> sound);
        SoundAhead(SoundAhead&&) noexcept;
        SoundAhead& operator=(SoundAhead&&) noexcept;
        ~SoundAhead();
        void reset();

    private:
        std::weak_ptr<VideoGeneratorState> m_state;
        std::shared_ptr<VideoGeneratorSound> m_sound;
    };
    // Starts making, in the background, the sound of a
    // singleAudioMultipleImage video over `music` under `lengthLimit` (as
    // the settings' videoLengthLimit) with the settings' export preset: the
    // next generate() over the same takes it, and its run only encodes the
    // frames. Only where a run would make its sound beside its frames (two
    // cores or more, the highest quality); else nothing is made. A later
    // call replaces the sound made before.
    SoundAhead makeSoundAhead(const std::filesystem::path& music, std::optional<double> lengthLimit);

    // Writes the images over the audio files; returns at once.
    void generate(std::vector<kit::ImagePtr> images, std::vector<std::filesystem::path> audioURLs,
        VideoGeneratorType type, ProgressHandler progress, Completion completion);
    bool isGenerating() const;

    // Turns the caller's images and audio files into the run fields below,
    // synchronously on the calling queue. An empty image list only resets.
    void prepareInput(const std::vector<kit::ImagePtr>& images, const std::vector<std::filesystem::path>& audioURLs,
        VideoGeneratorType type);

    // The run fields, as preparation left them (images and the writer are
    // cleared again when a run ends).
    std::vector<kit::ImagePtr> images() const;
    std::vector<std::filesystem::path> audioURLs() const;
    std::vector<double> audioDurations() const;
    std::optional<double> duration() const;
    std::optional<VideoGeneratorType> type() const;
    kit::Size minSize() const;
    double minSingleVideoDuration() const;
    void setMinSingleVideoDuration(double seconds);

    // Further operations on existing files (each writes outputFileName + ".m4v").
    void joinVideos(std::vector<std::filesystem::path> videoURLs, Completion completion);
    void reverseVideo(std::filesystem::path videoURL, Completion completion);
    void cutVideo(std::filesystem::path videoURL, std::optional<double> startSeconds,
        std::optional<double> endSeconds, Completion completion);
    void addAudioToVideo(std::filesystem::path videoURL, std::filesystem::path audioURL, Completion completion);

    // Draws a frame image into a writer buffer of the run's frame size:
    // centred over the background colour, or at the origin over black for `single`.
    static void fillPixelBuffer(const kit::Image& image, kit::PixelBuffer& buffer, kit::Size frameSize,
        VideoGeneratorType type, const kit::Color& background);
    // Whether fillPixelBuffer would leave the image's own pixels in a buffer
    // of `width` × `height`: the image is that size, sits at the corner and
    // hides the background everywhere. Such an image is the frame already.
    static bool isWholeFrame(const kit::Image& image, int width, int height, kit::Size frameSize, VideoGeneratorType type);

private:
    // Shared with the runs and operations, which finish without the generator.
    std::shared_ptr<VideoGeneratorState> m_state;
};
