/*
 * Starts video runs and file operations, keeps the process-wide settings behind a mutex, and draws
 * frame images into pixel buffers. generate claims the shared VideoGeneratorState with beginRun,
 * checks its input and hands everything to a VideoGeneratorRun, while a refusal travels through
 * postFailure to the main queue. makeSoundAhead places a sound in that same state and returns a
 * token whose end drops it again. The two frame functions at the end use no state and must agree
 * with each other: isWholeFrame predicts when fillPixelBuffer's drawing would change nothing.
 */
#include "VideoEditor/VideoGenerator.h"

#include "VideoEditor/VideoGeneratorFiles.h"
#include "VideoEditor/VideoGeneratorOperation.h"
#include "VideoEditor/VideoGeneratorRun.h"
#include "VideoEditor/VideoGeneratorSound.h"
#include "VideoEditor/VideoGeneratorState.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/media/MediaWarmUp.h"
#include "kit/media/PixelBuffer.h"
#include "kit/media/detail/UsableCores.h"

#include <atomic>

#include <cmath>

namespace {

// The mutex and the settings are function-local statics, built on first use, so they are ready
// even for a caller that runs during static initialisation.
std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

VideoGeneratorSettings& storedSettings()
{
    static VideoGeneratorSettings settings;
    return settings;
}

void postFailure(VideoGenerator::Completion completion, VideoGeneratorFailure failure)
{
    // Posted even when the caller is on the main queue, so a completion does not run inside the
    // call that was refused. The lambda is mutable because the failure is moved out of it.
    kit::mainQueue().async([completion = std::move(completion), failure = std::move(failure)]() mutable {
        if (completion)
            completion(VideoGeneratorResult::failure(std::move(failure)));
    });
}

} // namespace

using namespace video_generator_detail;

VideoGenerator& VideoGenerator::shared()
{
    static VideoGenerator* generator = new VideoGenerator; // lives for the whole process
    return *generator;
}

VideoGenerator::VideoGenerator()
    : m_state(std::make_shared<VideoGeneratorState>())
{
}
VideoGenerator::~VideoGenerator() = default;

VideoGeneratorSettings VideoGenerator::settings()
{
    std::lock_guard lock(settingsMutex());
    return storedSettings();
}

void VideoGenerator::updateSettings(const std::function<void(VideoGeneratorSettings&)>& change)
{
    std::lock_guard lock(settingsMutex());
    VideoGeneratorSettings& settings = storedSettings();
    // The change runs with the lock held, and std::mutex is not recursive: it must not call
    // settings, updateSettings or resetSettings.
    change(settings);
    // A timescale of 1 holds whole seconds only, so a fraction is lost here, whichever field the
    // change touched.
    settings.durationWithoutAudio = kit::MediaTime::fromSeconds(settings.durationWithoutAudio, 1).seconds();
}

void VideoGenerator::resetSettings()
{
    std::lock_guard lock(settingsMutex());
    storedSettings() = VideoGeneratorSettings {};
}

std::vector<kit::ImagePtr> VideoGenerator::images() const { return m_state->input.images(); }
std::vector<std::filesystem::path> VideoGenerator::audioURLs() const { return m_state->input.audioURLs(); }
std::vector<double> VideoGenerator::audioDurations() const { return m_state->input.audioDurations(); }
std::optional<double> VideoGenerator::duration() const { return m_state->input.duration(); }
std::optional<VideoGeneratorType> VideoGenerator::type() const { return m_state->input.type(); }
kit::Size VideoGenerator::minSize() const { return m_state->input.minSize(); }
double VideoGenerator::minSingleVideoDuration() const { return m_state->input.minSingleVideoDuration(); }
void VideoGenerator::setMinSingleVideoDuration(double seconds) { m_state->input.setMinSingleVideoDuration(seconds); }

void VideoGenerator::prepareInput(const std::vector<kit::ImagePtr>& images,
    const std::vector<std::filesystem::path>& audioURLs, VideoGeneratorType type)
{
    m_state->input.prepare(settings(), images, audioURLs, type);
}

bool VideoGenerator::isGenerating() const { return m_state->isGenerating(); }

