// Local playlists, bookmarks, playlist videos and the recent list.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreContainer.h"

#include <gtest/gtest.h>

namespace {

// Checks playlists, the videos in them and the recent list, all kept by CoreDataModel. A video row
// belongs to a list through its playlistID, and the recent list is read by the same playlist load
// under its own id. Adding to or removing from a local playlist also raises two shared reload
// flags, so tests call clearFlags() before the step whose effect on the flags they check. Lists
// come back newest first, with tick() separating writes whose order counts.
class PlaylistTest : public StoreTest {
protected:
    CoreDataModel& model = CoreDataModel::shared();

    static PlaylistItem playlist(std::string key, std::string type = "lcplaylist")
    {
        PlaylistItem item;
        item.key = key;
        item.title = "Title " + key;
        item.type = std::move(type);
        return item;
    }

    // playlistID is optional because addRecentVideo takes the list's id as an argument, and
    // because one test adds a video that has no playlist.
    static VideoItem video(std::string id, std::optional<std::string> playlistID, std::string type = "lcplaylist")
    {
        VideoItem item;
        item.videoId = id;
        item.videoTitle = "Video " + id;
        item.videoThumbnail = "https://img.example/" + id + ".jpg";
        // Only the first character of the id is appended, so "v1" gives "3:2v". That isn't a real
        // time; the test that checks the duration sets its own.
        item.videoDuration = "3:2" + id.substr(0, 1);
        item.playlistID = std::move(playlistID);
        item.videoType = std::move(type);
        return item;
    }

    std::vector<std::string> ids(const std::vector<VideoItem>& items)
    {
        std::vector<std::string> result;
        for (const auto& item : items)
            result.push_back(item.videoId.value_or("?"));
        return result;
    }

    void clearFlags()
    {
        ReloadFlags::shared().isShouldReloadLocaPlaylist = false;
        ReloadFlags::shared().isShouldReloadLibraryVideo = false;
    }
};

TEST_F(PlaylistTest, LoadPlaylistsGivesTheNewestRowsOfTypePlaylistUpToTheLimit)
{
    for (int i = 0; i < 7; ++i) {
        model.addPlaylist(playlist("p" + std::to_string(i), "playlist"));
        tick();
    }
    // Two newer rows of other types show that the filter comes before the limit. If the limit came
    // first, the five newest would be sounds, local, p6, p5 and p4, leaving three instead of p6 to
    // p2.
    model.addPlaylist(playlist("local", "lcplaylist"));
    tick();
    model.addPlaylist(playlist("sounds", "sound"));

    auto newest = model.loadPlaylists(5);
    ASSERT_EQ(newest.size(), 5u);
    EXPECT_EQ(newest.front().key, "p6");
    EXPECT_EQ(newest.back().key, "p2");
    for (const auto& item : newest) {
        EXPECT_EQ(item.type, "playlist");
        EXPECT_EQ(item.priority, 1);
    }
    EXPECT_EQ(model.loadPlaylists().size(), 7u) << "no limit lists them all";
    auto all = model.loadAllPlaylists();
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all.front().key, "sounds");
}

TEST_F(PlaylistTest, OnlyTheFullLoadCarriesNotesAndTheIconBecomesTheThumbnail)
{
    auto item = playlist("k", "playlist");
    item.note = "note";
    item.icon = "icon.png";
    model.addPlaylist(item);

    auto full = model.loadAllPlaylists().at(0);
    EXPECT_EQ(full.note, "note");
    EXPECT_EQ(full.thumbnail, "icon.png");
    EXPECT_EQ(full.subnote, std::nullopt);
    // The type-filtered load leaves the note out, so a caller that needs notes has to use
    // loadAllPlaylists.
    EXPECT_EQ(model.loadPlaylists().at(0).note, std::nullopt);
}

