// The photo library's folder and the device's sound folders lie outside the
// app home; media opens from them, and from no other outside folder.
#include "../kit_media/MediaFixtures.h"
#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/MediaAccess.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary tree with three sibling folders. SetUp names only sounds to the
// kit, through the environment; a test picks the library folder itself.
class MediaFolderTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::random_device rd;
        outside = fs::temp_directory_path() / ("kickmora-outside-" + std::to_string(rd()));
        fs::create_directories(outside / "photos");
        fs::create_directories(outside / "sounds");
        fs::create_directories(outside / "elsewhere");
        // Paired with the unset in TearDown, so a later test in this process doesn't inherit a
        // path to a deleted folder.
        setenv("KICKMORA_SYSTEM_SOUNDS_DIR", (outside / "sounds").c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("KICKMORA_SYSTEM_SOUNDS_DIR");
        // With an error code remove_all doesn't throw, so the base TearDown still runs when the
        // tree can't be deleted.
        std::error_code ec;
        fs::remove_all(outside, ec);
        AppTest::TearDown();
    }

    // A one-second red clip with a tone, copied to `folder`.
    fs::path clipIn(const fs::path& folder)
    {
        // The clip is encoded once per test and then copied, so the three-row loop below pays for
        // one encoding.
        if (made.empty())
            made = kit::testing::makeColourVideo("clip.mp4", 32, 24, { { 0, 0xffff0000 } }, 1.0, 1.0);
        fs::copy_file(made, folder / "clip.mp4", fs::copy_options::overwrite_existing);
        return folder / "clip.mp4";
    }

    fs::path outside;
    std::string made;
};

} // namespace

TEST_F(MediaFolderTest, CameraRollVideoOutsideTheHomeOpensWithDurationAndPoster)
{
    auto& library = PhotoLibrary::shared();
    library.setFolder(outside / "photos");
    library.setAuthorizationStatus(PhotoAuthorizationStatus::Authorized);
    clipIn(outside / "photos");

    auto asset = library.asset("clip.mp4");
    ASSERT_TRUE(asset.has_value());
    EXPECT_NEAR(asset->duration, 1.0, 0.1);
    EXPECT_EQ(asset->pixelWidth, 32);

    std::shared_ptr<Image> poster;
    library.requestImage(*asset, {}, [&](std::shared_ptr<Image> image, PhotoRequestInfo) { poster = image; });
    runFor(0);
    ASSERT_NE(poster, nullptr);
    // Pixels read as 0xAARRGGBB, so shifting by 16 gives red and by 8 green. The bounds are loose
    // because video coding is lossy: red needn't come back as exactly 255.
    uint32_t centre = poster->pixel(poster->pixelWidth() / 2, poster->pixelHeight() / 2);
    EXPECT_GT((centre >> 16) & 0xff, 200u) << std::hex << centre;
    EXPECT_LT((centre >> 8) & 0xff, 60u) << std::hex << centre;
}

TEST_F(MediaFolderTest, OnlyThePhotoAndSoundFoldersAreAllowed)
{
    PhotoLibrary::shared().setFolder(outside / "photos");
    struct Row {
        const char* folder;
        bool readable;
        bool writable;
    };
    const Row rows[] = {
        { "photos", true, true },
        { "sounds", true, false }, // the device's sounds are never written
        { "elsewhere", false, false },
    };
    for (const auto& row : rows) {
        // The clip really exists in every row, so a refusal comes from the folder and not from a
        // missing file.
        auto clip = clipIn(outside / row.folder);
        MediaError error;
        EXPECT_EQ(MediaAccess::resolve(clip.string(), &error).has_value(), row.readable) << row.folder;
        // Asset::make is dereferenced even for the refused folder: refusal shows as a duration
        // that isn't numeric, not as a null asset.
        EXPECT_EQ(Asset::make(clip.string())->duration().isNumeric(), row.readable) << row.folder;
        EXPECT_EQ(MediaAccess::resolveOutput((outside / row.folder / "out.m4a").string()).has_value(), row.writable)
            << row.folder;
    }
}

TEST_F(MediaFolderTest, MovingThePhotoLibraryMovesWhatIsAllowed)
{
    auto& library = PhotoLibrary::shared();
    library.setFolder(outside / "photos");
    auto clip = clipIn(outside / "photos");
    EXPECT_TRUE(MediaAccess::resolve(clip.string()).has_value());
    // The file stays where it is; only the setting changes between the two calls.
    library.setFolder(outside / "elsewhere");
    EXPECT_FALSE(MediaAccess::resolve(clip.string()).has_value()) << "the old folder is no longer the library";
}
