// Every failed fetch, save or batch delete logs its analytics action, gives
// the empty result and leaves nothing pending for a later save.
#include "StoreTestSupport.h"

#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/QelCoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreContainer.h"

#include <gtest/gtest.h>

namespace {

// The kind of store access that is made to fail. It also decides how much is checked afterwards:
// the comparison with the earlier state is left out for Fetch.
enum class Fault { Fetch, Save, BatchDelete };

// One operation with one fault. The name becomes part of the test name, so it must be unique and
// made of letters, digits or underscores. The action is the single analytics action the failure
// has to log.
struct FailureCase {
    std::string name;
    Fault fault;
    // Runs the operation; false when its result is not the empty one.
    std::function<bool()> run;
    std::string action;
};

// Looked up at each call. The lambdas in the static table below capture no model, so the store is
// reached only once a test runs them.
CoreDataModel& store() { return CoreDataModel::shared(); }
QelCoreDataModel& media() { return QelCoreDataModel::shared(); }

// Pass nullopt as playlistID for a video outside a playlist, as the recent-video rows do.
VideoItem video(std::string id, std::optional<std::string> playlistID)
{
    VideoItem item;
    item.videoId = std::move(id);
    item.playlistID = std::move(playlistID);
    item.videoThumbnail = "thumb";
    return item;
}

PlaylistItem playlist(std::string key, std::string title = "")
{
    PlaylistItem item;
    item.key = std::move(key);
    item.title = std::move(title);
    return item;
}

// Also used for renaming audio records; mediaId then carries the record's id, as in mediaItem("a",
// "x").
MediaItem mediaItem(std::string id, std::string title = "")
{
    MediaItem item;
    item.mediaId = std::move(id);
    item.title = std::move(title);
    return item;
}

// Without a homescore only the match id is set, which is enough for saving; the update rows pass
// "3" so that there is something to change.
GuessMatchItem guess(std::string matchId, std::optional<std::string> homescore = std::nullopt)
{
    GuessMatchItem item;
    item.matchId = std::move(matchId);
    item.homescore = std::move(homescore);
    return item;
}

RecentVideoItem recentVideo(std::string id)
{
    RecentVideoItem item;
    item.videoId = std::move(id);
    return item;
}

AudioRecordItem audioRecord(std::string id)
{
    AudioRecordItem item;
    item.recordId = std::move(id);
    return item;
}

// Adapts an operation without a result to the run field. The wrapper returns true whatever
// happens, so such a row is judged by the logged action and the state checks alone.
template <class Operation>
std::function<bool()> returnsNothing(Operation operation)
{
    // Captured by copy, because the table keeps the closure long after this call has returned.
    return [operation] {
        operation();
        return true;
    };
}

class StoreFailureTest : public StoreTest, public testing::WithParamInterface<FailureCase> {
protected:
    // Stores the records that the table's rows act on, under the ids they use again: list, v, r,
    // f, k, a, m and mi. Without them a rename or remove would have no record to work on. A new
    // row that needs an existing record has to find it here.
    void SetUp() override
    {
        StoreTest::SetUp();
        // From here on this local hides the helper function of the same name, as guess does
        // further down.
        PlaylistItem playlist;
        playlist.key = "list";
        playlist.icon = "old-icon";
        store().addPlaylist(playlist);
        store().addVideoToPlaylist(video("v", "list"));
        store().addRecentVideo(video("r", std::nullopt), "recent-dev");
        RecentVideoItem favourite;
        favourite.videoId = "f";
        store().addFavouriteVideo(favourite, VideoLocalKind::favorite);
        store().saveSearchKeyword("k");
        AudioRecordItem record;
        record.recordId = "a";
        store().addAudioRecordItem(record);
        GuessMatchItem guess;
        guess.matchId = "m";
        store().saveGuessMatchItem(guess);
        MediaItem item;
        item.mediaId = "mi";
        item.type = "imported";
        media().addMediaItem(item);
        // Seeding must not have logged a failure. A fatal failure in SetUp keeps the test body
        // from running, so no row is judged on incomplete data.
        ASSERT_TRUE(actions().empty());
        // These flags are shared by the whole process and seeding may have raised them. They are
        // lowered here because the test expects them to be still down after a failed write.
        ReloadFlags::shared().isShouldReloadLocaPlaylist = false;
        ReloadFlags::shared().isShouldReloadLibraryVideo = false;
        tick();
    }

