// The state of one generator run and of one further operation, shared by
// the generator's source files. Not part of the generator's interface.
#pragma once

#include "VideoEditor/VideoGenerator.h"

#include "kit/media/AssetWriter.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MediaTime.h"

#include <mutex>
#include <optional>

struct VideoGenerator::Run {
    VideoGeneratorSettings settings;
    ProgressHandler progress;
    Completion completion;
    // Set by the first report; every later report is dropped.
    std::atomic<bool> reported{false};

    // What the caller gave.
    std::vector<kit::ImagePtr> givenImages;
    std::vector<std::filesystem::path> givenAudioURLs;
    VideoGeneratorType givenType = VideoGeneratorType::single;

    // What preparation made of it (a copy, so nothing else changes it under the frame loop).
    std::vector<kit::ImagePtr> images;
    std::vector<std::filesystem::path> audioURLs;
    std::vector<double> audioDurations;
    double duration = 0;
    std::optional<VideoGeneratorType> type;
    kit::Size minSize;
    double minSingleVideoDuration = 3;

    std::filesystem::path temporaryURL;
    std::filesystem::path finishedURL;
    std::shared_ptr<kit::AssetWriter> writer;
    std::shared_ptr<kit::AssetWriterInput> input;
    std::shared_ptr<kit::PixelBufferAdaptor> adaptor;
    // The sound, encoded while the frames are when the export would only
    // copy the picture (see startAudioPart): its scratch file, its export,
    // and which halves are done (under partsMutex; the last one merges).
    std::filesystem::path audioPartURL;
    std::shared_ptr<kit::ExportSession> audioPart;
    std::mutex partsMutex;
    bool pictureDone = false;
    bool audioPartDone = false;

    // The frame loop's place, kept between the writer's requests for data.
    size_t nextFrame = 0;
    double runningSum = 0;
    kit::MediaTime step;
    VideoGeneratorProgress progressState;
};

struct VideoGenerator::Operation {
    VideoGeneratorSettings settings;
    Completion completion;
    std::atomic<bool> reported{false};

    // Posts the result to the main queue, the first time only.
    void report(VideoGeneratorResult result);
};

namespace video_generator_detail {

// Documents, created when missing; nothing when it cannot be made.
std::optional<std::filesystem::path> documentsFolder();
// Documents/name + ".m4v" for a plain file name.
std::optional<std::filesystem::path> outputFile(const std::string& outputFileName);
// Removes a file if it is there; false (with the reason printed) when it stays.
bool removeIfPresent(const std::filesystem::path&);
// The export preset a setting names.
std::string presetFor(const VideoGeneratorSettings&);

} // namespace video_generator_detail
