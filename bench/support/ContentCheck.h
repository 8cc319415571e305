// Comparing what the app made with what the ffmpeg command line made of the
// same input, by content, read back by FFmpeg's own tools (ffprobe, ffmpeg)
// rather than the app's reader: the pictures frame by frame, the sound
// window by window (20 ms) against the source, with the starts and seams
// named, frame and sample counts, lengths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A place in the output where a glitch is likely: a start, a seam between
// parts, an end.
struct Mark {
    double seconds = 0;
    std::string name;
};

struct ContentRules {
    bool video = false;
    bool audio = false;
    // Every frame of the picture the same, bit for bit, as the command line's.
    bool identicalPicture = true;
    double minimumPsnr = 40; // dB over all frames, when the pictures may differ
    // The sound as it should be: the shell command (an ffmpeg command line)
    // that writes the source's samples for the output's timeline to its
    // standard output as stereo 32-bit float at 44.1 kHz. Each 20 ms
    // window of the app's sound is judged against it twice: its waveform at
    // least `windowFloor` dB above its difference from the source's, or no
    // more than `windowMargin` dB below the command line's own; and each
    // channel's loudness within `levelTolerance` dB of the source's, or no
    // more than `levelMargin` dB further off than the command line's. (An
    // AAC coder may code noise as noise of its own: a noisy window's
    // waveform may stray far on both sides, its loudness does not.) Without
    // a source the app's sound is judged against the command line's output.
    std::string source;
    std::vector<Mark> marks;
    double windowFloor = 10;
    double windowMargin = 10;
    double levelTolerance = 2;
    double levelMargin = 1.5;
    double durationTolerance = 0.01; // seconds, between the two files
};

struct ContentReport {
    std::string fault;   // empty when the two agree
    std::string summary; // the figures, for the bench's line
    std::string brief;   // the figures in a few words, for the table
};

// `made` against `reference` under `rules`.
ContentReport compareContent(const std::filesystem::path& made, const std::filesystem::path& reference,
    const ContentRules& rules);

// An ffmpeg command line (for ContentRules::source) that decodes `arguments`
// (inputs and filters) as stereo float at 44.1 kHz to its standard output.
std::string decodedSource(const std::string& arguments);
// `path` quoted for a shell.
std::string quoted(const std::filesystem::path& path);

} // namespace bench