    // Counts the rows of every entity in the model, not just the one an operation is about, so a
    // stray insert or delete elsewhere shows up too.
    std::map<std::string, std::size_t> rowCounts()
    {
        std::map<std::string, std::size_t> counts;
        for (const auto& entity : context().store()->model().entities())
            counts[entity.name()] = rowCount(entity.name());
        return counts;
    }
};

TEST_P(StoreFailureTest, LogsItsActionAndGivesTheEmptyResult)
{
    const auto& test = GetParam();
    // The snapshots are taken before the fault is armed. These loads fetch as well and would
    // otherwise use up the failure meant for the operation.
    auto countsBefore = rowCounts();
    auto playlistsBefore = store().loadAllPlaylists();
    auto mediaBefore = media().loadAllMediaItems();
    // Drops anything logged so far, so that the list compared below holds only what the operation
    // logs.
    sink->clear();

    // Arms a single failure, which run itself has to hit. An operation that never gets as far as
    // the fetch, save or batch delete in question would log nothing and fail the check of the
    // actions.
    switch (test.fault) {
    case Fault::Fetch:
        context().failNextFetch();
        break;
    case Fault::Save:
        context().failNextSave();
        break;
    case Fault::BatchDelete:
        context().failNextBatchDelete();
        break;
    }
    EXPECT_TRUE(test.run()) << "not the empty result";
    // Compares the whole list, so a second action fails the test just as a wrong one does.
    EXPECT_EQ(actions(), std::vector<std::string> { test.action });
    EXPECT_FALSE(context().hasChanges()) << "a failed write leaves nothing for a later save";

    // Equal row counts can't reveal a changed field, so the playlists are compared by content as
    // well: a failed rename must leave the title as it was. The reload flags must stay down too,
    // as nothing was written that a screen would have to load again.
    if (test.fault != Fault::Fetch) {
        EXPECT_EQ(rowCounts(), countsBefore);
        EXPECT_EQ(store().loadAllPlaylists(), playlistsBefore);
        EXPECT_FALSE(ReloadFlags::shared().isShouldReloadLocaPlaylist);
        EXPECT_FALSE(ReloadFlags::shared().isShouldReloadLibraryVideo);
        auto mediaAfter = media().loadAllMediaItems();
        // Stops on a size mismatch, since the next line indexes both lists. The item there is the
        // seeded one, whose updateTime must not move when updateMediaItem fails.
        ASSERT_EQ(mediaAfter.size(), mediaBefore.size());
        EXPECT_EQ(mediaAfter[0]->updateTime, mediaBefore[0]->updateTime);
    }
}

// Operations that look something up and then write have a row for each step, with the suffix Fetch
// keeping the names unique. The action can differ between the two: renamePlaylist logs
// coredata-error when the fetch fails and coredata-update-error when the save does, whereas
// removePlaylist logs coredata-remove-error for both. Rows ending in Again use a video or keyword
// that SetUp has already stored, "r" or "k"; their counterparts use a new one.
const FailureCase failureCases[] = {
    // Failed fetches and counts.
    { "loadPlaylists", Fault::Fetch, [] { return store().loadPlaylists(5).empty(); }, "coredata-load-error" },
    { "loadAllPlaylists", Fault::Fetch, [] { return store().loadAllPlaylists().empty(); }, "coredata-load-error" },
    { "renamePlaylistFetch", Fault::Fetch, returnsNothing([] { store().renamePlaylist(playlist("list", "x")); }), "coredata-error" },
    { "updatePlaylistIconFetch", Fault::Fetch, returnsNothing([] { store().updatePlaylistIcon("list", "x"); }), "coredata-error" },
    { "removePlaylistFetch", Fault::Fetch, returnsNothing([] { store().removePlaylist("list"); }), "coredata-remove-error" },
    { "isVideoInPlaylist", Fault::Fetch, [] { return !store().isVideoInPlaylist("v", "list"); }, "coredata-error" },
    { "countPlaylistVideos", Fault::Fetch, [] { return store().countPlaylistVideos("list") == 0; }, "coredata-load-error" },
    { "loadPlaylistVideos", Fault::Fetch, [] { return store().loadPlaylistVideos("list").empty(); }, "coredata-load-error" },
    { "loadVideoItems", Fault::Fetch, [] { return store().loadVideoItems().empty(); }, "coredata-load-error" },
    { "loadLocalPlaylistVideos", Fault::Fetch, [] { return store().loadLocalPlaylistVideos(50).empty(); }, "coredata-load-error" },
    { "loadRecentVideos", Fault::Fetch, [] { return store().loadRecentVideos(50).empty(); }, "coredata-load-error" },
    { "touchPlaylistVideoFetch", Fault::Fetch, returnsNothing([] { store().touchPlaylistVideo("v", "list"); }), "coredata-load-error" },
    { "removeVideoFromPlaylistFetch", Fault::Fetch, returnsNothing([] { store().removeVideoFromPlaylist("list", "v"); }), "coredata-remove-error" },
    { "isFavouriteVideo", Fault::Fetch, [] { return !store().isFavouriteVideo("f", VideoLocalKind::favorite); }, "coredata-error" },
    { "loadFavouriteVideos", Fault::Fetch, [] { return store().loadFavouriteVideos(VideoLocalKind::none).empty(); }, "coredata-load-error" },
    { "removeFavouriteVideoFetch", Fault::Fetch, returnsNothing([] { store().removeFavouriteVideo("f", VideoLocalKind::favorite); }), "coredata-remove-error" },
    { "isSearchKeywordSaved", Fault::Fetch, [] { return !store().isSearchKeywordSaved("k"); }, "coredata-error" },
    { "touchSearchKeywordFetch", Fault::Fetch, returnsNothing([] { store().touchSearchKeyword("k"); }), "coredata-load-quiz-summary-error" },
    { "loadSearchKeywords", Fault::Fetch, [] { return store().loadSearchKeywords().empty(); }, "coredata-load-error" },
    { "removeSearchKeywordFetch", Fault::Fetch, returnsNothing([] { store().removeSearchKeyword("k"); }), "coredata-remove-error" },
    { "renameAudioRecordItemFetch", Fault::Fetch, returnsNothing([] { store().renameAudioRecordItem(mediaItem("a", "x"), "title"); }), "coredata-error" },
    { "removeAudioRecordItemFetch", Fault::Fetch, returnsNothing([] { store().removeAudioRecordItem("a"); }), "coredata-remove-error" },
    { "loadAudioRecordItem", Fault::Fetch, [] { return store().loadAudioRecordItem("a") == RadioItem {}; }, "coredata-load-error" },
    { "loadAudioRecordItems", Fault::Fetch, [] { return store().loadAudioRecordItems().empty(); }, "coredata-load-error" },
    { "updateGuessMatchItemFetch", Fault::Fetch, returnsNothing([] { store().updateGuessMatchItem(guess("m", "3")); }), "coredata-load-quiz-summary-error" },
    { "loadGuessMatchItem", Fault::Fetch, [] { return !store().loadGuessMatchItem("m"); }, "coredata-load-quiz-summary-error" },
    { "updateMediaItemFetch", Fault::Fetch, returnsNothing([] { media().updateMediaItem(mediaItem("mi", "x"), "title"); }), "coredata-error" },
    { "loadAllMediaItems", Fault::Fetch, [] { return media().loadAllMediaItems().empty(); }, "coredata-load-error" },
    { "loadImportedItems", Fault::Fetch, [] { return media().loadImportedItems().empty(); }, "coredata-load-error" },
    { "loadMadeVideoItems", Fault::Fetch, [] { return media().loadMadeVideoItems().empty(); }, "coredata-load-error" },
    { "loadRecordItems", Fault::Fetch, [] { return media().loadRecordItems().empty(); }, "coredata-load-error" },

    // Failed saves.
    { "addPlaylist", Fault::Save, returnsNothing([] { store().addPlaylist(playlist("new")); }), "coredata-add-error" },
    { "renamePlaylist", Fault::Save, returnsNothing([] { store().renamePlaylist(playlist("list", "x")); }), "coredata-update-error" },
    { "updatePlaylistIcon", Fault::Save, returnsNothing([] { store().updatePlaylistIcon("list", "x"); }), "coredata-update-error" },
    { "removePlaylist", Fault::Save, returnsNothing([] { store().removePlaylist("list"); }), "coredata-remove-error" },
    { "addVideoToPlaylist", Fault::Save, returnsNothing([] { store().addVideoToPlaylist(video("w", "list")); }), "coredata-add-error" },
    { "addRecentVideo", Fault::Save, returnsNothing([] { store().addRecentVideo(video("w", std::nullopt), "recent-dev"); }), "coredata-add-error" },
    { "addRecentVideoAgain", Fault::Save, returnsNothing([] { store().addRecentVideo(video("r", std::nullopt), "recent-dev"); }), "coredata-add-error" },
    { "removeVideoFromPlaylist", Fault::Save, returnsNothing([] { store().removeVideoFromPlaylist("list", "v"); }), "coredata-remove-error" },
    { "addFavouriteVideo", Fault::Save, returnsNothing([] { store().addFavouriteVideo(recentVideo("g"), VideoLocalKind::favorite); }), "coredata-add-error" },
    { "removeFavouriteVideo", Fault::Save, returnsNothing([] { store().removeFavouriteVideo("f", VideoLocalKind::favorite); }), "coredata-remove-error" },
    { "saveSearchKeyword", Fault::Save, returnsNothing([] { store().saveSearchKeyword("new"); }), "coredata-add-error" },
    { "saveSearchKeywordAgain", Fault::Save, returnsNothing([] { store().saveSearchKeyword("k"); }), "coredata-add-error" },
    { "removeSearchKeyword", Fault::Save, returnsNothing([] { store().removeSearchKeyword("k"); }), "coredata-remove-error" },
    { "savePhoto", Fault::Save, returnsNothing([] { store().savePhoto(PhotoItem { "frame.jpg", kit::Date::now(), nullptr }); }), "coredata-add-error" },
    { "addAudioRecordItem", Fault::Save, returnsNothing([] { store().addAudioRecordItem(audioRecord("b")); }), "coredata-record-add-error" },
    { "renameAudioRecordItem", Fault::Save, returnsNothing([] { store().renameAudioRecordItem(mediaItem("a", "x"), "title"); }), "coredata-update-error" },
    { "removeAudioRecordItem", Fault::Save, returnsNothing([] { store().removeAudioRecordItem("a"); }), "coredata-remove-error" },
    { "saveGuessMatchItem", Fault::Save, returnsNothing([] { store().saveGuessMatchItem(guess("n")); }), "coredata-add-error" },
    { "updateGuessMatchItem", Fault::Save, returnsNothing([] { store().updateGuessMatchItem(guess("m", "3")); }), "coredata-add-error" },
    { "mediaAddPlaylist", Fault::Save, returnsNothing([] { media().addPlaylist(playlist("abcde")); }), "coredata-add-error" },
    { "addMediaItem", Fault::Save, returnsNothing([] { media().addMediaItem(mediaItem("new")); }), "coredata-record-add-error" },
    { "updateMediaItem", Fault::Save, returnsNothing([] { media().updateMediaItem(mediaItem("mi", "x"), "title"); }), "coredata-update-error" },

    // Failed batch deletes.
    { "removeAllVideosOfPlaylist", Fault::BatchDelete, returnsNothing([] { store().removeAllVideosOfPlaylist("list"); }), "coredata-remove-error" },
    { "removeMediaItem", Fault::BatchDelete, returnsNothing([] { media().removeMediaItem("mi"); }), "coredata-remove-error" },
};

// Makes one test per row and names it after the row, so a single operation can be picked with a
// filter ending in, say, /addPlaylist.
INSTANTIATE_TEST_SUITE_P(EveryOperation, StoreFailureTest, testing::ValuesIn(failureCases),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Uses the plain StoreTest fixture without the seeded records, so the list holds only what this
// test adds.
TEST_F(StoreTest, AFailedAddIsNeverWrittenByALaterSave)
{
    auto& model = CoreDataModel::shared();
    context().failNextSave();
    // This add fails at its save, and the next one saves through the same context. If the failed
    // insert had stayed pending, it would be written along with "kept" and the list would hold two
    // videos instead of one.
    model.addVideoToPlaylist(video("lost", "list"));
    model.addVideoToPlaylist(video("kept", "list"));

    auto videos = model.loadPlaylistVideos("list");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].videoId, "kept");
    EXPECT_EQ(actions(), std::vector<std::string> { "coredata-add-error" });

    // The checks above could be met by objects still in memory. After the reset the model has to
    // open the store again, so the count shows what was really saved.
    StoreContainer::reset();
    EXPECT_EQ(CoreDataModel::shared().countPlaylistVideos("list"), 1u) << "reopened from the file";
}

} // namespace
