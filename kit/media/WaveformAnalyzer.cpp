#include "kit/media/WaveformAnalyzer.h"

#include "kit/base/Queue.h"
#include "kit/media/detail/AudioDecoder.h"
#include "kit/media/detail/LargestMagnitude.h"
#include "kit/media/detail/UsableCores.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kit {

using namespace media_detail;

namespace {

// Files shorter than this many frames a core are read in one pass.
constexpr int64_t kShortestPart = 1 << 20;

// The peaks of `count` equal slices of a track `length` frames long, as
// samples arrive from a frame on: sample p belongs to slice p * count /
// length (the last slice takes any overrun). The slice changes only at its
// boundary, so that division is done once a slice, and the peak of the run
// within a slice is the largest magnitude over its interleaved samples.
class SlicePeaks {
public:
    SlicePeaks(int count, int64_t length, int64_t from)
        : m_count(count), m_length(length), m_peaks(static_cast<size_t>(count), 0.0f)
        , m_slice(std::min<int64_t>(count - 1, from * count / length)), m_boundary(boundaryAfter(m_slice))
    {
    }

    void add(const float* samples, int frames, int channels, int64_t position)
    {
        for (int i = 0; i < frames;) {
            while (position + i >= m_boundary) {
                ++m_slice;
                m_boundary = boundaryAfter(m_slice);
            }
            const int run = static_cast<int>(std::min<int64_t>(frames - i, m_boundary - position - i));
            float& peak = m_peaks[static_cast<size_t>(m_slice)];
            peak = largestMagnitude(samples + static_cast<size_t>(i) * channels, static_cast<size_t>(run) * channels, peak);
            i += run;
        }
    }

    // Another part's peaks taken in (each slice keeps the larger).
    void merge(const SlicePeaks& other)
    {
        for (size_t i = 0; i < m_peaks.size(); ++i)
            m_peaks[i] = std::max(m_peaks[i], other.m_peaks[i]);
    }

    std::vector<float> take() { return std::move(m_peaks); }

private:
    int64_t boundaryAfter(int64_t slice) const
    {
        return slice + 1 >= m_count ? INT64_MAX : ((slice + 1) * m_length + m_count - 1) / m_count;
    }

    int m_count;
    int64_t m_length;
    std::vector<float> m_peaks;
    int64_t m_slice;
    int64_t m_boundary;
};

// Reads `decoder` from its position until `until` (or its end) into `peaks`; false after a decode error.
bool readPart(AudioDecoder& decoder, int64_t until, SlicePeaks& peaks, MediaError& failure)
{
    const int block = 16384;
    const int channels = decoder.channels();
    std::vector<float> samples(static_cast<size_t>(block) * channels);
    while (decoder.position() < until) {
        const int64_t position = decoder.position();
        const int got = decoder.read(samples.data(), static_cast<int>(std::min<int64_t>(block, until - position)), &failure);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        peaks.add(samples.data(), got, channels, position);
    }
    return true;
}

} // namespace

std::optional<std::vector<float>> WaveformAnalyzer::peaks(const std::string& url, int count, MediaError* error)
{
    if (count <= 0) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "a waveform needs at least one slice", 0};
        return std::nullopt;
    }
    MediaError failure;
    auto decoder = AudioDecoder::open(url, 0, 0, failure);
    if (!decoder) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    const int channels = decoder->channels();
    const int64_t length = decoder->lengthInFrames();
    std::vector<float> slicePeaks;
    if (length > 0) {
        // A long file is read in parts side by side, each from its own
        // decoder started (sample-exact) at its first frame; the last reads
        // to the end, wherever the samples really end.
        const int parts = static_cast<int>(std::clamp<int64_t>(length / kShortestPart, 1, usableCores()));
        std::vector<SlicePeaks> found;
        for (int part = 0; part < parts; ++part)
            found.emplace_back(count, length, length * part / parts);
        std::vector<MediaError> failures(static_cast<size_t>(parts));
        std::vector<char> good(static_cast<size_t>(parts), 0);
        auto readOne = [&](int part, AudioDecoder& reader) {
            const int64_t from = length * part / parts;
            const int64_t until = part + 1 == parts ? INT64_MAX : length * (part + 1) / parts;
            good[static_cast<size_t>(part)] = (from == 0 || reader.seek(static_cast<double>(from) / reader.sampleRate()))
                && readPart(reader, until, found[static_cast<size_t>(part)], failures[static_cast<size_t>(part)]);
        };
        std::vector<std::thread> helpers;
        for (int part = 1; part < parts; ++part)
            helpers.emplace_back([&, part] {
                auto reader = AudioDecoder::open(url, 0, 0, failures[static_cast<size_t>(part)]);
                if (reader)
                    readOne(part, *reader);
            });
        readOne(0, *decoder);
        for (auto& helper : helpers)
            helper.join();
        for (int part = 0; part < parts; ++part) {
            if (!good[static_cast<size_t>(part)]) {
                if (error)
                    *error = failures[static_cast<size_t>(part)];
                return std::nullopt;
            }
            if (part > 0)
                found.front().merge(found[static_cast<size_t>(part)]);
        }
        slicePeaks = found.front().take();
    } else {
        // The length is unknown: every frame's peak first, then the slices.
        std::vector<float> all;
        const int block = 16384;
        std::vector<float> samples(static_cast<size_t>(block) * channels);
        while (true) {
            int got = decoder->read(samples.data(), block, &failure);
            if (got < 0) {
                if (error)
                    *error = failure;
                return std::nullopt;
            }
            if (got == 0)
                break;
            for (const float* frame = samples.data(); frame < samples.data() + static_cast<size_t>(got) * channels; frame += channels) {
                float peak = 0;
                for (int c = 0; c < channels; ++c)
                    peak = std::max(peak, std::fabs(frame[c]));
                all.push_back(peak);
            }
        }
        slicePeaks.assign(static_cast<size_t>(count), 0.0f);
        for (size_t i = 0; i < all.size(); ++i) {
            size_t slice = std::min<size_t>(static_cast<size_t>(count) - 1, i * static_cast<size_t>(count) / all.size());
            slicePeaks[slice] = std::max(slicePeaks[slice], all[i]);
        }
    }
    for (float& peak : slicePeaks)
        peak = std::min(peak, 1.0f);
    return slicePeaks;
}

void WaveformAnalyzer::computePeaks(std::string url, int count,
    OnceCallback<void(std::optional<std::vector<float>>, std::optional<MediaError>)> completion, QueuePtr answerQueue)
{
    completion.requireRun("waveform peaks");
    globalQueue().async([url = std::move(url), count, completion = std::move(completion), answerQueue = std::move(answerQueue)]() mutable {
        MediaError error;
        auto result = peaks(url, count, &error);
        std::optional<MediaError> failure;
        if (!result)
            failure = error;
        answerQueue->async([result = std::move(result), failure, completion = std::move(completion)]() mutable {
            completion(result, failure);
        });
    });
}

} // namespace kit
