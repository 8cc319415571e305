// Small media files made by the module's own writers, for media tests.
#pragma once

#include "kit/media/MediaTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit::testing {

// A sine tone of `seconds` at `frequency` Hz; codec by extension (.m4a AAC, .wav PCM, .mp3 MP3).
std::string makeTone(const std::string& name, double seconds, double frequency = 440, int sampleRate = 44100,
    int channels = 1, double amplitude = 0.5);
// Interleaved float samples written as a file (codec by extension).
std::string makeSamples(const std::string& name, const std::vector<float>& samples, int sampleRate, int channels);
// A short burst of tone followed by silence (for echo tails).
std::string makeBurst(const std::string& name, double burstSeconds, double totalSeconds, int sampleRate = 44100);

struct ColourFrame {
    double time;
    uint32_t argb;
};
// A video of solid colour frames at their times, ending at `end`, optionally with a tone track.
std::string makeColourVideo(const std::string& name, int width, int height, const std::vector<ColourFrame>& frames,
    double end, double toneSeconds = 0);

// Overwrites the payload of an MP4's "mdat" box with zeros from `fromFraction`
// of it on, keeping the index: damaged sound in a file that still opens.
// False when the file has no such box.
bool zeroMediaData(const std::string& path, double fromFraction = 0);

// Whole file decoded as interleaved float (at its own rate).
std::vector<float> decodeAll(const std::string& path, int* sampleRate = nullptr, int* channels = nullptr);

} // namespace kit::testing
