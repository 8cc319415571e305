// The generator object: settings, run fields, the start of a run and its one report.
#include "VideoEditor/VideoGenerator.h"
#include "VideoEditor/VideoGeneratorRun.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/media/ExportSession.h"

#include <iostream>

namespace {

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
    kit::mainQueue().async([completion = std::move(completion), failure = std::move(failure)]() mutable {
        if (completion)
            completion(VideoGeneratorResult::failure(std::move(failure)));
    });
}

} // namespace

namespace video_generator_detail {

std::optional<std::filesystem::path> documentsFolder()
{
    std::filesystem::path folder = kit::AppPaths::documents();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> outputFile(const std::string& outputFileName)
{
    if (!documentsFolder())
        return std::nullopt;
    return kit::AppPaths::documentPath(outputFileName + ".m4v");
}

bool removeIfPresent(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return true;
    if (std::filesystem::remove(path, error))
        return true;
    std::cerr << error.message() << std::endl;
    return false;
}

std::string presetFor(const VideoGeneratorSettings& settings)
{
    return settings.exportPreset.value_or(kit::ExportSession::presetHighestQuality);
}

} // namespace video_generator_detail

using namespace video_generator_detail;

void VideoGenerator::Operation::report(VideoGeneratorResult result)
{
    if (reported.exchange(true))
        return;
    kit::mainQueue().async([completion = std::move(completion), result = std::move(result)]() mutable {
        if (completion)
            completion(std::move(result));
    });
}

VideoGenerator& VideoGenerator::shared()
{
    static VideoGenerator* generator = new VideoGenerator; // lives for the whole process
    return *generator;
}

VideoGenerator::VideoGenerator() = default;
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
    change(settings);
    settings.durationWithoutAudio = kit::MediaTime::fromSeconds(settings.durationWithoutAudio, 1).seconds();
}

void VideoGenerator::resetSettings()
{
    std::lock_guard lock(settingsMutex());
    storedSettings() = VideoGeneratorSettings {};
}

std::vector<kit::ImagePtr> VideoGenerator::images() const
{
    std::lock_guard lock(m_mutex);
    return m_images;
}

std::vector<std::filesystem::path> VideoGenerator::audioURLs() const
{
    std::lock_guard lock(m_mutex);
    return m_audioURLs;
}

std::vector<double> VideoGenerator::audioDurations() const
{
    std::lock_guard lock(m_mutex);
    return m_audioDurations;
}

std::optional<double> VideoGenerator::duration() const
{
    std::lock_guard lock(m_mutex);
    return m_duration;
}

std::optional<VideoGeneratorType> VideoGenerator::type() const
{
    std::lock_guard lock(m_mutex);
    return m_type;
}

kit::Size VideoGenerator::minSize() const
{
    std::lock_guard lock(m_mutex);
    return m_minSize;
}

double VideoGenerator::minSingleVideoDuration() const
{
    std::lock_guard lock(m_mutex);
    return m_minSingleVideoDuration;
}

void VideoGenerator::setMinSingleVideoDuration(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_minSingleVideoDuration = seconds;
}

kit::DispatchQueue& VideoGenerator::generateQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_generateQueue)
        m_generateQueue = std::make_unique<kit::DispatchQueue>("generate");
    return *m_generateQueue;
}

std::shared_ptr<kit::DispatchQueue> VideoGenerator::mediaInputQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_mediaInputQueue)
        m_mediaInputQueue = std::make_shared<kit::DispatchQueue>("mediaInputQueue");
    return m_mediaInputQueue;
}

kit::DispatchQueue& VideoGenerator::mergeAudioQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_mergeAudioQueue)
        m_mergeAudioQueue = std::make_unique<kit::DispatchQueue>("merge audio");
    return *m_mergeAudioQueue;
}

kit::DispatchQueue& VideoGenerator::reverseQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_reverseQueue)
        m_reverseQueue = std::make_unique<kit::DispatchQueue>("mediaInputQueue");
    return *m_reverseQueue;
}

