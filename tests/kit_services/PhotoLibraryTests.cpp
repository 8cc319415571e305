/*
 * Checks the photo library against real files in a folder under the test's home: files are planted
 * with chosen dates or saved through the library, then listed, looked up and read back. Nothing is
 * listed until the status is Authorized, so most tests set that first. Image callbacks are awaited
 * with runFor(0); permission and video callbacks are awaited with runUntilDone and atomics, since
 * the permission and save answers arrive on another thread.
 */
#include "kit/base/Queue.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/FileSizeLimit.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

using namespace kit;
namespace fs = std::filesystem;

namespace {

class PhotoLibraryTest : public kit::testing::AppTest {
protected:
    PhotoLibrary& library() { return PhotoLibrary::shared(); }

    // The library reports a file's modification time as its creation date, so this argument
    // decides the sort order. Fractions of a second are cut off.
    void addFile(const std::string& name, double modified)
    {
        fs::create_directories(library().folder());
        auto path = library().folder() / name;
        // The temporary stream closes at the end of this statement. Were it still open, a later
        // flush would overwrite the time set below.
        std::ofstream(path) << "bytes";
        auto system = std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<long long>(modified)));
        // The file clock may count from another epoch than the system clock, so the time is
        // converted, not copied.
        fs::last_write_time(path, fs::file_time_type::clock::from_sys(system));
    }

    PhotoAuthorizationStatus requestAuthorization()
    {
        std::atomic<bool> done = false;
        std::atomic<bool> onMain = true;
        // A plain variable is enough: it is written before done is set and read after done is
        // seen.
        PhotoAuthorizationStatus status {};
        library().requestAuthorization([&](PhotoAuthorizationStatus answer) {
            onMain = isMainThread();
            status = answer;
            done = true;
        });
        EXPECT_TRUE(runUntilDone([&] { return done.load(); }));
        EXPECT_FALSE(onMain.load()) << "the answer arrives off the main queue";
        return status;
    }

    std::vector<std::string> names(const PhotoFetchOptions& options)
    {
        std::vector<std::string> result;
        for (const auto& asset : library().fetchAssets(options))
            result.push_back(asset.localIdentifier);
        return result;
    }
};

} // namespace

TEST_F(PhotoLibraryTest, AuthorisationIsAnsweredOffMainAndKept)
{
    EXPECT_EQ(library().authorizationStatus(), PhotoAuthorizationStatus::NotDetermined);
    library().setAuthorizationPolicy(PhotoLibrary::AuthorizationPolicy::Deny);
    EXPECT_EQ(requestAuthorization(), PhotoAuthorizationStatus::Denied);
    library().setAuthorizationPolicy(PhotoLibrary::AuthorizationPolicy::Grant);
    EXPECT_EQ(requestAuthorization(), PhotoAuthorizationStatus::Denied) << "a kept answer is not asked again";
    // With a file in the folder, the empty list can only come from the missing permission.
    addFile("a.mp4", 1000);
    EXPECT_TRUE(library().fetchAssets().empty()) << "nothing is listed without permission";

    // Clears the kept denial before the library is rebuilt; otherwise the Ask policy would never
    // reach its prompt. Folder, policy and prompt are then set on the new object.
    library().setAuthorizationStatus(PhotoAuthorizationStatus::NotDetermined);
    PhotoLibrary::reset();
    library().setFolder(home / "Pictures");
    library().setAuthorizationPolicy(PhotoLibrary::AuthorizationPolicy::Ask);
    library().setPermissionPrompt([](OnceCallback<void(bool)> answer) { answer(true); });
    EXPECT_EQ(requestAuthorization(), PhotoAuthorizationStatus::Authorized);
    EXPECT_EQ(library().authorizationStatus(), PhotoAuthorizationStatus::Authorized);
}

