// The media toolkit's file side: size texts, the name rules, saves that
// never overwrite, removals and their events, and unsafe names refused.
#include "Core/CMSConfig.h"
#include "VorOrovur/MediaHelper/AudioManager.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// These tests drive the shared media helper against real files and check what lands in, or leaves,
// the documents folder. Incoming files start in an inbox outside documents, so a save has a real
// distance to cover and a name collision is set up by writing into documents first. Results come
// back through completions, and the removal events are read from an in-memory analytics sink that
// SetUp attaches. TearDown detaches the sinks before the base class cleans up.
class MediaHelperTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::Analytics::addSink(sink);
        outside = home / "inbox";
        fs::create_directories(outside);
    }
    void TearDown() override
    {
        kit::Analytics::removeAllSinks();
        AppTest::TearDown();
    }
    fs::path document(const std::string& name, const std::string& bytes)
    {
        auto path = kit::AppPaths::documents() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path source(const std::string& name, const std::string& bytes)
    {
        std::ofstream(outside / name, std::ios::binary) << bytes;
        return outside / name;
    }
    // Gives the logged actions in the order they were sent. An event without a content_type still
    // takes a place, as an empty string, so a stray event makes a list comparison fail.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    // Fills all 16 pixels of a 4 by 4 image in one run, which takes for granted that a row is
    // exactly four 32-bit pixels with no padding.
    static std::shared_ptr<kit::Image> solid(uint32_t argb)
    {
        auto image = std::make_shared<kit::Image>(4, 4);
        for (int i = 0; i < 16; ++i)
            reinterpret_cast<uint32_t*>(image->data())[i] = argb;
        return image;
    }

    MediaHelper& helper = sharedMediaHelper();
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    fs::path outside;
};

} // namespace