TEST_F(PlaylistTest, RenameMovesThePlaylistToTheTopAndRemoveDeletesOneRowOnly)
{
    model.addPlaylist(playlist("a"));
    tick();
    model.addPlaylist(playlist("b"));
    tick();
    // The row is found by its key, which the helper sets to "a" again; the tick before makes the
    // new date later than that of "b".
    auto renamed = playlist("a");
    renamed.title = "Renamed";
    model.renamePlaylist(renamed);
    auto all = model.loadAllPlaylists();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].title, "Renamed");

    // Gives playlist "a" a video, to show below that deleting a playlist doesn't delete its video
    // rows.
    model.addVideoToPlaylist(video("v1", "a"));
    model.removePlaylist("missing");
    EXPECT_EQ(model.loadAllPlaylists().size(), 2u);
    model.removePlaylist("a");
    all = model.loadAllPlaylists();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].key, "b");
    EXPECT_EQ(model.countPlaylistVideos("a"), 1u) << "the playlist's videos stay";
    EXPECT_TRUE(actions().empty());
}

TEST_F(PlaylistTest, AddingAVideoSetsTheIconAndFlagsButADuplicateChangesNothing)
{
    model.addPlaylist(playlist("list"));
    model.addVideoToPlaylist(video("v1", "list"));
    // The playlist takes its thumbnail from the video just added.
    EXPECT_EQ(model.loadAllPlaylists().at(0).thumbnail, "https://img.example/v1.jpg");
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLibraryVideo);

    clearFlags();
    tick();
    model.addVideoToPlaylist(video("v2", "list"));
    tick();
    auto again = video("v1", "list");
    // A different thumbnail makes a wrongly accepted duplicate visible: the playlist's picture
    // would turn into other.jpg, but it must stay that of v2.
    again.videoThumbnail = "https://img.example/other.jpg";
    testing::internal::CaptureStdout();
    model.addVideoToPlaylist(again);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("VideoItem is Exist"), std::string::npos);

    EXPECT_EQ(model.countPlaylistVideos("list"), 2u);
    EXPECT_EQ(ids(model.loadPlaylistVideos("list")), (std::vector<std::string> { "v2", "v1" })) << "v1 kept its old time";
    EXPECT_EQ(model.loadAllPlaylists().at(0).thumbnail, "https://img.example/v2.jpg");

    // Adding v2 raised the flags, so they have to be lowered before checking that a video without
    // a playlist leaves them down.
    clearFlags();
    model.addVideoToPlaylist(video("v3", std::nullopt));
    EXPECT_EQ(rowCount(RadioFavouriteModel::videoItemEntity), 2u) << "no playlist: nothing added";
    EXPECT_FALSE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
}

