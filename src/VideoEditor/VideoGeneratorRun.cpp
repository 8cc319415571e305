#include "VideoEditor/VideoGeneratorRun.h"

#include "VideoEditor/VideoGeneratorFiles.h"
#include "VideoEditor/VideoGeneratorSound.h"
#include "VideoEditor/VideoGeneratorState.h"

#include "kit/base/FreedMemory.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/PixelBuffer.h"
#include "kit/media/Remux.h"
#include "kit/media/detail/UsableCores.h"

#include <cmath>

using namespace video_generator_detail;

namespace {

// H.264 in 4:2:0 needs even sizes; an odd point size loses its last pixel.
int evenPixels(double points) { return std::max(2, static_cast<int>(points) & ~1); }

// Whether this thread (and so the run's threads) may use one core only, as
// the export that makes the sound counts them.
bool onOneCore() { return kit::media_detail::usableCores() == 1; }

} // namespace

VideoGeneratorRun::VideoGeneratorRun(std::shared_ptr<VideoGeneratorState> state, Request request)
    : m_state(std::move(state))
    , m_request(std::move(request))
{
}

void VideoGeneratorRun::start()
{
    m_state->generateQueue().async([this, self = shared_from_this()] {
        auto unreadableMusic = m_state->input.prepare(m_request.settings, m_request.images, m_request.audioURLs, m_request.type);
        m_request.images.clear();
        m_input = m_state->input.preparedForRun();
        // The run holds the slides from here and lets each go once it is
        // drawn: forty 1280×720 slides are 140 MiB beside the encoder's own.
        m_state->input.clearImages();
        if (m_input.images.empty())
            return finish(VideoGeneratorResult::failure(CustomError::kMissingImages));
        // A video without its music, or with every slide at 0 s, is no video.
        if (unreadableMusic)
            return finish(VideoGeneratorResult::failure(*unreadableMusic));
        kit::mainQueue().async([this, self] { startOnMain(); });
    });
}

void VideoGeneratorRun::startWriter(const std::filesystem::path& url, bool soundBeside)
{
    kit::MediaError error;
    auto writer = kit::AssetWriter::make(url.string(), kit::FileType::Mpeg4, &error);
    if (!writer)
        return finish(VideoGeneratorResult::failure(error));
    m_writer = writer;
    auto input = kit::AssetWriterInput::makeVideo(
        {evenPixels(m_input.minSize.width), evenPixels(m_input.minSize.height), 0, soundBeside});
    m_writerInput = input;
    m_adaptor = kit::PixelBufferAdaptor::make(input);
    writer->addInput(input);
    if (!writer->startWriting())
        return finish(VideoGeneratorResult::failure(CustomError::kFailedToStartAssetWriterError));
    writer->startSession(kit::MediaTime::zero());

    // Weakly: the writer keeps this request until it ends, and the run keeps the writer.
    input->requestMediaDataWhenReady(m_state->mediaInputQueue(), kit::weakBind(weak_from_this(), [](VideoGeneratorRun& run) {
        run.writeFrames();
    }));
}