TEST(MediaHelperSizes, SizeTextTable)
{
    struct Row {
        std::uint64_t bytes;
        const char* text;
    };
    // A size moves to the next unit only when it is above 1024, not at it: 1024 stays in bytes
    // while 1025 / 1024 = 1.0009 prints as 1.00 KB. In the same way 5000000 / 1048576 = 4.768
    // prints as 4.77 MB. GB is the last unit, so the final row is 4096 * 1024 = 4194304 GB.
    const Row rows[] = {
        {0, "0.00 bytes"},
        {1024, "1024.00 bytes"},
        {1025, "1.00 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {5000000, "4.77 MB"},
        {1099511627776ull, "1024.00 GB"},
        {1099511627776ull * 4096, "4194304.00 GB"}, // past the table: still GB
    };
    for (const auto& row : rows)
        EXPECT_EQ(MediaHelper::fileSizeText(row.bytes), row.text) << row.bytes;
}

TEST_F(MediaHelperTest, SizesOfDocumentsAndMissingFiles)
{
    auto path = document("five.bin", "12345");
    EXPECT_EQ(helper.fileSize(path), 5u);
    // A missing file counts as zero bytes and raises no error, so a caller can't tell it from an
    // empty one by size or by text.
    EXPECT_EQ(helper.fileSize(home / "missing"), 0u);
    EXPECT_EQ(helper.documentFileSizeText("five.bin"), "5.00 bytes");
    EXPECT_EQ(helper.documentFileSizeText("missing.m4a"), "0.00 bytes");
}

TEST_F(MediaHelperTest, LocalAudioNameRules)
{
    document("song.mp3", "a");
    document("song.m4a", "b");
    document("a.mp3.bak", "c");
    struct Row {
        const char* name;
        const char* found;
    };
    // A bare "song" gives the mp3 although song.m4a is there too, and a name that already matches
    // a file is taken as it stands, even with an ending such as .bak. A name that climbs out of
    // the folder finds nothing, and neither does an empty one.
    const Row rows[] = {{"song", "song.mp3"}, {"song.m4a", "song.m4a"}, {"a.mp3.bak", "a.mp3.bak"}, {"absent", nullptr},
        {"../song", nullptr}, {"", nullptr}};
    for (const auto& row : rows) {
        auto url = helper.localAudioFileURL(row.name);
        if (row.found) {
            ASSERT_TRUE(url) << row.name;
            EXPECT_EQ(url->filename(), row.found);
        } else {
            EXPECT_FALSE(url) << row.name;
        }
    }
}

TEST_F(MediaHelperTest, PicturesAreJpegUnderPngNames)
{
    // Saving is given the full name "x.png" here, while loadImage and removeImage below take the
    // bare "x" and add the ending themselves.
    helper.saveImage(*solid(0xffff0000), "x.png");
    auto written = kit::AppPaths::documents() / "x.png";
    ASSERT_TRUE(fs::exists(written));
    // A JPEG stream starts with the bytes ff d8, whatever the file is called.
    EXPECT_EQ(kit::readFile(written)->substr(0, 2), std::string("\xff\xd8", 2)) << "JPEG data";
    auto loaded = helper.loadImage("x");
    ASSERT_TRUE(loaded);
    // JPEG is lossy, so the red channel, bits 16 to 23 of the pixel, is only required to be within
    // 8 of 255.
    EXPECT_NEAR(static_cast<int>((loaded->pixel(1, 1) >> 16) & 0xff), 255, 8);
    EXPECT_FALSE(helper.loadImage("x.png")) << "looks for x.png.png";

    // Without a name the helper makes one up. The loop below counts every file other than x.png,
    // so it finds that picture without knowing its name, and the name may hold neither a colon nor
    // a space.
    helper.saveImage(*solid(0xff00ff00));
    int timeNamed = 0;
    for (const auto& entry : fs::directory_iterator(kit::AppPaths::documents())) {
        auto name = entry.path().filename().string();
        if (name != "x.png") {
            ++timeNamed;
            EXPECT_EQ(name.find(':'), std::string::npos) << name;
            EXPECT_EQ(name.find(' '), std::string::npos) << name;
        }
    }
    EXPECT_EQ(timeNamed, 1);

    // Joined to the documents folder unchecked, this name would put the picture one level up, in
    // the home folder, which is where the next line looks.
    helper.saveImage(*solid(0xff0000ff), "../escape");
    EXPECT_FALSE(fs::exists(home / "escape.png")) << "a path never comes from a name";
    helper.removeImage("x");
    EXPECT_FALSE(fs::exists(written));
}

TEST_F(MediaHelperTest, SaveCopiesOnlyWhatOpensAsSound)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each file has a sound extension but no sound in it: text, nothing at all, and 4096 equal
    // bytes. The extension alone must not be enough to get a file copied.
    const Case cases[] = {
        {"notes.mp3", "these are words, not sound\n"},
        {"empty.m4a", ""},
        {"noise.wav", std::string(4096, '\x5a')},
    };
    for (const auto& c : cases) {
        auto from = source(c.name, c.bytes);
        // Left empty until the completion runs, so a completion that never came is told apart from
        // one that reported false. Nothing runs the event loop before the check, so the completion
        // has to come before saveAudioFile returns.
        std::optional<bool> ok;
        helper.saveAudioFile(from, c.name, "p", [&](bool success, std::optional<fs::path> url) {
            ok = success;
            EXPECT_FALSE(url) << c.name;
        });
        ASSERT_TRUE(ok.has_value()) << c.name;
        EXPECT_FALSE(*ok) << c.name;
        EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / c.name)) << c.name;
    }
    // A silent but real sound is sound.
    auto silence = source("quiet.wav", kit::readFile(kit::testing::makeSamples("quiet-source.wav", std::vector<float>(4410, 0.0f), 44100, 1)).value_or(""));
    bool saved = false;
    helper.saveAudioFile(silence, "quiet.wav", "p", [&](bool success, std::optional<fs::path>) { saved = success; });
    // 4410 zero samples at 44100 a second are 0.1 s of silence. What counts is that the file opens
    // as sound, not that anything can be heard.
    EXPECT_TRUE(saved);
}

