// FilterChain: a libavfilter audio graph ("aecho=...", "rubberband=...")
// fed and drained as interleaved float frames of one rate and channel
// count. Used by the audio engine's effect units. Not thread-safe.
#pragma once

#include "kit/media/detail/FFmpeg.h"

#include <vector>

namespace kit::media_detail {

class FilterChain {
public:
    static std::unique_ptr<FilterChain> make(const std::string& description, int sampleRate, int channels, MediaError& error);

    // Feeds frames; frames == 0 ends the input (the graph then drains its tail).
    bool push(const float* samples, int frames);
    // Takes up to `frames` processed frames; returns the count (0: needs more input).
    int pull(float* out, int frames);
    // True once the input ended and everything was drained.
    bool finished() const { return m_finished; }

private:
    FilterChain() = default;
    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_pts = 0;
    std::vector<float> m_ready;
    size_t m_readyOffset = 0;
    bool m_ended = false;
    bool m_finished = false;
};

} // namespace kit::media_detail
