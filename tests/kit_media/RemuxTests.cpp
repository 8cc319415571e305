#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/Remux.h"
#include "kit/testing/TestEnvironment.h"

#include <filesystem>

using namespace kit;

namespace {

class RemuxTest : public kit::testing::AppTest { };

// Two clips copied into MPEG-TS, the second moved by the first's length, play
// as one stream when their bytes follow each other (as HLS segments do).
TEST_F(RemuxTest, ShiftedTransportStreamCopiesJoinIntoOneStream)
{
    auto red = kit::testing::makeColourVideo("red.mp4", 160, 96, {{0, 0xffff0000}}, 2.0, 2.0);
    auto blue = kit::testing::makeColourVideo("blue.mp4", 160, 96, {{0, 0xff0000ff}}, 2.0, 2.0);
    const auto folder = AppPaths::documents();
    MediaError error;
    ASSERT_TRUE(remuxMedia(red, (folder / "0.ts").string(), "mpegts", MediaTime::zero(), &error)) << error.message;
    ASSERT_TRUE(remuxMedia(blue, (folder / "1.ts").string(), "mpegts", MediaTime(2, 1), &error)) << error.message;
    auto joined = *readFile(folder / "0.ts") + *readFile(folder / "1.ts");
    ASSERT_TRUE(writeFileAtomically(folder / "joined.ts", joined));

    auto asset = Asset::make((folder / "joined.ts").string());
    EXPECT_NEAR(asset->duration().seconds(), 4.0, 0.1);
    EXPECT_EQ(asset->tracks(MediaType::Video).size(), 1u);
    EXPECT_EQ(asset->tracks(MediaType::Audio).size(), 1u);
    ImageGenerator generator(asset);
    for (auto [at, colour] : {std::pair{1.0, 0xffff0000u}, std::pair{3.0, 0xff0000ffu}}) {
        auto image = generator.copyImage(MediaTime::fromSeconds(at, 600));
        ASSERT_TRUE(image) << at;
        uint32_t pixel = image->pixel(80, 48);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xff), static_cast<int>((colour >> shift) & 0xff), 12)
                << at << " " << std::hex << pixel;
    }
}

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
    EXPECT_EQ(readFile(kept), std::optional<std::string>("earlier segment"));

    const auto size = std::filesystem::file_size(clip);
    MediaError error;
    EXPECT_FALSE(remuxMedia(clip, clip, "mp4", MediaTime::zero(), &error)) << "onto itself";
    EXPECT_EQ(std::filesystem::file_size(clip), size);
    EXPECT_TRUE(Asset::make(clip)->isPlayable());
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

} // namespace
