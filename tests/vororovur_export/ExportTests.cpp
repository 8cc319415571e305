// The media toolkit's exports on generated tones and clips: trim times,
// joins without gaps, whole-soundtrack extraction, replaced outputs, and
// one completion per operation.
#include "Core/CMSConfig.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Fixture for the export tests. It records analytics events in memory and offers helpers to
// measure finished files and to wait for asynchronous completions.
class ExportTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        // The sinks are registered globally, so they are removed here; otherwise a later test's
        // events would still be sent to this test's sink.
        kit::Analytics::removeAllSinks();
        AppTest::TearDown();
    }
    // Reads the length back from the written file, so it should be called only once the export has
    // reported success.
    static double seconds(const fs::path& file) { return kit::Asset::make(file.string())->duration().seconds(); }
    static double rms(const std::vector<float>& samples, int rate, double from, double to)
    {
        // Turns the times into sample indices, one sample per frame: 0.8 to 1.2 seconds at 44100
        // is about 35280 to 52920. The end is cut to the data available, and a window with nothing
        // in it gives 0 rather than a division by zero.
        size_t a = static_cast<size_t>(from * rate), b = std::min(samples.size(), static_cast<size_t>(to * rate));
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += samples[i] * samples[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
    }
    // Waits for `count` completions, then lets any stray second call show.
    void waitFor(const std::atomic<int>& calls, int count)
    {
        // The count is the running total of the test, not the number of new calls. A failed
        // assertion leaves only this helper, so the calling test carries on and needs its own
        // checks on the result.
        ASSERT_TRUE(runUntilDone([&] { return calls.load() >= count; }));
        runFor(0.5);
        EXPECT_EQ(calls.load(), count) << "each operation completes exactly once";
    }
    // Lists the content_type of each recorded event in order, with an empty string where an event
    // has none.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }

    // The helper is shared by the whole process, so tests cannot count on a newly built one.
    MediaHelper& helper = sharedMediaHelper();
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

} // namespace

TEST_F(ExportTest, TrimTakesItsRangeAndReplacesAnEarlierOutput)
{
    fs::path source = kit::testing::makeTone("source.m4a", 5.0);
    // Plain text under the output's name: if the export did not replace it, measuring the length
    // below could not succeed.
    std::ofstream(kit::AppPaths::documents() / "cut.m4a") << "an older cut";
    std::atomic<int> calls{0};
    std::optional<fs::path> result;
    helper.trimAudio("cut.m4a", source, 1.23456, 3.5, [&](std::optional<fs::path> url) {
        // The result is stored before the counter moves. waitFor watches only the counter, so the
        // reverse order could let the test read an old result.
        result = url;
        ++calls;
    });
    waitFor(calls, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, kit::AppPaths::documents() / "cut.m4a");
    // The start is expected to be cut to four decimals, 1.2345, so the length is 3.5 - 1.2345 =
    // 2.2655 seconds, give or take 0.03.
    EXPECT_NEAR(seconds(*result), 3.5 - 1.2345, 0.03);

    helper.trimAudio("cut2.m4a", kit::AppPaths::documents() / "missing.m4a", 0, 1, [&](std::optional<fs::path> url) {
        result = url;
        ++calls;
    });
    waitFor(calls, 2);
    // The variable still held the first cut's path, so an empty value shows that the failed trim
    // really reported nothing.
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "cut2.m4a"));
}

// Uses a different loudness for each source, so that the level at a given moment tells which
// source is playing there.
TEST_F(ExportTest, JoinPlaysTheSourcesBackToBackWithoutGaps)
{
    auto a = kit::testing::makeTone("a.wav", 2.0, 440, 44100, 1, 0.2);
    auto b = kit::testing::makeTone("b.wav", 3.0, 440, 44100, 1, 0.5);
    auto c = kit::testing::makeTone("c.wav", 4.0, 440, 44100, 1, 0.8);
    auto silent = kit::testing::makeColourVideo("picture-only.mp4", 32, 24, {{0, 0xff000000}}, 3.0);
    struct Row {
        std::vector<fs::path> sources;
        double length;
        std::vector<std::pair<double, double>> loudness; // (time, amplitude)
    };
    // The first row lasts 2 + 3 + 4 = 9 seconds, with b from 2 to 5 and c from 5 to 9. In the
    // second, the video has no sound and adds no time, so c starts right at 2 and the total is 6;
    // the check at 2.5 would fail if a silent gap were left.
    const Row rows[] = {
        {{a, b, c}, 9.0, {{1.0, 0.2}, {3.5, 0.5}, {7.0, 0.8}}},
        {{a, silent, c}, 6.0, {{1.0, 0.2}, {2.5, 0.8}, {5.0, 0.8}}},
    };
    std::atomic<int> calls{0};
    int expected = 0;
    for (const auto& row : rows) {
        bool ok = false;
        std::optional<fs::path> url;
        // Both rows write to the same file name, so the second join also has to replace the first
        // one's output.
        helper.mergeAudio(row.sources, "mergeaudio.m4a", [&](bool success, std::optional<fs::path> result) {
            ok = success;
            url = result;
            ++calls;
        });
        waitFor(calls, ++expected);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(url);
        EXPECT_NEAR(seconds(*url), row.length, 0.05);
        int rate = 0;
        auto samples = kit::testing::decodeAll(url->string(), &rate);
        // A sine wave's effective level is its amplitude divided by the square root of 2, so 0.8
        // should measure about 0.566 and 0.2 about 0.141. The window of 0.2 seconds on each side
        // stays inside one source.
        for (auto [time, amplitude] : row.loudness)
            EXPECT_NEAR(rms(samples, rate, time - 0.2, time + 0.2), amplitude / std::sqrt(2.0), 0.05) << "at " << time;
    }
    EXPECT_EQ(actions(), (std::vector<std::string>{"merge-assetExport-success", "merge-assetExport-success"}));
}

