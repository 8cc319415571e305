#include "VideoEditor/VideoGeneratorInput.h"

#include "VideoEditor/FrameImages.h"
#include "VideoEditor/VideoGeneratorSound.h"

#include "kit/media/Asset.h"
#include "kit/media/MediaTime.h"
#include "kit/media/detail/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

namespace {

// Frames of the multi-image types: each image fitted on the canvas. The
// fitted pictures are kept as they are: they are decoded pixels either way,
// so a round trip through PNG would cost time and save no memory. The
// canvas has one pixel per point, as the writer draws frames: a canvas at
// the screen's scale would only be scaled down again for each frame, at
// four times the memory (2560×1440 per slide on a 2× screen).
// Each image is fitted on its own, so several are fitted at once.
bool fillsCanvas(const kit::Image& image, const VideoGeneratorSettings& settings)
{
    return image.scale() == 1 && image.pixelWidth() == settings.multiImageCanvasWidth
        && image.pixelHeight() == settings.multiImageCanvasHeight;
}

std::vector<kit::ImagePtr> fittedFrames(const std::vector<kit::ImagePtr>& given, const VideoGeneratorSettings& settings)
{
    if (given.empty())
        return {};
    std::vector<kit::ImagePtr> fitted(given.size());
    std::atomic<size_t> next {0};
    auto fitSome = [&] {
        for (size_t i = next++; i < given.size(); i = next++)
            if (given[i])
                // One already the canvas's size would only be copied pixel for pixel.
                fitted[i] = fillsCanvas(*given[i], settings)
                    ? given[i]
                    : fittedImage(*given[i], settings.multiImageCanvasWidth, settings.multiImageCanvasHeight, 1);
    };
    // As many as the cores this process may use: on one core, helpers would only take turns.
    const size_t cores = static_cast<size_t>(kit::media_detail::usableCores());
    const size_t helpers = std::min<size_t>({given.size(), cores, 4}) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(fitSome);
    fitSome();
    for (auto& thread : threads)
        thread.join();
    std::vector<kit::ImagePtr> frames;
    for (auto& image : fitted)
        if (image)
            frames.push_back(std::move(image));
    return frames;
}

} // namespace

std::optional<kit::MediaError> VideoGeneratorInput::prepare(const VideoGeneratorSettings& settings,
    const std::vector<kit::ImagePtr>& givenImages, const std::vector<std::filesystem::path>& givenAudioURLs,
    VideoGeneratorType givenType)
{
    double minSingle;
    {
        std::lock_guard lock(m_mutex);
        m_images.clear();
        m_audioURLs.clear();
        m_audioDurations.clear();
        m_duration = 0.0;
        if (givenImages.empty())
            return std::nullopt;
        m_type = givenType;
        minSingle = m_minSingleVideoDuration;
    }

    // The audio files are measured while the images are drawn.
    std::optional<kit::MediaError> unreadable;
    double total = 0;
    auto measured = std::async(std::launch::async, [&givenAudioURLs, &unreadable, &total, limit = settings.videoLengthLimit] {
        return video_generator_detail::cappedAudioDurations(givenAudioURLs, limit, unreadable, &total);
    });

    std::vector<kit::ImagePtr> images;
    if (givenType == VideoGeneratorType::single) {
        kit::ImagePtr first = givenImages.front();
        if (first && settings.rescaleSingleImage)
            first = screenScaledImage(*first);
        if (first)
            images = {first, first};
    } else {
        images = fittedFrames(givenImages, settings);
    }

    std::vector<std::filesystem::path> audioURLs = givenAudioURLs;
    if (givenType == VideoGeneratorType::multiple) {
        if (givenImages.size() != givenAudioURLs.size()) {
            size_t kept = std::min(givenImages.size(), givenAudioURLs.size());
            audioURLs.resize(kept);
            if (!audioURLs.empty() && images.size() > kept)
                images.resize(kept);
        }
    } else if (audioURLs.size() > 1) {
        audioURLs.resize(1);
    }

    // Every given file gets an entry, also those dropped above.
    std::vector<double> durations = measured.get();

    double least = kit::MediaTime::fromSeconds(minSingle, 1).seconds();
    double duration = std::max(audioURLs.empty() ? settings.durationWithoutAudio : total, least);
    if (audioURLs.empty()) {
        durations.clear();
        if (!images.empty())
            durations.assign(images.size(), duration / static_cast<double>(images.size()));
    }

    if (settings.squareFrameSide) {
        std::vector<kit::ImagePtr> squared;
        for (const auto& image : images)
            if (auto drawn = squareImage(*image, *settings.squareFrameSide))
                squared.push_back(std::move(drawn));
        images = std::move(squared);
    }

    std::lock_guard lock(m_mutex);
    m_images = std::move(images);
    m_audioURLs = std::move(audioURLs);
    m_audioDurations = std::move(durations);
    m_duration = duration;
    return unreadable;
}

VideoGeneratorInput::Prepared VideoGeneratorInput::preparedForRun()
{
    std::lock_guard lock(m_mutex);
    Prepared prepared;
    prepared.images = m_images;
    prepared.audioURLs = m_audioURLs;
    prepared.audioDurations = m_audioDurations;
    prepared.duration = m_duration.value_or(0);
    prepared.type = m_type;
    prepared.minSingleVideoDuration = m_minSingleVideoDuration;
    if (!m_images.empty())
        m_minSize = kit::Size {m_images.front()->width(), m_images.front()->height()};
    prepared.minSize = m_minSize;
    return prepared;
}

void VideoGeneratorInput::clearImages()
{
    std::lock_guard lock(m_mutex);
    m_images.clear();
}

std::vector<kit::ImagePtr> VideoGeneratorInput::images() const
{
    std::lock_guard lock(m_mutex);
    return m_images;
}

std::vector<std::filesystem::path> VideoGeneratorInput::audioURLs() const
{
    std::lock_guard lock(m_mutex);
    return m_audioURLs;
}

std::vector<double> VideoGeneratorInput::audioDurations() const
{
    std::lock_guard lock(m_mutex);
    return m_audioDurations;
}

std::optional<double> VideoGeneratorInput::duration() const
{
    std::lock_guard lock(m_mutex);
    return m_duration;
}

std::optional<VideoGeneratorType> VideoGeneratorInput::type() const
{
    std::lock_guard lock(m_mutex);
    return m_type;
}

kit::Size VideoGeneratorInput::minSize() const
{
    std::lock_guard lock(m_mutex);
    return m_minSize;
}

double VideoGeneratorInput::minSingleVideoDuration() const
{
    std::lock_guard lock(m_mutex);
    return m_minSingleVideoDuration;
}

void VideoGeneratorInput::setMinSingleVideoDuration(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_minSingleVideoDuration = seconds;
}