void VideoGeneratorRun::writeFrames()
{
    if (m_reported || !m_writerInput || m_writerInput->isFinished())
        return;
    const size_t count = m_input.images.size();
    if (m_nextFrame == 0 && m_progress.totalUnitCount == 0) {
        double seconds = std::ceil(m_input.duration / static_cast<double>(count));
        m_step = kit::MediaTime(static_cast<int64_t>(seconds), 1);
        m_progress.totalUnitCount = static_cast<int64_t>(count);
    }
    const auto type = m_input.type.value_or(VideoGeneratorType::singleAudioMultipleImage);

    while (m_nextFrame < count) {
        if (!m_writerInput->isReadyForMoreMediaData()) {
            // Asked again when ready; a writer that failed will never be.
            if (m_writer->status() != kit::AssetWriter::Status::Writing)
                finish(VideoGeneratorResult::failure(CustomError::kFailedToAppendPixelBufferError));
            return;
        }
        size_t index = m_nextFrame;
        kit::MediaTime time;
        switch (type) {
        case VideoGeneratorType::single:
            time = index == 0 ? kit::MediaTime::zero() : kit::MediaTime(m_step.value() * static_cast<int64_t>(index), 1);
            break;
        case VideoGeneratorType::multiple:
            time = index == 0 ? kit::MediaTime::zero() : kit::MediaTime::fromSeconds(m_runningSum, 1);
            if (index < m_input.audioDurations.size() && m_input.audioDurations[index] > 1)
                m_runningSum += m_input.audioDurations[index];
            else
                m_runningSum += m_input.minSingleVideoDuration;
            break;
        case VideoGeneratorType::singleAudioMultipleImage:
            time = index == 0 ? kit::MediaTime::zero() : kit::MediaTime::fromSeconds(m_runningSum, 600);
            if (!m_input.audioDurations.empty())
                m_runningSum += m_input.audioDurations.front() / static_cast<double>(count);
            break;
        }
        if (!appendFrame(*m_input.images[index], time)) {
            // The first failed frame ends the run.
            return finish(VideoGeneratorResult::failure(CustomError::kFailedToAppendPixelBufferError));
        }
        // The slide's pixels go back to the system as soon as it is drawn, not at the end of the run.
        const bool lastHold = m_input.images[index].use_count() == 1;
        m_input.images[index].reset();
        if (lastHold)
            kit::releaseFreedMemory();
        m_nextFrame = index + 1;
        m_progress.completedUnitCount = static_cast<int64_t>(index + 1);
        if (m_request.progress)
            m_request.progress(m_progress);
    }
    endWriting();
}

bool VideoGeneratorRun::appendFrame(const kit::Image& image, const kit::MediaTime& time)
{
    kit::PixelBufferPool* pool = m_adaptor->pixelBufferPool();
    if (!pool)
        return false;
    const auto type = m_input.type.value_or(VideoGeneratorType::singleAudioMultipleImage);
    // A slide that is the frame already (a photograph of the canvas's size)
    // goes to the writer as it is: drawing it would only copy it.
    if (VideoGenerator::isWholeFrame(image, pool->width(), pool->height(), m_input.minSize, type))
        return m_adaptor->appendImage(image, time);
    kit::PixelBufferPtr buffer = pool->makeBuffer();
    if (!buffer) {
        KIT_LOG_ERROR() << "Failed to allocate pixel buffer from pool";
        return false;
    }
    VideoGenerator::fillPixelBuffer(image, *buffer, m_input.minSize, type, m_request.settings.frameBackgroundColor);
    return m_adaptor->appendPixelBuffer(*buffer, time);
}

void VideoGeneratorRun::endWriting()
{
    m_writerInput->markAsFinished();
    if (m_request.settings.videoLengthLimit)
        m_writer->endSession(kit::MediaTime::fromSeconds(*m_request.settings.videoLengthLimit, 1));
    m_writer->finishWriting([this, self = shared_from_this()] { finishVideo(); });
}

void VideoGeneratorRun::finishVideo()
{
    // Runs on the writer's queue. A writer that did not complete wrote no usable file.
    if (m_writer->status() != kit::AssetWriter::Status::Completed) {
        auto error = m_writer->error();
        return finish(VideoGeneratorResult::failure(error ? VideoGeneratorFailure(*error)
                                                                  : VideoGeneratorFailure(CustomError::kFailedToStartAssetWriterError)));
    }
    if (!m_input.audioURLs.empty()) {
        if (m_soundAfterPicture && makeAudioPart()) // before the merge, which then waits for it
            runAudioPart();
        return mergeAudio();
    }

    kit::mainQueue().async([this, self = shared_from_this()] {
        removeIfPresent(m_request.finishedURL);
        std::error_code error;
        std::filesystem::rename(m_request.temporaryURL, m_request.finishedURL, error);
        if (error) {
            KIT_LOG_ERROR() << error.message();
            return finish(VideoGeneratorResult::failure(kit::MediaError {kit::MediaError::Code::Write,
                                      "could not move the video into place: " + error.message(), 0}));
        }
        KIT_LOG_INFO() << "finished";
        finish(VideoGeneratorResult::success(m_request.finishedURL));
    });
}