void VideoGenerator::warmUp() { kit::warmUpMedia(); }

VideoGenerator::SoundAhead::SoundAhead(std::weak_ptr<VideoGeneratorState> state, std::shared_ptr<VideoGeneratorSound> sound)
    : m_state(std::move(state))
    , m_sound(std::move(sound))
{
}

// Moving leaves the other token's pointers empty, so its destructor drops nothing and the sound
// has one owner among the tokens.
VideoGenerator::SoundAhead::SoundAhead(SoundAhead&& other) noexcept
    : m_state(std::move(other.m_state))
    , m_sound(std::move(other.m_sound))
{
}

VideoGenerator::SoundAhead& VideoGenerator::SoundAhead::operator=(SoundAhead&& other) noexcept
{
    // Without this check a self-assignment would reset the token and drop the very sound it should
    // keep.
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_sound = std::move(other.m_sound);
    }
    return *this;
}

VideoGenerator::SoundAhead::~SoundAhead() { reset(); }

void VideoGenerator::SoundAhead::reset()
{
    // The sound is taken out first, so a second reset, or one on an empty token, does nothing. It
    // is passed to the state by identity: in token = makeSoundAhead(...) the state is given the
    // new sound before the old token drops its own. If the state is already gone there is nothing
    // to tell.
    auto sound = std::move(m_sound);
    if (auto state = m_state.lock(); state && sound)
        state->dropSoundAhead(sound);
    m_state.reset();
}

VideoGenerator::SoundAhead VideoGenerator::makeSoundAhead(const std::filesystem::path& music, std::optional<double> lengthLimit)
{
    const std::string preset = presetFor(settings());
    // On one core a run makes its sound after its picture, and another
    // preset encodes the sound again with the picture.
    if (kit::media_detail::usableCores() == 1 || preset != kit::ExportSession::presetHighestQuality)
        return {};
    // A name of its own: a sound replaced may still be writing its file.
    static std::atomic<int> made {0};
    const std::filesystem::path folder = kit::AppPaths::caches();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The counter is raised before use, so the first file is sound-ahead-1.m4a; numbering starts
    // again with each process.
    const std::filesystem::path url = folder / ("sound-ahead-" + std::to_string(++made) + ".m4a");
    auto sound = VideoGeneratorSound::make(preset, url, true);
    // Music, length limit and preset together identify the sound for a later run. It is handed to
    // the state before the making starts.
    m_state->keepSoundAhead({music, lengthLimit, preset}, sound);
    // The work may outlast this call, so the closure copies its arguments. A music file that
    // cannot be read, or a track that cannot be added, gives nullptr; no error is reported from
    // here, as there is no completion to take it.
    sound->startMaking([music, lengthLimit]() -> std::shared_ptr<kit::Composition> {
        std::optional<kit::MediaError> unreadable;
        const auto durations = cappedAudioDurations({music}, lengthLimit, unreadable);
        auto composition = kit::Composition::make();
        kit::MediaError failure;
        if (unreadable || !addGeneratorAudioTrack(*composition, {music}, durations, lengthLimit.has_value(), failure))
            return nullptr;
        return composition;
    });
    // The token refers to the state weakly and so does not keep it alive.
    return SoundAhead(m_state, std::move(sound));
}

