// VideoGeneratorOperation: one further operation on existing videos (join,
// reverse, cut, add audio), writing outputFileName + ".m4v" in Documents.
//
// Each takes a copy of the settings when it starts and reports exactly once,
// on the main queue. Reversing reads and writes frames on the generator's
// reverse queue; the operation holds the generator's shared state, never
// the generator, so it finishes and reports when the generator is gone
// first. Not part of the generator's interface.
#pragma once

#include "VideoEditor/VideoGenerator.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kit {
class Asset;
}

class VideoGeneratorState;

class VideoGeneratorOperation : public std::enable_shared_from_this<VideoGeneratorOperation> {
public:
    static void joinVideos(std::vector<std::filesystem::path> videoURLs, VideoGenerator::Completion completion);
    static void reverseVideo(const std::shared_ptr<VideoGeneratorState>& state, std::filesystem::path videoURL,
        VideoGenerator::Completion completion);
    static void cutVideo(std::filesystem::path videoURL, std::optional<double> startSeconds,
        std::optional<double> endSeconds, VideoGenerator::Completion completion);
    static void addAudioToVideo(std::filesystem::path videoURL, std::filesystem::path audioURL,
        VideoGenerator::Completion completion);

    explicit VideoGeneratorOperation(VideoGenerator::Completion completion);

private:
    // Posts the result to the main queue, the first time only.
    void report(VideoGeneratorResult result);
    void exportToTarget(std::shared_ptr<kit::Asset> asset, const std::optional<std::pair<double, double>>& range);
    void reverseOnQueue(const std::filesystem::path& videoURL);

    VideoGeneratorSettings m_settings;
    VideoGenerator::Completion m_completion;
    std::atomic<bool> m_reported { false };
};