bool VideoGeneratorRun::makeAudioPart()
{
    // Only where the final export would copy the picture: the sound made now
    // is then exactly what that export would make of the same sources.
    if (m_input.audioURLs.empty() || presetFor(m_request.settings) != kit::ExportSession::presetHighestQuality)
        return false;
    auto composition = kit::Composition::make();
    kit::MediaError error;
    if (!addGeneratorAudioTrack(*composition, m_input.audioURLs, m_input.audioDurations, m_request.settings.videoLengthLimit.has_value(), error) || composition->tracks().empty())
        return false; // the merge meets the same fault and reports it
    m_audioPartURL = m_request.temporaryURL.parent_path() / "test-audio.m4a";
    if (!removeIfPresent(m_audioPartURL))
        return false;
    m_audioPartComposition = std::move(composition);
    // Kept from here, so a picture done first waits for it.
    std::lock_guard lock(m_partsMutex);
    m_audioPart = VideoGeneratorSound::make(presetFor(m_request.settings), m_audioPartURL);
    return true;
}

bool VideoGeneratorRun::takeSoundAhead()
{
    // The same music under the same limit, as a singleAudioMultipleImage run lays it.
    if (m_input.type != VideoGeneratorType::singleAudioMultipleImage || m_input.audioURLs.size() != 1)
        return false;
    auto sound = m_state->takeSoundAhead(
        {m_input.audioURLs.front(), m_request.settings.videoLengthLimit, presetFor(m_request.settings)});
    if (!sound)
        return false;
    m_audioPartURL = sound->url();
    std::lock_guard lock(m_partsMutex);
    m_audioPart = std::move(sound);
    return true;
}

void VideoGeneratorRun::runAudioPart()
{
    std::shared_ptr<VideoGeneratorSound> sound;
    {
        std::lock_guard lock(m_partsMutex);
        sound = m_audioPart;
    }
    // A sound made ahead is under way already.
    if (m_audioPartComposition)
        sound->start(std::move(m_audioPartComposition));
    sound->whenDone([this, self = shared_from_this()] {
        m_state->mergeAudioQueue().async([this, self = shared_from_this()] {
            // A run that ended meanwhile has already cleared up; this file came too late for it.
            if (m_reported)
                removeIfPresent(m_audioPartURL);
            else if (finishPart(false))
                combineWithAudioPart();
        });
    });
}

bool VideoGeneratorRun::finishPart(bool picture)
{
    std::lock_guard lock(m_partsMutex);
    (picture ? m_pictureDone : m_audioPartDone) = true;
    return m_pictureDone && (m_audioPartDone || !m_audioPart);
}

void VideoGeneratorRun::mergeAudio()
{
    // The picture is done: a sound made ahead and still under way is now
    // what the run waits for, and may take every core.
    std::shared_ptr<VideoGeneratorSound> sound;
    {
        std::lock_guard lock(m_partsMutex);
        sound = m_audioPart;
    }
    if (sound)
        sound->hurry();
    if (finishPart(true))
        combineWithAudioPart();
}

void VideoGeneratorRun::combineWithAudioPart()
{
    m_state->mergeAudioQueue().async([this, self = shared_from_this()] {
        auto picture = kit::Asset::make(m_request.temporaryURL.string());
        auto pictureTracks = picture->tracks(kit::MediaType::Video);
        if (pictureTracks.empty())
            return finish(VideoGeneratorResult::failure(CustomError::kFailedToReadVideoTrack));
        // The early sound stands in for the export when it is whole and as
        // long as the picture (the export would pad a shorter one with
        // silence and stretch a shorter picture).
        std::shared_ptr<VideoGeneratorSound> audioPart;
        {
            std::lock_guard lock(m_partsMutex);
            audioPart = m_audioPart;
        }
        if (audioPart && audioPart->completed()) {
            auto sound = kit::Asset::make(m_audioPartURL.string());
            const double gap = (sound->duration() - picture->duration()).seconds();
            kit::MediaError error;
            if (std::abs(gap) < 1e-3 && removeIfPresent(m_request.finishedURL)
                && kit::combineMedia(m_request.temporaryURL.string(), m_audioPartURL.string(), m_request.finishedURL.string(),
                    "mp4", true, &error)) {
                removeIfPresent(m_audioPartURL);
                return finish(VideoGeneratorResult::success(m_request.finishedURL));
            }
            if (error.code != kit::MediaError::Code::Unknown)
                KIT_LOG_ERROR() << "combining the picture and the sound: " << error.description();
        }
        if (audioPart)
            removeIfPresent(m_audioPartURL);

        auto composition = kit::Composition::make();
        auto& videoTrack = composition->addMutableTrack(kit::MediaType::Video);
        kit::MediaError error;
        if (!videoTrack.insertTimeRange(kit::TimeRange(kit::MediaTime::zero(), picture->duration()), pictureTracks.front(),
                kit::MediaTime::zero(), &error))
            return finish(VideoGeneratorResult::failure(error));
        if (!addGeneratorAudioTrack(*composition, m_input.audioURLs, m_input.audioDurations, m_request.settings.videoLengthLimit.has_value(), error))
            return finish(VideoGeneratorResult::failure(error));

        kit::mainQueue().async([this, self = shared_from_this(), composition] {
            removeIfPresent(m_request.finishedURL);
            exportComposition(composition, m_request.finishedURL);
        });
    });
}