void VideoGenerator::generate(std::vector<kit::ImagePtr> images, std::vector<std::filesystem::path> audioURLs,
    VideoGeneratorType type, ProgressHandler progress, Completion completion)
{
    completion.requireRun("VideoGenerator::generate");
    // A successful beginRun is a claim that each later exit must give up or pass on to the run.
    // The busy branch must not call endRun, because the claim belongs to the run in progress.
    if (!m_state->beginRun()) {
        postFailure(std::move(completion), CustomError::kGeneratorBusy);
        return;
    }
    // Moves the completion away, so each use has to return at once. The claim is released before
    // the failure is posted; a completion that calls generate again is then not turned away
    // because of this attempt.
    auto refuse = [&](VideoGeneratorFailure failure) {
        m_state->endRun(nullptr);
        postFailure(std::move(completion), std::move(failure));
    };
    if (images.empty())
        return refuse(CustomError::kMissingImages);
    VideoGeneratorRun::Request request;
    request.settings = settings();
    // Checked ahead of the file name, so that a missing folder is reported as such and not as a
    // bad name.
    if (!documentsFolder())
        return refuse(CustomError::kFailedToFetchDirectory);
    auto finished = outputFile(request.settings.outputFileName);
    if (!finished)
        return refuse(CustomError::kInvalidOutputFileName);
    request.finishedURL = *finished;
    // A fixed scratch name is enough because beginRun admits one run at a time.
    request.temporaryURL = *documentsFolder() / "test.m4v";
    request.images = std::move(images);
    request.audioURLs = std::move(audioURLs);
    request.type = type;
    request.progress = std::move(progress);
    request.completion = std::move(completion);
    auto run = std::make_shared<VideoGeneratorRun>(m_state, std::move(request));
    // The local pointer ends with this function, so the state has to hold the run before it
    // starts.
    m_state->keepRun(run);
    run->start();
}

void VideoGenerator::joinVideos(std::vector<std::filesystem::path> videoURLs, Completion completion)
{
    VideoGeneratorOperation::joinVideos(std::move(videoURLs), std::move(completion));
}

void VideoGenerator::reverseVideo(std::filesystem::path videoURL, Completion completion)
{
    // Of the four file operations only this one is given the shared state; none of them claims it
    // with beginRun here.
    VideoGeneratorOperation::reverseVideo(m_state, std::move(videoURL), std::move(completion));
}

void VideoGenerator::cutVideo(std::filesystem::path videoURL, std::optional<double> startSeconds,
    std::optional<double> endSeconds, Completion completion)
{
    VideoGeneratorOperation::cutVideo(std::move(videoURL), startSeconds, endSeconds, std::move(completion));
}

void VideoGenerator::addAudioToVideo(std::filesystem::path videoURL, std::filesystem::path audioURL, Completion completion)
{
    VideoGeneratorOperation::addAudioToVideo(std::move(videoURL), std::move(audioURL), std::move(completion));
}

void VideoGenerator::fillPixelBuffer(const kit::Image& image, kit::PixelBuffer& buffer, kit::Size frameSize,
    VideoGeneratorType type, const kit::Color& background)
{
    const bool single = type == VideoGeneratorType::single;
    const double width = std::trunc(image.width());
    const double height = std::trunc(image.height());
    // An image of 1000 by 720 in a 1280 by 720 frame starts at (140, 0). One wider than the frame
    // gets a negative x, such as -60 for 1400, and loses both edges equally.
    const kit::Point origin = single ? kit::Point {0, 0}
                                     : kit::Point {(frameSize.width - width) / 2, (frameSize.height - height) / 2};
    // The frame is opaque: the background (black for `single`) under the image.
    const kit::Color fill = single ? kit::Color::black() : background.withAlpha(1);
    kit::drawIntoPixels(buffer.data(), buffer.width(), buffer.height(), buffer.stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1.0);
        // The opaque fill covers whatever the buffer held before.
        context.setFillColor(fill);
        context.fillRect(kit::Rect(0, 0, buffer.width(), buffer.height()));
        context.drawImage(image, kit::Rect(origin.x, origin.y, width, height));
    });
}

bool VideoGenerator::isWholeFrame(const kit::Image& image, int width, int height, kit::Size frameSize, VideoGeneratorType type)
{
    // One pixel a point, the buffer's size, and (centred unless `single`) as large as the frame.
    if (image.scale() != 1 || image.pixelWidth() != width || image.pixelHeight() != height)
        return false;
    // Uses the same truncated sizes as fillPixelBuffer, so equality means its centred origin is
    // (0, 0). For `single` the origin is fixed there and the test is not needed.
    if (type != VideoGeneratorType::single && (std::trunc(image.width()) != frameSize.width || std::trunc(image.height()) != frameSize.height))
        return false;
    // A pixel that is not fully opaque would let the fill show through, and the drawn frame would
    // then differ from the image.
    return image.isOpaque();
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetVideoGenerator { &VideoGenerator::resetSettings };
