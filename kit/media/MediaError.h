// MediaError: why a media operation failed, with a message a person can read.
//
// Every failing media call reports one of these (never throws). `code` sorts
// the failure for code that reacts to it; `ffmpegCode` keeps the library's
// own error number when there is one (0 otherwise).
#pragma once

#include <string>

namespace kit {

struct MediaError {
    enum class Code {
        Unknown,
        NotAllowed,       // the URL lies outside the folders/protocols media may open
        CannotOpen,       // missing, unreadable or not a media file
        NoSuchTrack,
        InvalidArgument,
        Decode,
        Encode,
        Write,
        Cancelled,
        NotSupported,
    };

    Code code = Code::Unknown;
    std::string message;
    int ffmpegCode = 0;

    // "message (FFmpeg: text)" when FFmpeg gave an error number.
    std::string description() const;
};

} // namespace kit
