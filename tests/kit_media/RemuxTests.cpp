/*
 * Runs remuxMedia and combineMedia on small generated clips and reads the results back through the
 * app's own classes. Successful copies go through Asset for duration and track counts, then
 * ImageGenerator for one centre pixel at chosen times; the combined file's sound is decoded by
 * AssetReader too and compared sample for sample. The failing cases look at the files instead: no
 * new output, an existing output and the input unchanged, no part file left in the documents
 * folder.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/Remux.h"
#include "kit/testing/TestEnvironment.h"

#include <cmath>
#include <filesystem>

using namespace kit;

namespace {

class RemuxTest : public kit::testing::AppTest { };

// The first audio track's samples, interleaved, as the app's reader gives them.
std::vector<float> remuxSoundOf(const std::string& path)
{
    auto asset = Asset::make(path);
    auto reader = AssetReader::make(asset);
    // at(0) needs an audio track to exist, so the combined file's track counts are asserted before
    // its sound is read.
    auto output = AudioSampleOutput::make(asset->tracks(MediaType::Audio).at(0));
    reader->addOutput(output);
    std::vector<float> samples;
    // A reader that does not start gives an empty vector, which the caller's frame count then
    // reports as a failure.
    if (!reader->startReading())
        return samples;
    while (auto buffer = output->next(65536))
        samples.insert(samples.end(), buffer->samples.begin(), buffer->samples.end());
    return samples;
}

// Two clips copied into MPEG-TS, the second moved by the first's length, play
// as one stream when their bytes follow each other (as HLS segments do).
TEST_F(RemuxTest, ShiftedTransportStreamCopiesJoinIntoOneStream)
{
    auto red = kit::testing::makeColourVideo("red.mp4", 160, 96, {{0, 0xffff0000}}, 2.0, 2.0);
    auto blue = kit::testing::makeColourVideo("blue.mp4", 160, 96, {{0, 0xff0000ff}}, 2.0, 2.0);
    const auto folder = AppPaths::documents();
    MediaError error;
    ASSERT_TRUE(remuxMedia(red, (folder / "0.ts").string(), "mpegts", MediaTime::zero(), &error)) << error.message;
    // The shift is 2/1 s, the length of the red clip, so blue's times run from 2 s to 4 s and
    // carry on where red ends.
    ASSERT_TRUE(remuxMedia(blue, (folder / "1.ts").string(), "mpegts", MediaTime(2, 1), &error)) << error.message;
    // Plain concatenation is enough because a transport stream is a run of self-contained packets
    // with no file-wide index; two MP4 files could not be joined this way.
    auto joined = *readFile(folder / "0.ts") + *readFile(folder / "1.ts");
    ASSERT_TRUE(writeFileAtomically(folder / "joined.ts", joined));

    auto asset = Asset::make((folder / "joined.ts").string());
    EXPECT_NEAR(asset->duration().seconds(), 4.0, 0.1);
    EXPECT_EQ(asset->tracks(MediaType::Video).size(), 1u);
    EXPECT_EQ(asset->tracks(MediaType::Audio).size(), 1u);
    ImageGenerator generator(asset);
    // 1 s is the middle of the red half and 3 s the middle of the blue one, well away from the
    // seam at 2 s.
    for (auto [at, colour] : {std::pair{1.0, 0xffff0000u}, std::pair{3.0, 0xff0000ffu}}) {
        auto image = generator.copyImage(MediaTime::fromSeconds(at, 600));
        ASSERT_TRUE(image) << at;
        uint32_t pixel = image->pixel(80, 48);
        // The shifts pick out blue, green and red of an ARGB pixel; alpha is left out. Lossy
        // coding and colour conversion move the values a little, hence the margin of 12 in 255.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xff), static_cast<int>((colour >> shift) & 0xff), 12)
                << at << " " << std::hex << pixel;
    }
}

// Tries an unknown container, a missing input and a forbidden folder in turn. The first two aim at
// names in the documents folder, which must still be absent at the end.
TEST_F(RemuxTest, FailuresLeaveNoFile)
{
    auto clip = kit::testing::makeColourVideo("clip.mp4", 160, 96, {{0, 0xffff0000}}, 1.0);
    const auto folder = AppPaths::documents();
    MediaError error;
    EXPECT_FALSE(remuxMedia(clip, (folder / "a.out").string(), "no-such-container", MediaTime::zero(), &error));
    EXPECT_EQ(error.code, MediaError::Code::NotSupported);
    EXPECT_FALSE(remuxMedia((folder / "missing.mp4").string(), (folder / "b.ts").string(), "mpegts"));
    EXPECT_FALSE(remuxMedia(clip, "/etc/kickmora-out.ts", "mpegts")) << "outside the writable folders";
    for (const char* name : {"a.out", "b.ts"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

// What is already at the output, and the input itself, survive a failed remux.
TEST_F(RemuxTest, AFailureKeepsAnExistingOutputAndTheInput)
{
    auto clip = kit::testing::makeColourVideo("clip.mp4", 160, 96, {{0, 0xffff0000}}, 1.0);
    const auto folder = AppPaths::documents();
    const auto kept = folder / "kept.ts";
    ASSERT_TRUE(writeFileAtomically(kept, "earlier segment"));
    EXPECT_FALSE(remuxMedia((folder / "missing.mp4").string(), kept.string(), "mpegts"));
    // Comparing the whole optional makes an unreadable file fail here as well as one with other
    // contents.
    EXPECT_EQ(readFile(kept), std::optional<std::string>("earlier segment"));

    // Taken before the attempt: input and output are the same path, so opening the output for
    // writing too early would cut the clip short. The size and a fresh Asset both have to show it
    // intact.
    const auto size = std::filesystem::file_size(clip);
    MediaError error;
    EXPECT_FALSE(remuxMedia(clip, clip, "mp4", MediaTime::zero(), &error)) << "onto itself";
    EXPECT_EQ(std::filesystem::file_size(clip), size);
    EXPECT_TRUE(Asset::make(clip)->isPlayable());
    // A name with \".part-\" in it would be a half-written output left behind by one of the two
    // failed runs above.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

// The picture of one file and the sound of another in one MP4: the frames
// keep their times, the last its length, and the AAC track its length to
// the sample (its priming and the end of its last frame stay hidden).
TEST_F(RemuxTest, CombinedPictureAndSoundKeepTheirTimesAndTheSoundsLengthToTheSample)
{
    const auto folder = AppPaths::documents();
    // Red until 1.5 s, then blue up to 3 s. This file has sound of its own, which must not reach
    // the output.
    auto picture = kit::testing::makeColourVideo("picture.mp4", 160, 96, {{0, 0xffff0000}, {1.5, 0xff0000ff}}, 3.0, 2.0);
    // 3 * 44100 + 1 = 132301, which is 129 AAC frames of 1024 and 205 samples more, so a length
    // rounded to whole frames would show.
    const int64_t frames = 132301; // three seconds and one sample, not a whole number of AAC frames
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 330.0 * static_cast<double>(i / 2) / 44100));
    auto sound = kit::testing::makeSamples("sound.m4a", samples, 44100, 2);
    const auto output = (folder / "both.mp4").string();
    MediaError error;
    ASSERT_TRUE(combineMedia(picture, sound, output, "mp4", true, &error)) << error.message;

    auto asset = Asset::make(output);
    ASSERT_EQ(asset->tracks(MediaType::Video).size(), 1u);
    ASSERT_EQ(asset->tracks(MediaType::Audio).size(), 1u) << "the picture file's own sound is left out";
    auto decoded = remuxSoundOf(output);
    // The samples are interleaved stereo, so half their number is the count of frames.
    EXPECT_EQ(static_cast<int64_t>(decoded.size()) / 2, frames);
    // Exact equality of floats is fair here: the same packets through the same decoder give the
    // same values, while a second lossy encoding would change them.
    EXPECT_EQ(decoded, remuxSoundOf(sound)) << "copied, not encoded again";
    EXPECT_NEAR(asset->tracks(MediaType::Video).front().timeRange.duration().seconds(), 3.0, 0.01);
    ImageGenerator generator(asset);
    // 0.5 s lies before the colour change at 1.5 s; 2.9 s lies close to the end, where the last
    // stretch must still show blue.
    for (auto [at, colour] : {std::pair{0.5, 0xffff0000u}, std::pair{2.9, 0xff0000ffu}}) {
        auto image = generator.copyImage(MediaTime::fromSeconds(at, 600));
        ASSERT_TRUE(image) << at;
        uint32_t pixel = image->pixel(80, 48);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xff), static_cast<int>((colour >> shift) & 0xff), 12)
                << at << " " << std::hex << pixel;
    }
}

} // namespace