TEST_F(PhotoLibraryTest, FetchFiltersByTypeAndSortsByCreationDate)
{
    library().setAuthorizationStatus(PhotoAuthorizationStatus::Authorized);
    addFile("old.mp4", 1000);
    addFile("new.MOV", 3000);
    addFile("middle.jpg", 2000);
    // The text file and the dot file are decoys: neither may show up in any list below, although
    // .hidden.mp4 has a video extension.
    addFile("notes.txt", 2500);
    addFile(".hidden.mp4", 2600);

    PhotoFetchOptions videos;
    videos.mediaTypes = { PhotoMediaType::Video };
    // The upper-case .MOV counts as a video, so extensions are matched without regard to case.
    EXPECT_EQ(names(videos), (std::vector<std::string> { "new.MOV", "old.mp4" }));
    videos.newestFirst = false;
    EXPECT_EQ(names(videos), (std::vector<std::string> { "old.mp4", "new.MOV" }));
    PhotoFetchOptions videosOrLive;
    videosOrLive.mediaTypes = { PhotoMediaType::Video };
    // Naming a subtype as well doesn't narrow the result: the same two videos come back.
    videosOrLive.mediaSubtypes = { PhotoMediaSubtype::PhotoLive };
    EXPECT_EQ(names(videosOrLive), (std::vector<std::string> { "new.MOV", "old.mp4" }));
    // Default options filter nothing by type and put the newest first: 3000, 2000, 1000.
    EXPECT_EQ(names({}), (std::vector<std::string> { "new.MOV", "middle.jpg", "old.mp4" }));

    auto asset = library().asset("middle.jpg");
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->mediaType, PhotoMediaType::Image);
    EXPECT_EQ(asset->creationDate, Date { 2000 });
    EXPECT_FALSE(library().asset("../middle.jpg").has_value());
    EXPECT_FALSE(library().asset("missing.jpg").has_value());
}

TEST_F(PhotoLibraryTest, SavesImagesAndVideosWithoutOverwriting)
{
    library().setAuthorizationStatus(PhotoAuthorizationStatus::Authorized);
    Image image(2, 1);
    image.data()[3] = 0xff; // an opaque black pixel beside a clear one
    std::vector<std::optional<std::string>> imageErrors;
    library().saveImage(image, [&](std::optional<std::string> error) { imageErrors.push_back(error); });
    // Saved again before the loop has run, with the same clock time, so both saves want the same
    // name.
    library().saveImage(image, [&](std::optional<std::string> error) { imageErrors.push_back(error); });
    runFor(0);
    ASSERT_EQ(imageErrors.size(), 2u);
    EXPECT_FALSE(imageErrors[0].has_value());
    auto images = library().fetchAssets();
    ASSERT_EQ(images.size(), 2u) << "the second save takes a new name";
    EXPECT_EQ(images[0].creationDate, Date::now());

    std::shared_ptr<Image> read;
    bool answered = false;
    library().requestImage(images[0], {}, [&](std::shared_ptr<Image> picture, PhotoRequestInfo info) {
        read = picture;
        // Tells a callback that never ran from one that ran with a null picture.
        answered = true;
        EXPECT_FALSE(info.isInCloud);
    });
    runFor(0);
    ASSERT_TRUE(answered);
    ASSERT_NE(read, nullptr);
    // Byte 3 is the first pixel's alpha, so it reads back as 0xff000000. The second pixel's alpha
    // is still 0, so the saved format keeps transparency.
    EXPECT_EQ(read->pixel(0, 0), 0xff000000u);
    EXPECT_EQ(read->pixel(1, 0) >> 24, 0u);

    auto source = home / "clip.mp4";
    std::ofstream(source) << "video bytes";
    // Both saves add to this counter, the failing one too, so the wait below ends only when each
    // has answered. identifier is written before its increment and read after the wait.
    std::atomic<int> saved = 0;
    std::optional<std::string> identifier;
    library().saveVideo(source, [&](bool success, std::optional<std::string> id, std::optional<std::string>) {
        EXPECT_TRUE(success);
        EXPECT_FALSE(isMainThread());
        identifier = id;
        ++saved;
    });
    // This file was never created, so the save has to fail with a reason.
    library().saveVideo(home / "notes.txt", [&](bool success, auto, std::optional<std::string> error) {
        EXPECT_FALSE(success);
        EXPECT_TRUE(error.has_value());
        ++saved;
    });
    ASSERT_TRUE(runUntilDone([&] { return saved.load() == 2; }));
    ASSERT_TRUE(identifier.has_value());
    auto video = library().asset(*identifier);
    ASSERT_TRUE(video.has_value());
    EXPECT_EQ(video->mediaType, PhotoMediaType::Video);

    std::atomic<bool> delivered = false;
    library().requestVideo(*video, {}, [&](std::optional<fs::path> file, PhotoRequestInfo info) {
        // The library hands out the path of its own file, not of a copy.
        EXPECT_EQ(file, video->file);
        EXPECT_FALSE(info.isInCloud);
        delivered = true;
    });
    EXPECT_TRUE(runUntilDone([&] { return delivered.load(); }));
}

