// The device's sound lists: which files are found, each once, and the
// fields each item carries.
#include "VorOrovur/MediaHelper/DeviceSounds.h"
#include "kit/base/AppPaths.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The tests lay out a small folder tree under the test's home folder and compare what findFiles
// and loadDeviceSoundItems report with what was put there. SetUp builds three nested levels and a
// hidden folder, so both the order of the walk and what it skips show in the results. The place
// helper copies a real tone in under a chosen name, which lets a test pair sound data with an
// extension of its own.
class DeviceSoundsTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        root = home / "sounds";
        fs::create_directories(root / "sub" / "deeper" / "deepest");
        fs::create_directories(root / ".hidden");
    }
    void place(const std::string& tone, const fs::path& relative)
    {
        fs::copy_file(tone, root / relative, fs::copy_options::overwrite_existing);
    }
    fs::path root;
};

} // namespace

TEST_F(DeviceSoundsTest, FindsEachMatchingFileOnceShallowFirst)
{
    // The names left out of the expected list show the rules: upper.CAF fails because the
    // extension is matched by case, and .dot.caf and .hidden/h.caf because hidden files and
    // folders are skipped.
    for (const char* name : {"b.caf", "a.b.caf", "upper.CAF", "sub/x.caf", "sub/deeper/y.caf", "sub/deeper/deepest/z.caf",
             "notes.txt", ".hidden/h.caf", ".dot.caf"})
        std::ofstream(root / name) << "x";
    std::vector<std::string> found;
    for (const auto& path : findFiles(root, {".caf"}))
        found.push_back(fs::relative(path, root).string());
    EXPECT_EQ(found, (std::vector<std::string>{"a.b.caf", "b.caf", "sub/x.caf", "sub/deeper/y.caf",
                         "sub/deeper/deepest/z.caf"}));
    EXPECT_TRUE(findFiles(home / "missing", {".caf"}).empty());
    // The five .caf files from above plus notes.txt make six.
    EXPECT_EQ(findFiles(root, {".caf", ".txt"}).size(), 6u);
}

TEST_F(DeviceSoundsTest, ItemsCarryTitleIdUrlAndWholeSeconds)
{
    place(kit::testing::makeTone("alarm.wav", 2.9), "alarm.caf");
    place(kit::testing::makeTone("chime.wav", 1.2), "sub/a.b.caf");
    std::ofstream(root / "broken.caf") << "not audio";
    auto items = loadDeviceSoundItems(root, {".caf"});
    // The broken file still yields an item, between alarm and the deeper sub/a.b.caf.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "alarm");
    EXPECT_EQ(items[0].mediaId, "alarm");
    EXPECT_EQ(items[0].duration, 2) << "2.9 s gives 2";
    EXPECT_EQ(items[0].fileURL, root / "alarm.caf");
    EXPECT_EQ(items[0].fileName, "file://" + (root / "alarm.caf").string());
    EXPECT_FALSE(items[0].playlistId);
    EXPECT_FALSE(items[0].fileSize);
    EXPECT_EQ(items[1].title, "broken");
    EXPECT_FALSE(items[1].duration) << "an unreadable file has no duration";
    // Only the last extension is cut off, so a.b.caf keeps its inner dot.
    EXPECT_EQ(items[2].title, "a.b");
    EXPECT_EQ(items[2].duration, 1);
}
