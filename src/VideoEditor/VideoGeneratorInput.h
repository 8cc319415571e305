// VideoGeneratorInput: the caller's images and audio files made into a
// run's frames, audio durations and total length.
//
// prepare() resizes the images to the run's frames (each fitted on the
// canvas, or the one image at screen scale for `single`, squared when the
// settings ask), measures the audio files while it does, and keeps the
// result until the next preparation. Any thread: every field is read and
// written under one lock, so a run started on the "generate" queue and the
// screen reading the fields never meet half a preparation.
#pragma once

#include "VideoEditor/VideoGenerator.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

class VideoGeneratorInput {
public:
    // What a run takes from a preparation (a copy: nothing changes it under the frame loop).
    struct Prepared {
        std::vector<kit::ImagePtr> images;
        std::vector<std::filesystem::path> audioURLs;
        std::vector<double> audioDurations;
        double duration = 0;
        std::optional<VideoGeneratorType> type;
        kit::Size minSize;
        double minSingleVideoDuration = 3;
    };

    // An empty image list only resets. Returns why a given audio file cannot
    // be read, if one cannot (it counts 0 seconds).
    std::optional<kit::MediaError> prepare(const VideoGeneratorSettings&, const std::vector<kit::ImagePtr>& images,
        const std::vector<std::filesystem::path>& audioURLs, VideoGeneratorType type);
    // The prepared fields for a run; the frame size becomes the first image's.
    Prepared preparedForRun();
    // A run that ended no longer needs its pictures.
    void clearImages();

    std::vector<kit::ImagePtr> images() const;
    std::vector<std::filesystem::path> audioURLs() const;
    std::vector<double> audioDurations() const;
    std::optional<double> duration() const;
    std::optional<VideoGeneratorType> type() const;
    kit::Size minSize() const;
    double minSingleVideoDuration() const;
    void setMinSingleVideoDuration(double seconds);

private:
    mutable std::mutex m_mutex;
    std::vector<kit::ImagePtr> m_images;
    std::vector<std::filesystem::path> m_audioURLs;
    std::vector<double> m_audioDurations;
    std::optional<double> m_duration = 1.0;
    std::optional<VideoGeneratorType> m_type;
    kit::Size m_minSize;
    double m_minSingleVideoDuration = 3.0;
};