void VideoGeneratorRun::exportComposition(std::shared_ptr<kit::Composition> composition,
    const std::filesystem::path& finished)
{
    auto session = kit::ExportSession::make(std::move(composition), presetFor(m_request.settings));
    if (!session)
        return finish(VideoGeneratorResult::failure(CustomError::kFailedToStartAssetExportSession));
    session->setOutputURL(finished.string());
    session->setOutputFileType(kit::FileType::Mpeg4);
    session->setShouldOptimizeForNetworkUse(true);
    session->exportAsynchronously([this, self = shared_from_this(), session, finished] {
        if (session->status() == kit::ExportSession::Status::Completed)
            return finish(VideoGeneratorResult::success(finished));
        auto error = session->error();
        finish(VideoGeneratorResult::failure(error ? *error
                                                           : kit::MediaError {kit::MediaError::Code::Cancelled,
                                                                 "the export was cancelled", 0}));
    });
}

void VideoGeneratorRun::startOnMain()
{
    // A scratch file of an earlier run that cannot be removed makes the writer refuse to start.
    removeIfPresent(m_request.temporaryURL);
    // On one core the sound and the picture would only take turns, each
    // turn a switch and the other's data out of the caches (3-6 % more
    // processor time in all): there the sound is made once the picture is.
    m_soundAfterPicture = onOneCore();
    // Beside the sound, the picture's encoder runs in the background: the
    // sound's stretches are set pieces of work, one a core, while x264's
    // frames wait on one another and often leave a core free; running
    // first, the stretches are done sooner and x264 fills what they leave.
    // The writer starts first: its encoder opens on a background thread,
    // which the stretches would hold up, and the main thread waits for it.
    // A sound made ahead for this music is taken as it is, finished or not.
    const bool sound = !m_soundAfterPicture && (takeSoundAhead() || makeAudioPart());
    startWriter(m_request.temporaryURL, sound);
    if (sound && !m_reported)
        runAudioPart();
}

void VideoGeneratorRun::finish(VideoGeneratorResult result)
{
    if (m_reported.exchange(true))
        return;
    kit::mainQueue().async([this, self = shared_from_this(), result = std::move(result)]() mutable {
        if (!result.succeeded()) {
            if (m_writer)
                m_writer->cancelWriting();
            removeIfPresent(m_request.temporaryURL);
        } else if (result.url() && *result.url() != m_request.temporaryURL) {
            // Laid over the sound into the finished file, the picture-only file is scratch.
            removeIfPresent(m_request.temporaryURL);
        }
        std::shared_ptr<VideoGeneratorSound> audioPart;
        {
            std::lock_guard lock(m_partsMutex);
            audioPart = std::move(m_audioPart);
        }
        // An unfinished sound leaves no file; a finished one's is scratch.
        if (audioPart)
            audioPart->cancel();
        m_writer.reset();
        m_writerInput.reset();
        m_adaptor.reset();
        m_input.images.clear();
        m_state->input.clearImages();
        m_state->endRun(this);
        auto completion = std::move(m_request.completion);
        if (completion)
            completion(std::move(result));
    });
}
