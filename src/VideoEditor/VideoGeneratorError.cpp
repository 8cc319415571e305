/*
 * Turns generator codes and failures into values and text a caller can show. A raw integer becomes
 * a generator type only after a range check, and a code becomes a fixed phrase that the error's
 * description appends to its domain. A failure asks first whether it holds the generator's own
 * error and otherwise falls back to the media error.
 */
#include "VideoEditor/VideoGeneratorError.h"
#include "VideoEditor/VideoGeneratorType.h"

std::optional<VideoGeneratorType> videoGeneratorTypeFromRawValue(int rawValue)
{
    // The check has to come before the cast, which would accept any integer: 2 converts, while 3
    // and -1 give nothing.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<VideoGeneratorType>(rawValue);
}

const char* customErrorText(CustomError code)
{
    switch (code) {
    case CustomError::kFailedToStartAssetWriterError:
        return ": AVAssetWriter failed to start writing";
    case CustomError::kFailedToAppendPixelBufferError:
        return ": AVAssetWriterInputPixelBufferAdapter failed to append pixel buffer";
    case CustomError::kFailedToFetchDirectory:
        return ": Can't find the Documents directory";
    case CustomError::kFailedToStartAssetExportSession:
        return ": Can't begin an AVAssetExportSession";
    case CustomError::kMissingVideoURLs:
        return ": Missing video paths";
    case CustomError::kFailedToReadProvidedClip:
        return ": Couldn't read the supplied video's frames.";
    case CustomError::kUnsupportedVideoType:
        return ": Unsupported video type. Supported tyeps: .m4v, mp4, .mov";
    case CustomError::kFailedToStartReader:
        return ": Failed to start reading video frames";
    case CustomError::kFailedToReadVideoTrack:
        return ": Failed to read video track in asset";
    case CustomError::kFailedToReadStartTime:
        return ": Start time can't be less then 0";
    case CustomError::kGeneratorBusy:
        return ": A video is already being made";
    case CustomError::kMissingImages:
        return ": No images to make a video from";
    case CustomError::kInvalidOutputFileName:
        return ": The output name is not a plain file name";
    }
    // Reached by a value outside the enumerators, such as a cast integer; the description is then
    // the bare domain.
    return "";
}

// For kMissingImages this gives "VideoGenerator: No images to make a video from".
std::string VideoGeneratorError::description() const { return kErrorDomain + customErrorText(error); }

std::optional<CustomError> VideoGeneratorFailure::code() const
{
    if (auto* own = generatorError())
        return own->error;
    return std::nullopt;
}

std::string VideoGeneratorFailure::localizedDescription() const
{
    if (auto* own = generatorError())
        return own->localizedDescription();
    // std::get throws on the wrong alternative; the check above has ruled out the other one.
    return std::get<kit::MediaError>(m_error).description();
}