void VideoGenerator::generate(std::vector<kit::ImagePtr> images, std::vector<std::filesystem::path> audioURLs,
    VideoGeneratorType type, ProgressHandler progress, Completion completion)
{
    completion.requireRun("VideoGenerator::generate");
    if (m_busy.exchange(true)) {
        postFailure(std::move(completion), CustomError::kGeneratorBusy);
        return;
    }
    auto refuse = [&](VideoGeneratorFailure failure) {
        m_busy = false;
        postFailure(std::move(completion), std::move(failure));
    };
    if (images.empty())
        return refuse(CustomError::kMissingImages);
    auto run = std::make_shared<Run>();
    run->settings = settings();
    if (!documentsFolder())
        return refuse(CustomError::kFailedToFetchDirectory);
    auto finished = outputFile(run->settings.outputFileName);
    if (!finished)
        return refuse(CustomError::kInvalidOutputFileName);
    run->finishedURL = *finished;
    run->temporaryURL = *documentsFolder() / "test.m4v";
    run->givenImages = std::move(images);
    run->givenAudioURLs = std::move(audioURLs);
    run->givenType = type;
    run->progress = std::move(progress);
    run->completion = std::move(completion);
    m_currentRun = run;

    generateQueue().async([this, run] {
        auto unreadableMusic = prepareInputWith(run->settings, run->givenImages, run->givenAudioURLs, run->givenType);
        run->givenImages.clear();
        {
            std::lock_guard lock(m_mutex);
            run->images = m_images;
            run->audioURLs = m_audioURLs;
            run->audioDurations = m_audioDurations;
            run->duration = m_duration.value_or(0);
            run->type = m_type;
            run->minSingleVideoDuration = m_minSingleVideoDuration;
            if (!m_images.empty())
                m_minSize = kit::Size {m_images.front()->width(), m_images.front()->height()};
            run->minSize = m_minSize;
        }
        if (run->images.empty())
            return finishRun(run, VideoGeneratorResult::failure(CustomError::kMissingImages));
        // A video without its music, or with every slide at 0 s, is no video.
        if (unreadableMusic)
            return finishRun(run, VideoGeneratorResult::failure(*unreadableMusic));
        kit::mainQueue().async([this, run] { startRun(run); });
    });
}

void VideoGenerator::startRun(const std::shared_ptr<Run>& run)
{
    // A scratch file of an earlier run that cannot be removed makes the writer refuse to start.
    removeIfPresent(run->temporaryURL);
    startAudioPart(run);
    startWriter(run, run->temporaryURL);
}

void VideoGenerator::finishRun(const std::shared_ptr<Run>& run, VideoGeneratorResult result)
{
    if (run->reported.exchange(true))
        return;
    kit::mainQueue().async([this, run, result = std::move(result)]() mutable {
        if (!result.succeeded()) {
            if (run->writer)
                run->writer->cancelWriting();
            removeIfPresent(run->temporaryURL);
        } else if (result.url() && *result.url() != run->temporaryURL) {
            // Laid over the sound into the finished file, the picture-only file is scratch.
            removeIfPresent(run->temporaryURL);
        }
        std::shared_ptr<kit::ExportSession> audioPart;
        {
            std::lock_guard lock(run->partsMutex);
            audioPart = std::move(run->audioPart);
        }
        if (audioPart) {
            // An unfinished export removes its own file; a finished one's is scratch.
            audioPart->cancelExport();
            if (audioPart->status() == kit::ExportSession::Status::Completed)
                removeIfPresent(run->audioPartURL);
        }
        run->writer.reset();
        run->input.reset();
        run->adaptor.reset();
        run->images.clear();
        {
            std::lock_guard lock(m_mutex);
            m_images.clear();
        }
        if (m_currentRun == run)
            m_currentRun.reset();
        m_busy = false;
        auto completion = std::move(run->completion);
        if (completion)
            completion(std::move(result));
    });
}