// The output is named by putting "audio-" before the video's name, and the source is deleted only
// when the extraction worked.
TEST_F(ExportTest, VideoExtractionCoversTheWholeSoundtrackAndOnlyThenRemovesTheVideo)
{
    kit::testing::makeColourVideo("clip.mp4", 32, 24, {{0, 0xff0000ff}}, 10.0, 10.0);
    // An older file already has the output's name, so success also shows that it was replaced.
    std::ofstream(kit::AppPaths::documents() / "audio-clip.mp4") << "an earlier extraction";
    std::atomic<int> calls{0};
    bool ok = false;
    std::optional<std::string> name;
    helper.extractAudioFromVideoFile("clip.mp4", [&](bool success, std::optional<std::string> result) {
        ok = success;
        name = result;
        ++calls;
    });
    waitFor(calls, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(name, "audio-clip.mp4");
    EXPECT_NEAR(seconds(kit::AppPaths::documents() / "audio-clip.mp4"), 10.0, 0.05) << "the whole soundtrack";
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "clip.mp4"));

    // A video without sound gives nothing, and stays.
    kit::testing::makeColourVideo("mute.mp4", 32, 24, {{0, 0xff0000ff}}, 2.0);
    helper.extractAudioFromVideoFile("mute.mp4", [&](bool success, std::optional<std::string> result) {
        ok = success;
        name = result;
        ++calls;
    });
    waitFor(calls, 2);
    // Both variables still hold the first run's success, so these checks depend on the second
    // completion having overwritten them.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(name);
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "mute.mp4"));
}

// Unlike the extraction from a file in the documents folder, this one must leave its source in
// place.
TEST_F(ExportTest, LibraryVideoExtractionLeavesTheLibraryAlone)
{
    auto& library = kit::PhotoLibrary::shared();
    library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    fs::create_directories(library.folder());
    auto made = kit::testing::makeColourVideo("made.mp4", 32, 24, {{0, 0xff00ff00}}, 3.0, 3.0);
    // The clip has to be in the library's folder before the asset is requested, because it is
    // looked up by file name.
    fs::copy_file(made, library.folder() / "holiday.mp4");
    auto asset = library.asset("holiday.mp4");
    ASSERT_TRUE(asset);

    std::atomic<int> calls{0};
    std::optional<fs::path> url;
    helper.extractAudioFromLibraryVideo("holiday.m4a", *asset, AudioExportFormat::M4A, [&](std::optional<fs::path> result) {
        url = result;
        ++calls;
    });
    waitFor(calls, 1);
    ASSERT_TRUE(url);
    EXPECT_NEAR(seconds(*url), 3.0, 0.05);
    EXPECT_TRUE(fs::exists(library.folder() / "holiday.mp4"));

    // A video that is gone is reported as not fetched.
    fs::remove(library.folder() / "holiday.mp4");
    // The asset object was obtained while the file existed, so the lookup has already succeeded
    // and the failure has to come from fetching the video itself.
    helper.extractAudioFromLibraryVideo("gone.m4a", *asset, AudioExportFormat::M4A, [&](std::optional<fs::path> result) {
        url = result;
        ++calls;
    });
    waitFor(calls, 2);
    EXPECT_FALSE(url);
    // Only the failed fetch left an event; the successful extraction before it recorded none.
    EXPECT_EQ(actions(), std::vector<std::string>{"asset-can-not-fetch-video"});
}

