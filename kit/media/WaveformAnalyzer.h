// WaveformAnalyzer: the loudness outline of an audio file.
//
// peaks() splits the file's audio into `count` equal slices and gives each
// slice's peak (largest absolute sample over all channels, 0…1). It decodes
// the whole file (a long one in parts side by side, one a core), so it
// belongs off the main thread: computePeaks() runs it
// on a worker queue and answers once on the queue the caller names.
#pragma once

#include "kit/media/MediaError.h"

#include "kit/base/Queue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class WaveformAnalyzer {
public:
    static std::optional<std::vector<float>> peaks(const std::string& url, int count, MediaError* error = nullptr);
    static void computePeaks(std::string url, int count,
        OnceCallback<void(std::optional<std::vector<float>>, std::optional<MediaError>)> completion, QueuePtr answerQueue);
};

} // namespace kit
