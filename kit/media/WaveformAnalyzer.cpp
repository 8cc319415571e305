#include "kit/media/WaveformAnalyzer.h"

#include "kit/base/Queue.h"
#include "kit/media/detail/AudioDecoder.h"

#include <cmath>

namespace kit {

using namespace media_detail;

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
    // Decode everything first when the length is unknown; otherwise slice as we go.
    const int channels = decoder->channels();
    int64_t length = decoder->lengthInFrames();
    std::vector<float> slicePeaks;
    std::vector<float> all; // per-frame peaks, only when the length is unknown
    const int block = 16384;
    std::vector<float> samples(static_cast<size_t>(block) * channels);
    int64_t position = 0;
    if (length > 0)
        slicePeaks.assign(static_cast<size_t>(count), 0.0f);
    // Sample p belongs to slice p * count / length (the last slice takes any
    // overrun); the slice changes only at its boundary, so that division is
    // done once a slice, not once a sample.
    int64_t slice = 0;
    auto boundaryAfter = [&](int64_t current) {
        return current + 1 >= count ? INT64_MAX : ((current + 1) * length + count - 1) / count;
    };
    int64_t boundary = length > 0 ? boundaryAfter(0) : INT64_MAX;
    while (true) {
        int got = decoder->read(samples.data(), block, &failure);
        if (got < 0) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
        if (got == 0)
            break;
        const float* frame = samples.data();
        for (int i = 0; i < got; ++i, frame += channels) {
            float peak = 0;
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(frame[c]));
            if (length > 0) {
                while (position + i >= boundary) {
                    ++slice;
                    boundary = boundaryAfter(slice);
                }
                float& slicePeak = slicePeaks[static_cast<size_t>(slice)];
                slicePeak = std::max(slicePeak, peak);
            } else {
                all.push_back(peak);
            }
        }
        position += got;
    }
    if (length <= 0) {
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
