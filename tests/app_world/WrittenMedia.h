// WrittenMedia: what a file the app wrote holds, read back with kit/media,
// so a flow ends on the user's result: the file's streams, its sound and
// its pictures.
//
// readWrittenMedia() opens the file and lists its streams (kind, length,
// rate and channels, picture size and frame rate); readSamples() decodes its
// whole sound, channels averaged; videoFrameTimes() decodes every picture
// and gives their times; soundCorrelation() tells whether one sound is
// another. Each reads on the caller's thread, for files of test size.
#pragma once

#include "kit/media/AssetTrack.h"

#include <optional>
#include <string>
#include <vector>

struct WrittenStream {
    kit::MediaType type = kit::MediaType::Other;
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    kit::Size pictureSize;
    double frameRate = 0;
};

struct WrittenMedia {
    bool opened = false;
    std::string error; // why it did not open
    double seconds = 0; // the file's length
    std::vector<WrittenStream> streams;
    std::optional<WrittenStream> audio() const;
    std::optional<WrittenStream> video() const;
};

WrittenMedia readWrittenMedia(const std::string& path);

// The file's sound as mono floats at its own rate; empty when it has none
// or does not decode. `sampleRate` receives the rate.
std::vector<float> readSamples(const std::string& path, int* sampleRate = nullptr);

// The presentation times of every picture of the file's video, in seconds.
std::vector<double> videoFrameTimes(const std::string& path);

// How alike two sounds are over the first `seconds` of `a`: the correlation
// of their samples (1: the same sound), `b` taken at `a`'s rate.
double soundCorrelation(const std::vector<float>& a, int rateA, const std::vector<float>& b, int rateB, double seconds);