TEST_F(PlaylistTest, PlayingARecentVideoAgainMovesItToTheTopWithoutASecondRow)
{
    // The type given here isn't kept: addRecentVideo stores "recent" and the list id from its
    // second argument, whatever the item says.
    model.addRecentVideo(video("a", std::nullopt, "youtube"), "recent-dev");
    tick();
    model.addRecentVideo(video("b", std::nullopt), "recent-dev");
    tick();
    model.addRecentVideo(video("a", std::nullopt), "recent-dev");

    auto recent = model.loadPlaylistVideos("recent-dev");
    EXPECT_EQ(ids(recent), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(recent[0].videoType, "recent");
    EXPECT_EQ(recent[0].playlistID, "recent-dev");
    // The test never clears the flags, so this also relies on them being down when it starts.
    EXPECT_FALSE(ReloadFlags::shared().isShouldReloadLocaPlaylist) << "the recent list sets no flags";
}

TEST_F(PlaylistTest, TypedLoadsFilterSortAndLimit)
{
    // Local and recent videos alternate, so the dates run l0, r0, l1, r1 and so on, and a list of
    // both types must alternate too.
    for (int i = 0; i < 4; ++i) {
        model.addVideoToPlaylist(video("l" + std::to_string(i), "list"));
        tick();
        model.addRecentVideo(video("r" + std::to_string(i), std::nullopt), "recent-dev");
        tick();
    }

    struct Case {
        const char* name;
        std::function<std::vector<VideoItem>()> load;
        std::vector<std::string> expected;
    };
    // The limit counts rows after the type filter: the three newest rows overall are r3, l3, r2,
    // but three recent ones are r3, r2, r1. A limit of 50 over four rows simply gives all four.
    const std::vector<Case> cases = {
        { "local, 2", [&] { return model.loadLocalPlaylistVideos(2); }, { "l3", "l2" } },
        { "local, all", [&] { return model.loadLocalPlaylistVideos(); }, { "l3", "l2", "l1", "l0" } },
        { "recent, 3", [&] { return model.loadRecentVideos(3); }, { "r3", "r2", "r1" } },
        { "every video, 3", [&] { return model.loadVideoItems(3); }, { "r3", "l3", "r2" } },
        { "every video", [&] { return model.loadVideoItems(); }, { "r3", "l3", "r2", "l2", "r1", "l1", "r0", "l0" } },
        { "limit above the count", [&] { return model.loadRecentVideos(50); }, { "r3", "r2", "r1", "r0" } },
    };
    for (const auto& test : cases)
        EXPECT_EQ(ids(test.load()), test.expected) << test.name;
}

TEST_F(PlaylistTest, AVideoRowReadsBackWithTheDurationAndEmptyTextsForAbsentOnes)
{
    auto item = video("v", "list");
    // An absent title comes back as an empty text, so after a load the two can't be told apart.
    item.videoTitle = std::nullopt;
    item.videoDuration = "12:34";
    model.addVideoToPlaylist(item);

    auto loaded = model.loadVideoItems().at(0);
    EXPECT_EQ(loaded.videoTitle, "");
    EXPECT_EQ(loaded.videoDuration, "12:34");
    EXPECT_EQ(loaded.videoThumbnail, "https://img.example/v.jpg");
    EXPECT_EQ(loaded.playlistID, "list");
    EXPECT_EQ(loaded.videoType, "lcplaylist");
}

TEST_F(PlaylistTest, RemovingAVideoTakesItFromOnePlaylistOnly)
{
    model.addVideoToPlaylist(video("v", "one"));
    // The duplicate check covers one playlist only, so the same video can be in both lists as two
    // rows.
    model.addVideoToPlaylist(video("v", "two"));
    clearFlags();

    // The playlist comes first here and the video second, while isVideoInPlaylist takes them the
    // other way round. Both are strings, so swapped arguments would still compile.
    model.removeVideoFromPlaylist("one", "v");
    EXPECT_EQ(model.countPlaylistVideos("one"), 0u);
    EXPECT_TRUE(model.isVideoInPlaylist("v", "two"));
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLibraryVideo);
}

TEST_F(PlaylistTest, RemovingAllVideosOfAPlaylistLeavesOtherPlaylists)
{
    for (auto id : { "a", "b", "c" })
        model.addVideoToPlaylist(video(id, "one"));
    // Shares its video id with a row of "one", so removal must go by playlist and not by video.
    model.addVideoToPlaylist(video("a", "two"));
    clearFlags();

    model.removeAllVideosOfPlaylist("one");
    EXPECT_EQ(model.countPlaylistVideos("one"), 0u);
    EXPECT_EQ(model.countPlaylistVideos("two"), 1u);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReloadLibraryVideo);
}

TEST_F(PlaylistTest, KeysWithQuotesAndWildcardsAreMatchedExactly)
{
    // The quote would end a text literal if the key were pasted into SQL, and % and _ are
    // wildcards for LIKE. Both rows hold the same video, so only the playlist key tells them
    // apart.
    model.addVideoToPlaylist(video("v", "it's 100%"));
    model.addVideoToPlaylist(video("v", "it_s 1000"));
    EXPECT_EQ(model.countPlaylistVideos("it's 100%"), 1u);
    model.removeAllVideosOfPlaylist("it's 100%");
    EXPECT_EQ(model.countPlaylistVideos("it_s 1000"), 1u);
    // Compared as a plain key, this text matches no playlist. Read as part of a condition, it
    // would be true for the row that is still stored, and the count would be 1.
    EXPECT_EQ(model.countPlaylistVideos("' OR 1=1 --"), 0u);
}

} // namespace
