/*
 * Reads media files back into plain values that a test can compare. Stream facts come from the
 * asset's tracks, while samples and picture times are gathered by reading the file block by block
 * or picture by picture. A file that cannot be read gives an empty result, and the stream listing
 * adds an error text. The correlation works on sample vectors alone, so it takes what
 * readSamples() returned together with the rates.
 */
#include "WrittenMedia.h"

#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AudioFile.h"

#include <algorithm>
#include <cmath>

// Gives a copy of the first audio stream in track order; a file that did not open has no streams
// and gives nullopt.
std::optional<WrittenStream> WrittenMedia::audio() const
{
    for (const auto& stream : streams)
        if (stream.type == kit::MediaType::Audio)
            return stream;
    return std::nullopt;
}

std::optional<WrittenStream> WrittenMedia::video() const
{
    for (const auto& stream : streams)
        if (stream.type == kit::MediaType::Video)
            return stream;
    return std::nullopt;
}

WrittenMedia readWrittenMedia(const std::string& path)
{
    WrittenMedia media;
    auto asset = kit::Asset::make(path);
    auto tracks = asset->tracks();
    // On a load error the result keeps opened false, zero seconds and no streams, whatever
    // tracks() returned.
    if (auto error = asset->loadError()) {
        media.error = error->description();
        return media;
    }
    media.opened = true;
    media.seconds = asset->duration().seconds();
    for (const auto& track : tracks) {
        WrittenStream stream;
        stream.type = track.mediaType;
        stream.seconds = track.timeRange.duration().seconds();
        stream.sampleRate = track.sampleRate;
        stream.channels = track.channels;
        stream.pictureSize = track.naturalSize;
        stream.frameRate = track.nominalFrameRate;
        media.streams.push_back(stream);
    }
    return media;
}

std::vector<float> readSamples(const std::string& path, int* sampleRate)
{
    std::vector<float> mono;
    auto file = kit::AudioFile::openForReading(path);
    if (!file)
        return mono;
    const auto format = file->processingFormat();
    // Written only once the file is open; after a failed open the caller's variable keeps its old
    // value.
    if (sampleRate)
        *sampleRate = static_cast<int>(format.sampleRate);
    kit::AudioBuffer buffer(format, 8192);
    // A block can hold fewer than 8192 frames, so frameLength bounds the inner loop. A failed or
    // empty read ends the sound, and what was decoded before it is kept.
    while (file->read(buffer) && buffer.frameLength > 0)
        for (int frame = 0; frame < buffer.frameLength; ++frame) {
            float sum = 0;
            // Channels are interleaved: in stereo, frame 3 lies at samples 6 and 7.
            for (int channel = 0; channel < format.channels; ++channel)
                sum += buffer.samples[size_t(frame) * format.channels + channel];
            mono.push_back(sum / std::max(1, format.channels));
        }
    return mono;
}

std::vector<double> videoFrameTimes(const std::string& path)
{
    std::vector<double> times;
    auto asset = kit::Asset::make(path);
    auto tracks = asset->tracks(kit::MediaType::Video);
    auto reader = kit::AssetReader::make(asset);
    if (tracks.empty() || !reader)
        return times;
    auto output = kit::VideoFrameOutput::make(tracks.front());
    reader->addOutput(output);
    if (!reader->startReading())
        return times;
    while (auto frame = output->next())
        times.push_back(frame->presentationTime.seconds());
    return times;
}

double soundCorrelation(const std::vector<float>& a, int rateA, const std::vector<float>& b, int rateB, double seconds)
{
    const size_t count = std::min(a.size(), static_cast<size_t>(seconds * rateA));
    if (count == 0 || rateA <= 0 || rateB <= 0)
        return 0;
    std::vector<double> other(count);
    double meanA = 0, meanB = 0;
    for (size_t i = 0; i < count; ++i) {
        // Takes the sample at or before the same moment, without interpolation: at rates 8000 and
        // 44100, i = 100 gives 551.25, cut to 551. Past the end of b counts as silence, so a
        // shorter b lowers the result.
        const size_t j = static_cast<size_t>(static_cast<double>(i) * rateB / rateA);
        other[i] = j < b.size() ? b[j] : 0;
        meanA += a[i];
        meanB += other[i];
    }
    meanA /= static_cast<double>(count);
    meanB /= static_cast<double>(count);
    double both = 0, onlyA = 0, onlyB = 0;
    for (size_t i = 0; i < count; ++i) {
        both += (a[i] - meanA) * (other[i] - meanB);
        onlyA += (a[i] - meanA) * (a[i] - meanA);
        onlyB += (other[i] - meanB) * (other[i] - meanB);
    }
    // With the means removed and the energies divided out, volume and constant offset do not
    // matter. A constant sound has no energy left and gives 0 instead of a division by zero.
    return onlyA > 0 && onlyB > 0 ? both / std::sqrt(onlyA * onlyB) : 0;
}
