// Reads a made video back with FFmpeg itself: when each picture shows and
// how long the sound lasts, as a player would find them.
#pragma once

#include <filesystem>
#include <vector>

struct MadeVideoProbe {
    bool opened = false;
    std::vector<double> frameTimes; // seconds of each decoded picture, in order
    bool hasAudio = false;
    double audioSeconds = 0;        // decoded samples over the sample rate
    double peak = 0;                // loudest sample: silence is not music
};

MadeVideoProbe probeMadeVideo(const std::filesystem::path& file);
