/*
 * Checks that sound read from a chosen start matches the same place in a decode of the whole file.
 * The ffmpeg command line makes that full decode, and its samples serve as the reference for what
 * AssetReader gives through a time range. A second test joins three parts of one file in a
 * Composition, exports them and looks for the start of each part in the source's reference.
 * Everything is mono at 44100 Hz, so a frame number is also an index into the sample vectors.
 * Where ffmpeg cannot be run, the tests skip.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/AssetReader.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace kit;

namespace {

class SeekStartTest : public kit::testing::AppTest {
protected:
    // A tone with overtones and a slow glide: wrong samples after a seek show plainly.
    std::vector<float> richTone(int frames, int rate)
    {
        std::vector<float> samples(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / rate;
            // The phase (300 + 40t)t gives a pitch of 300 + 80t Hz, so it climbs from 300 Hz to
            // 540 Hz over three seconds and no stretch repeats an earlier one. The three
            // amplitudes add up to 0.7 at most, which leaves room below clipping.
            samples[static_cast<size_t>(i)] = static_cast<float>(0.4 * std::sin(2 * M_PI * (300 + 40 * t) * t)
                + 0.2 * std::sin(2 * M_PI * 1700 * t) + 0.1 * std::sin(2 * M_PI * 5100 * t));
        }
        return samples;
    }

    // Runs the ffmpeg command line; false when it is missing or fails.
    static bool runFfmpeg(const std::string& arguments)
    {
        // -nostdin keeps ffmpeg from waiting on the terminal and -y lets it replace an earlier
        // output. Its messages are thrown away, so the exit status is the one sign of failure.
        return std::system(("ffmpeg -v error -nostdin -y " + arguments + " 2>/dev/null").c_str()) == 0;
    }

    // The whole file decoded by the ffmpeg command line, mono float at 44.1 kHz: what a seek must agree with.
    static std::vector<float> decodedByFfmpeg(const std::string& path)
    {
        // The raw file lies beside the source and has no header: little-endian floats that can be
        // read straight into a float array on a little-endian machine.
        std::string raw = path + ".f32";
        std::vector<float> samples;
        // An empty result means ffmpeg failed; callers check the size before they compare.
        if (!runFfmpeg("-i '" + path + "' -f f32le -ac 1 -ar 44100 '" + raw + "'"))
            return samples;
        if (FILE* file = std::fopen(raw.c_str(), "rb")) {
            float buffer[4096];
            size_t got = 0;
            // fread counts whole floats, so the last, shorter block adds just the samples it
            // really got.
            while ((got = std::fread(buffer, sizeof(float), 4096, file)) > 0)
                samples.insert(samples.end(), buffer, buffer + got);
            std::fclose(file);
        }
        return samples;
    }

    // 4096 frames read from `startFrame` through a reader's time range; with `thenFrame`, the same
    // output is then reset to read 4096 frames from there instead.
    static std::vector<float> readFrom(const std::string& path, int64_t startFrame, int rate,
        std::optional<int64_t> thenFrame = std::nullopt)
    {
        auto asset = Asset::make(path);
        auto reader = AssetReader::make(asset);
        auto output = AudioSampleOutput::make(asset->tracks(MediaType::Audio).at(0));
        reader->addOutput(output);
        // With the sample rate as timescale a start is an exact frame, with no rounding: frame
        // 20995 is 20995/44100 s.
        reader->setTimeRange(TimeRange(MediaTime(startFrame, rate), MediaTime(4096, rate)));
        std::vector<float> samples;
        if (!reader->startReading())
            return samples;
        // The first range is read to its end even when a second one follows, so the reset is
        // tested on an output that has already moved on.
        while (auto buffer = output->next())
            samples.insert(samples.end(), buffer->samples.begin(), buffer->samples.end());
        if (!thenFrame)
            return samples;
        // Drops the first range's samples, so the caller sees those read after the reset and
        // nothing else. A refused reset therefore returns an empty vector, which fails the
        // caller's size check.
        samples.clear();
        if (!output->resetForReadingTimeRange(TimeRange(MediaTime(*thenFrame, rate), MediaTime(4096, rate))))
            return samples;
        while (auto buffer = output->next())
            samples.insert(samples.end(), buffer->samples.begin(), buffer->samples.end());
        return samples;
    }

    // Compares a from its beginning with b from `offset` on. at() throws when either is too short,
    // so a missing stretch cannot pass for a match.
    static float largestDifference(const std::vector<float>& a, const std::vector<float>& b, size_t offset, size_t count)
    {
        float largest = 0;
        for (size_t i = 0; i < count; ++i)
            largest = std::max(largest, std::fabs(a.at(i) - b.at(offset + i)));
        return largest;
    }

    // Starts the export, waits until its handler has run and returns how often it has been called
    // by then, so that the caller can insist on exactly one.
    int runExport(const std::shared_ptr<ExportSession>& session)
    {
        std::atomic<int> calls{0};
        session->exportAsynchronously([&] { ++calls; });
        EXPECT_TRUE(runUntilDone([&] { return calls > 0; }));
        return calls;
    }
};

} // namespace

TEST_F(SeekStartTest, ReadingFromAnyStartGivesTheSourcesSamples)
{
    const int rate = 44100;
    std::string wav = kit::testing::makeSamples("rich.wav", richTone(3 * rate, rate), rate, 1);
    std::string aac = kit::testing::makeSamples("rich.m4a", richTone(3 * rate, rate), rate, 1);
    std::string alac = (AppPaths::documents() / "rich-alac.m4a").string();
    std::string mp3 = (AppPaths::documents() / "rich.mp3").string();
    if (!runFfmpeg("-i '" + wav + "' -c:a alac '" + alac + "'") || !runFfmpeg("-i '" + wav + "' -c:a libmp3lame -b:a 128k '" + mp3 + "'"))
        GTEST_SKIP() << "the ffmpeg command line is needed to make the fixtures";

    struct Case {
        std::string path;
        int frameSize;   // samples per coded frame
        float tolerance; // lossless sources match exactly
    };
    // AAC and MP3 get a small tolerance because two decoders may round differently; ALAC and WAV
    // must match bit for bit. PCM has no coded frames, so its 1024 merely sets the starts.
    const Case cases[] = {{aac, 1024, 1e-4f}, {mp3, 1152, 1e-4f}, {alac, 4096, 0}, {wav, 1024, 0}};
    for (const Case& c : cases) {
        auto reference = decodedByFfmpeg(c.path);
        // The farthest read is ALAC's: 20 * 4096 + 2048 + 3 = 83971, plus 4096 frames ends at
        // 88067, just inside the 88200 required here.
        ASSERT_GT(reference.size(), static_cast<size_t>(2 * rate)) << c.path;
        // The file's start, a place inside a coded frame and a whole number of frames in. For AAC
        // these are 0, 20995 and 20480.
        const int64_t starts[] = {0, 20 * c.frameSize + c.frameSize / 2 + 3, 20 * c.frameSize};
        for (int64_t start : starts) {
            auto samples = readFrom(c.path, start, rate);
            ASSERT_EQ(samples.size(), 4096u) << c.path << " from " << start;
            EXPECT_LE(largestDifference(samples, reference, static_cast<size_t>(start), 4096), c.tolerance)
                << c.path << " from " << start;
        }
        // Back to the start after reading further on.
        auto again = readFrom(c.path, starts[1], rate, 0);
        ASSERT_EQ(again.size(), 4096u) << c.path;
        EXPECT_LE(largestDifference(again, reference, 0, 4096), c.tolerance) << c.path << " back at the start";
    }
}

TEST_F(SeekStartTest, JoinedPartsStartWithTheirOwnSound)
{
    const int rate = 44100;
    std::string source = kit::testing::makeSamples("join-source.m4a", richTone(3 * rate, rate), rate, 1);
    auto reference = decodedByFfmpeg(source);
    if (reference.empty())
        GTEST_SKIP() << "the ffmpeg command line is needed to read the source";
    // Three parts back to back: from the start, from mid-frame and from a frame boundary.
    const int64_t starts[] = {0, 30 * 1024 + 333, 60 * 1024};
    // 22050 frames are 21 AAC frames and 546 samples, so the seams do not fall on whole frames of
    // the export.
    const int64_t partLength = rate / 2;
    auto composition = Composition::make();
    auto& track = composition->addMutableTrack(MediaType::Audio);
    auto sourceTrack = Asset::make(source)->tracks(MediaType::Audio).at(0);
    // The composition's duration is read afresh on each turn, which puts the parts at 0, 0.5 and 1
    // s.
    for (int64_t start : starts) {
        MediaError error;
        ASSERT_TRUE(track.insertTimeRange(TimeRange(MediaTime(start, rate), MediaTime(partLength, rate)), sourceTrack,
            composition->duration(), &error))
            << error.description();
    }
    auto session = ExportSession::make(composition, ExportSession::presetAppleM4A);
    std::string output = (AppPaths::documents() / "joined.m4a").string();
    session->setOutputURL(output);
    session->setOutputFileType(FileType::AppleM4A);
    EXPECT_EQ(runExport(session), 1);
    ASSERT_EQ(session->status(), ExportSession::Status::Completed)
        << (session->error() ? session->error()->description() : "");
    auto joined = decodedByFfmpeg(output);
    // At least, not exactly: an encoder may pad the end to a whole frame.
    ASSERT_GE(joined.size(), static_cast<size_t>(3 * partLength));
    for (size_t part = 0; part < 3; ++part) {
        // Encoding once more costs a little; a part that starts on the wrong sound costs far more. The
        // file's very start is left out: any encoder smears its first frames.
        const size_t skip = part == 0 ? 1024 : 64;
        // Part 1, for example, takes joined frames 22114 up to 23138 and is compared with the
        // source from 31053 + 64 = 31117.
        std::vector<float> head(joined.begin() + static_cast<std::ptrdiff_t>(part * partLength + skip),
            joined.begin() + static_cast<std::ptrdiff_t>(part * partLength + skip + 1024));
        EXPECT_LE(largestDifference(head, reference, static_cast<size_t>(starts[part]) + skip, head.size()), 0.03)
            << "part " << part;
    }
}
