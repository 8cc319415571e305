// An export's stretches read one file side by side through one shared
// input. Each reader must get exactly the samples a decoder with an input
// of its own gives from the same place, however the readers take turns:
// at the start, across the priming, mid-file, up to the end, in a file with
// a picture track beside the sound, and for a file that is not shared.
#include "MediaFixtures.h"

#include "kit/media/detail/AudioDecoder.h"
#include "kit/testing/TestEnvironment.h"

#include <cmath>

using namespace kit;
using namespace kit::media_detail;

namespace {

class SharedAudioInputTest : public kit::testing::AppTest {};

constexpr int kRate = 44100;

// Stereo sound that differs everywhere: a gliding tone on the left, a
// faster one on the right, so a reader one packet off gives other samples.
std::string makeGlide(const std::string& name, double seconds)
{
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples[i * 2] = static_cast<float>(0.4 * std::sin(2 * M_PI * (200 + 3 * t) * t));
        samples[i * 2 + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * (900 - 2 * t) * t));
    }
    return kit::testing::makeSamples(name, samples, kRate, 2);
}

// `frames` from `start` s on (fewer at the end), through a decoder of its own input.
std::vector<float> readAlone(const std::string& path, double start, int frames)
{
    MediaError error;
    auto decoder = AudioDecoder::open(path, kRate, 2, error);
    EXPECT_TRUE(decoder) << error.description();
    if (!decoder)
        return {};
    decoder->seek(start);
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    int done = 0;
    while (done < frames) {
        const int got = decoder->read(samples.data() + static_cast<size_t>(done) * 2, frames - done, &error);
        EXPECT_GE(got, 0) << error.description();
        if (got <= 0)
            break;
        done += got;
    }
    samples.resize(static_cast<size_t>(done) * 2);
    return samples;
}

// The same for every start at once, through decoders of one shared input
// that take turns a block at a time, so each returns to its place again and again.
std::vector<std::vector<float>> readTakingTurns(const std::string& path, const std::vector<double>& starts, int frames)
{
    auto inputs = std::make_shared<SharedAudioInputs>();
    std::vector<std::unique_ptr<AudioDecoder>> decoders;
    for (double start : starts) {
        MediaError error;
        decoders.push_back(inputs->decoder(path, kRate, 2, error));
        EXPECT_TRUE(decoders.back()) << error.description();
        if (!decoders.back())
            return {};
        decoders.back()->seek(start);
    }
    std::vector<std::vector<float>> read(starts.size());
    std::vector<bool> ended(starts.size(), false);
    const int block = 3000; // not a whole number of packets
    for (bool reading = true; reading;) {
        reading = false;
        for (size_t i = 0; i < decoders.size(); ++i) {
            const int want = std::min<int>(block, frames - static_cast<int>(read[i].size() / 2));
            if (ended[i] || want <= 0)
                continue;
            const size_t had = read[i].size();
            read[i].resize(had + static_cast<size_t>(want) * 2);
            MediaError error;
            const int got = decoders[i]->read(read[i].data() + had, want, &error);
            EXPECT_GE(got, 0) << error.description();
            read[i].resize(had + static_cast<size_t>(std::max(got, 0)) * 2);
            ended[i] = got < want;
            reading = true;
        }
    }
    return read;
}

void expectSameAsAlone(const std::string& path, const std::vector<double>& starts, int frames)
{
    const auto shared = readTakingTurns(path, starts, frames);
    ASSERT_EQ(shared.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const auto alone = readAlone(path, starts[i], frames);
        ASSERT_FALSE(alone.empty()) << "from " << starts[i] << " s";
        ASSERT_EQ(shared[i].size(), alone.size()) << "from " << starts[i] << " s";
        size_t first = 0;
        while (first < alone.size() && shared[i][first] == alone[first])
            ++first;
        EXPECT_EQ(first, alone.size()) << "from " << starts[i] << " s, the shared reader differs at frame " << first / 2;
    }
}

} // namespace

TEST_F(SharedAudioInputTest, EachReaderGetsTheSamplesOfAnInputOfItsOwn)
{
    struct Case {
        const char* name;
        std::string path;
        std::vector<double> starts;
        int frames;
    };
    const Case cases[] = {
        // Four stretches as an export reads them: the first from the start, the last to the end.
        {"AAC in M4A", makeGlide("glide.m4a", 40), {0, 0.01, 9.98, 20.5, 31}, 10 * kRate},
        // Sound beside a picture track: the picture's packets lie between.
        {"AAC beside H.264", kit::testing::makeColourVideo("video.mp4", 64, 64, {{0, 0xffff0000}, {4, 0xff00ff00}}, 12, 12),
            {0, 3.3, 7.9}, 5 * kRate},
        // Not shared: each reader opens the file itself.
        {"PCM in WAV", makeGlide("glide.wav", 12), {0, 4.2, 8}, 5 * kRate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        expectSameAsAlone(c.path, c.starts, c.frames);
    }
}