TEST_F(MediaHelperTest, SaveTakesThePrefixOnceThenFailsAndNeverOverwrites)
{
    document("a.m4a", "original");
    // An import copies only sound: the new take is a real one.
    const std::string take = kit::readFile(kit::testing::makeTone("take.m4a", 0.5)).value_or("");
    auto from = source("a.m4a", take);
    std::vector<std::pair<bool, std::optional<fs::path>>> results;
    auto record = [&](bool ok, std::optional<fs::path> url) { results.emplace_back(ok, url); };
    // The four calls in turn: a.m4a is taken, so the copy becomes XyZ12-a.m4a; now both names are
    // taken and the save fails; the source doesn't exist; the name climbs out of the folder.
    helper.saveAudioFile(from, "a.m4a", "XyZ12", record);
    helper.saveAudioFile(from, "a.m4a", "XyZ12", record);
    helper.saveAudioFile(outside / "missing.m4a", "b.m4a", "p", record);
    helper.saveAudioFile(from, "../a.m4a", "p", record);
    // Each call must report exactly once. This also guards the indexing below, which would run
    // past the end if a completion were missing.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].first);
    EXPECT_EQ(results[0].second->filename(), "XyZ12-a.m4a");
    EXPECT_FALSE(results[1].first) << "the second collision fails";
    EXPECT_FALSE(results[1].second);
    EXPECT_FALSE(results[2].first);
    EXPECT_FALSE(results[3].first);
    EXPECT_EQ(kit::readFile(kit::AppPaths::documents() / "a.m4a"), "original");
    // The copy is byte for byte the source, so nothing was encoded again on the way.
    EXPECT_EQ(kit::readFile(kit::AppPaths::documents() / "XyZ12-a.m4a"), take);

    // The trim editor's and recorder's saver: a taken name fails and keeps the file.
    int calls = 0;
    AudioManager::saveAudio(from, "a.m4a", [&](bool ok, std::optional<fs::path> url) {
        ++calls;
        EXPECT_FALSE(ok);
        EXPECT_FALSE(url);
    });
    AudioManager::saveAudio(from, "c.m4a", [&](bool ok, std::optional<fs::path> url) {
        ++calls;
        EXPECT_TRUE(ok);
        EXPECT_EQ(url->filename(), "c.m4a");
    });
    // The expectations above sit inside the completions and would pass unnoticed if those never
    // ran, so the calls are counted.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(kit::readFile(kit::AppPaths::documents() / "a.m4a"), "original");
}

TEST_F(MediaHelperTest, MergedAudioMovesOnlyToAFreeName)
{
    // The bytes are plain text and still accepted: unlike saveAudioFile, this path doesn't require
    // the file to open as sound. It also moves the file, so the source is gone afterwards, and it
    // has no prefix to fall back on when the name is taken.
    auto from = source("merge.m4a", "joined");
    bool ok = false;
    helper.saveMergedAudio(from, "mix.m4a", [&](bool success, std::optional<fs::path>) { ok = success; });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(fs::exists(from));
    auto again = source("merge.m4a", "second");
    helper.saveMergedAudio(again, "mix.m4a", [&](bool success, std::optional<fs::path>) { ok = success; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(kit::readFile(kit::AppPaths::documents() / "mix.m4a"), "joined");
}

TEST_F(MediaHelperTest, RemovalsLogTheirEventsAndTakeThePictureAlong)
{
    MediaItem item;
    item.mediaId = "take1";
    document("take1.png", "picture");
    document("take1.m4a", "audio");
    // The audio file is found by its name and the picture by the item's mediaId with .png added,
    // so both arguments matter.
    helper.removeRecordAudio("take1.m4a", item);
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "take1.m4a"));
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "take1.png"));

    // The first removal took the picture, so it is written again to show that a failed removal of
    // the audio takes it too.
    document("take1.png", "picture");
    helper.removeImportedAudio("absent.m4a", item);
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "take1.png")) << "the picture goes even without the file";
    helper.removeRecordDetailAudio("absent.m4a", item);
    // One event for each removal, in call order. Only the first found its file; the other two log
    // the failure name of their own kind.
    EXPECT_EQ(actions(), (std::vector<std::string>{"removed-record-audio-file", "remove-fail-audio-file",
                             "remove-fail-record-detail-audio-file"}));

    document("clip", "kept");
    document("clip.mp3", "gone");
    int completions = 0;
    helper.removeSoundFile("clip", [&] { ++completions; });
    helper.removeSoundFile("clip.mp3", [&] { ++completions; });
    helper.removeDocumentFile("../clip", [&] { ++completions; });
    // The completion carries no result and runs for all three calls, including the one whose name
    // is refused, so it means finished rather than removed.
    EXPECT_EQ(completions, 3);
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "clip"));
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "clip.mp3"));
}

TEST_F(MediaHelperTest, VideoThumbnailIsTheFirstFrame)
{
    kit::testing::makeColourVideo("clip.mp4", 32, 24, {{0, 0xff0000ff}, {0.5, 0xffff0000}}, 1.0);
    auto picture = helper.videoThumbnail("clip.mp4");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 32);
    // The second colour, from 0.5 s on, is red with no blue in it, so a later frame would fail
    // here. The limit is 200 rather than 255 because video coding shifts colours a little.
    EXPECT_GT(picture->pixel(16, 12) & 0xff, 200u) << "blue, the frame at 0";
    EXPECT_FALSE(helper.videoThumbnail("missing.mp4"));
}
