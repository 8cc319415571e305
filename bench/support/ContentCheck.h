// Comparing what the app made with what the ffmpeg command line made of the
// same input, by content, read back by FFmpeg's own tools (ffprobe, ffmpeg)
// rather than the app's reader: the picture's PSNR frame by frame, the
// decoded samples against each other, frame and sample counts, lengths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

struct ContentRules {
    bool video = false;
    bool audio = false;
    double minimumPsnr = 40;       // dB, the picture's, over all frames
    double minimumAudioSnr = 30;   // dB, the sound against the command line's, over all samples
    double durationTolerance = 0.01; // seconds, between the two files
};

struct ContentReport {
    std::string fault; // empty when the two agree
    std::string summary; // the figures, for the bench's line
};

// `made` against `reference` under `rules`.
ContentReport compareContent(const std::filesystem::path& made, const std::filesystem::path& reference,
    const ContentRules& rules);

} // namespace bench