// Checks the written bytes as well as the file name, since a wrong container could still carry the
// right extension.
TEST_F(ExportTest, LibraryVideoExtractionWritesTheChosenFormat)
{
    auto& library = kit::PhotoLibrary::shared();
    library.setFolder(home / "Pictures"); // never the machine's own pictures
    library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    fs::create_directories(library.folder());
    auto made = kit::testing::makeColourVideo("made.mp4", 32, 24, {{0, 0xff00ff00}}, 2.0, 2.0);
    fs::copy_file(made, library.folder() / "holiday.mp4");
    auto asset = library.asset("holiday.mp4");
    ASSERT_TRUE(asset);

    struct Case {
        const char* name;
        AudioExportFormat format;
        size_t magicOffset;
        std::string magic;
        kit::AudioFileSettings::Codec codec;
    };
    // The signatures sit at different places: an MP4 file has a 4 byte box size before "ftyp", a
    // CAF file starts with "caff", and a WAV file has "RIFF" and a 4 byte size before "WAVE". M4A
    // stores AAC, while the other two store 16 bit PCM.
    const Case cases[] = {
        {"sound.m4a", AudioExportFormat::M4A, 4, "ftyp", kit::AudioFileSettings::Codec::AAC},
        {"sound.caf", AudioExportFormat::CAF, 0, "caff", kit::AudioFileSettings::Codec::PCM16},
        {"sound.wav", AudioExportFormat::WAV, 8, "WAVE", kit::AudioFileSettings::Codec::PCM16},
    };
    std::atomic<int> calls{0};
    for (const auto& c : cases) {
        std::optional<fs::path> url;
        // Taken before the call, so the target for waitFor is right in every round, although the
        // counter keeps growing over the loop.
        const int before = calls;
        helper.extractAudioFromLibraryVideo(c.name, *asset, c.format, [&](std::optional<fs::path> result) {
            url = result;
            ++calls;
        });
        waitFor(calls, before + 1);
        ASSERT_TRUE(url) << c.name;
        EXPECT_EQ(url->filename(), c.name);
        // Read back: the container's own signature and the stored codec.
        std::ifstream in(*url, std::ios::binary);
        // The buffer starts as 16 zero bytes, so a file shorter than that leaves zeros behind and
        // the comparison fails cleanly.
        std::string head(16, '\0');
        in.read(head.data(), 16);
        EXPECT_EQ(head.substr(c.magicOffset, 4), c.magic) << c.name;
        auto file = kit::AudioFile::openForReading(url->string());
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->settings().codec, c.codec) << c.name;
        EXPECT_NEAR(seconds(*url), 2.0, 0.1) << c.name;
    }
    EXPECT_EQ(audioExportFormat("wav"), AudioExportFormat::WAV);
    EXPECT_EQ(audioExportFormat("caf"), AudioExportFormat::CAF);
    EXPECT_EQ(audioExportFormat("m4a"), AudioExportFormat::M4A);
    EXPECT_FALSE(audioExportFormat("mp3"));
    // Format names are matched exactly, in lower case; anything else gives no format.
    EXPECT_FALSE(audioExportFormat("WAV"));
}

// Checks that sound which breaks off partway counts as a failure, and that the part already
// decoded is not left behind as a shorter file.
TEST_F(ExportTest, LibraryVideoExtractionFailsOnDamagedSound)
{
    auto& library = kit::PhotoLibrary::shared();
    library.setFolder(home / "Pictures");
    library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    fs::create_directories(library.folder());
    auto made = kit::testing::makeColourVideo("made.mp4", 32, 24, {{0, 0xff00ff00}}, 6.0, 6.0);
    // Zeros over the later part of the media data: the start reads, then the sound breaks.
    ASSERT_TRUE(kit::testing::zeroMediaData(made, 1.0 / 3));
    // The copy is made after the damage, so the library holds the broken clip.
    fs::copy_file(made, library.folder() / "broken.mp4");
    auto asset = library.asset("broken.mp4");
    ASSERT_TRUE(asset);
    std::atomic<int> calls{0};
    for (auto [name, format] : {std::pair{"broken.wav", AudioExportFormat::WAV}, std::pair{"broken.caf", AudioExportFormat::CAF}}) {
        // Starts with a placeholder path, so the empty value checked below can only have come from
        // the completion.
        std::optional<fs::path> url = fs::path("unset");
        const int before = calls;
        helper.extractAudioFromLibraryVideo(name, *asset, format, [&](std::optional<fs::path> result) {
            url = result;
            ++calls;
        });
        waitFor(calls, before + 1);
        EXPECT_FALSE(url) << name;
        // A failed export must not leave a partial file under the requested name.
        EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / name)) << name;
    }
}
