// VideoGeneratorError and VideoGeneratorResult: what a generator run reports.
//
// The generator's own failures are `VideoGeneratorError`s with a
// `CustomError` code; their description is the domain "VideoGenerator" run
// together with the code's text. Failures that kit/media reports (a writer,
// a composition insert, an export) arrive as the media error itself. A
// `VideoGeneratorFailure` holds either kind, so a caller reads both from one
// result: `VideoGeneratorResult` is the finished file's path or a failure.
#pragma once

#include "kit/media/MediaError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

enum class CustomError {
    kFailedToStartAssetWriterError = 0,
    kFailedToAppendPixelBufferError = 1,
    kFailedToFetchDirectory = 2,
    kFailedToStartAssetExportSession = 3,
    kMissingVideoURLs = 4,
    kFailedToReadProvidedClip = 5,
    kUnsupportedVideoType = 6,
    kFailedToStartReader = 7,
    kFailedToReadVideoTrack = 8,
    kFailedToReadStartTime = 9,
    // Refusals of this generator: a run while another is in progress, a run
    // without images, and an output name that is not one plain file name.
    kGeneratorBusy = 10,
    kMissingImages = 11,
    kInvalidOutputFileName = 12,
};

// The code's text, starting with ": ".
const char* customErrorText(CustomError);

class VideoGeneratorError {
public:
    explicit VideoGeneratorError(CustomError code) : error(code) {}

    // Not part of the description.
    std::string desc;
    CustomError error;
    std::string kErrorDomain = "VideoGenerator";

    // kErrorDomain followed directly by the code's text.
    std::string description() const;
    std::string localizedDescription() const { return description(); }
};

class VideoGeneratorFailure {
public:
    VideoGeneratorFailure(VideoGeneratorError error) : m_error(std::move(error)) {}
    VideoGeneratorFailure(CustomError code) : m_error(VideoGeneratorError(code)) {}
    VideoGeneratorFailure(kit::MediaError error) : m_error(std::move(error)) {}

    // The generator's own error, or nothing when the failure came from kit/media.
    const VideoGeneratorError* generatorError() const { return std::get_if<VideoGeneratorError>(&m_error); }
    const kit::MediaError* mediaError() const { return std::get_if<kit::MediaError>(&m_error); }
    // The generator's code, if it is one of its own errors.
    std::optional<CustomError> code() const;
    std::string localizedDescription() const;

private:
    std::variant<VideoGeneratorError, kit::MediaError> m_error;
};

class VideoGeneratorResult {
public:
    static VideoGeneratorResult success(std::filesystem::path url) { return VideoGeneratorResult(std::move(url)); }
    static VideoGeneratorResult failure(VideoGeneratorFailure error) { return VideoGeneratorResult(std::move(error)); }

    bool succeeded() const { return std::holds_alternative<std::filesystem::path>(m_value); }
    // The finished file; nothing on failure.
    const std::filesystem::path* url() const { return std::get_if<std::filesystem::path>(&m_value); }
    // The failure; nothing on success.
    const VideoGeneratorFailure* error() const { return std::get_if<VideoGeneratorFailure>(&m_value); }

private:
    explicit VideoGeneratorResult(std::filesystem::path url) : m_value(std::move(url)) {}
    explicit VideoGeneratorResult(VideoGeneratorFailure error) : m_value(std::move(error)) {}
    std::variant<std::filesystem::path, VideoGeneratorFailure> m_value;
};
