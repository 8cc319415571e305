// What the media benches work on, made by the bench itself (never kept in
// the repository): music-like sound (two channels of their own, chords with
// vibrato, drum hits of noise) and photograph-like slides (soft light,
// out-of-focus shapes, hard edges and grain), both the same on every run.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

constexpr int kFixtureRate = 44100;

struct MusicOptions {
    int64_t bitRate = 128000;
    // The loudness over time (a factor, 1 by default), for sound whose level rises and falls.
    std::function<double(double seconds)> loudness;
};

// `seconds` of stereo music written as AAC in M4A (by ffmpeg, without noise
// substitution); false when it could not be written.
bool makeMusic(const std::filesystem::path& path, double seconds, const MusicOptions& = {});

// Slide `index` of a set: a 1280×720 photograph-like PNG with a score written over it.
bool makePhotoSlide(const std::filesystem::path& path, int index);

} // namespace bench