// A save that runs out of room leaves no broken video for the library to list.
TEST_F(PhotoLibraryTest, AVideoSaveThatFailsOnAFullDiskLeavesNothing)
{
    library().setAuthorizationStatus(PhotoAuthorizationStatus::Authorized);
    auto source = home / "big.mp4";
    // The 64 KiB source is written before the limit exists; under the 8 KiB limit it would itself
    // be cut short.
    std::ofstream(source) << std::string(64 * 1024, 'v');
    fs::create_directories(library().folder());
    std::atomic<bool> answered = false;
    {
        // The limit lasts for this block, and the wait is inside it because the copy runs on
        // another thread and must finish while the limit holds.
        kit::testing::FileSizeLimit nearlyFull(8 * 1024);
        library().saveVideo(source, [&](bool success, std::optional<std::string> id, std::optional<std::string> error) {
            EXPECT_FALSE(success);
            EXPECT_FALSE(id.has_value());
            EXPECT_TRUE(error.has_value());
            answered = true;
        });
        ASSERT_TRUE(runUntilDone([&] { return answered.load(); }));
    }
    // Looks at the folder directly, because fetchAssets would pass over a leftover with a hidden
    // or non-media name. The folder was created beforehand, as is_empty throws on a missing path.
    EXPECT_TRUE(fs::is_empty(library().folder()));
    EXPECT_TRUE(library().fetchAssets().empty());
}

TEST_F(PhotoLibraryTest, VideosAreProbedForDurationAndSize)
{
    library().setAuthorizationStatus(PhotoAuthorizationStatus::Authorized);
    fs::create_directories(library().folder());
    auto clip = library().folder() / "clip.mp4";
    // One second at 5 frames a second, 32 by 24. The path is in single quotes so that the shell
    // keeps spaces in it together.
    std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=5 -t 1 -pix_fmt yuv420p '" + clip.string() + "'";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "the ffmpeg command line is needed to make the fixture";
    auto asset = library().asset("clip.mp4");
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->pixelWidth, 32);
    EXPECT_EQ(asset->pixelHeight, 24);
    // The tolerance of 0.2 seconds is the length of one frame at this rate.
    EXPECT_NEAR(asset->duration, 1.0, 0.2);

    std::shared_ptr<Image> poster;
    // The frame is 32 wide, so the poster has to be scaled down to fit the requested 16.
    library().requestImage(*asset, { 16, 16 }, [&](std::shared_ptr<Image> image, PhotoRequestInfo) { poster = image; });
    runFor(0);
    ASSERT_NE(poster, nullptr);
    EXPECT_LE(poster->pixelWidth(), 16);
}

TEST_F(PhotoLibraryTest, ATestsLibraryLivesInItsOwnHome)
{
    // Tests save pictures and videos: never into the machine's own folder.
    const auto folder = library().folder().lexically_normal().string();
    // rfind with position 0 can match only at the very start, which makes this a prefix test. Both
    // paths are normalised first, so a stray "." or double slash can't spoil it.
    EXPECT_EQ(folder.rfind(home.lexically_normal().string(), 0), 0u) << folder;
}
