// The store's indexes: a store made with the earlier indexes (one per
// searched attribute) opens with the new ones, keeps its data, and every
// query the access objects run is then read off an index, with no sort.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/QelCoreDataModel.h"
#include "Core/StoreContainer.h"
#include "Radio/RadioModel.h"
#include "kit/base/AppPaths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using StoreIndexTest = StoreTest;

// The indexes the store had before: one per searched or sorted attribute,
// plus playlist and video id together.
const std::vector<std::pair<const char*, std::vector<const char*>>> earlierIndexes = {
    { "AudioRecordItem", { "recordDate", "recordId" } },
    { "History", { "channelID", "updateTime" } },
    { "MediaItemEntity", { "mediaId", "type", "updateDate" } },
    { "MediaPlaylistEntity", { "key" } },
    { "PlaylistEntity", { "key", "type", "updateTime" } },
    { "PredictScore", { "matchId" } },
    { "RadioFavourite", { "channelID", "updateTime" } },
    { "SearchHistory", { "keyword", "searchDate" } },
    { "VideoItemEntity", { "playlistID", "updateTime", "videoType" } },
    { "VideoLocalItem", { "date", "type", "videoId" } },
};

// Asking for the container opens the store when none is open, so the first call after a reset
// reopens the file. The handle belongs to the store and must not be closed here. Fetch it again
// after every reset instead of keeping it.
sqlite3* database() { return StoreContainer::shared().viewContext()->store()->database(); }

// The assertion ends only this helper when the SQL fails. The calling test carries on, with the
// failure and the SQL on record.
void run(sqlite3* handle, const std::string& sql)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
}

// Column `index` of every row the SQL gives.
std::vector<std::string> column(sqlite3* handle, const std::string& sql, int index = 0)
{
    // The chosen column must not hold NULL, because each value is built straight from the text
    // pointer. Parameters written as ? may stay unbound, which is enough for asking SQLite for a
    // plan.
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(handle) << " in " << sql;
    std::vector<std::string> values;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)));
    // Finalizing ends the read before the caller goes on. A statement left open on sqlite_master
    // would stand in the way of the DROP INDEX calls that follow on the same handle.
    sqlite3_finalize(statement);
    return values;
}

std::set<std::string> storeIndexes(sqlite3* handle)
{
    // Indexes that SQLite makes by itself for UNIQUE or PRIMARY KEY have no SQL text and cannot be
    // dropped, so they are left out. The names that remain are the ones created by a CREATE INDEX
    // statement.
    auto names = column(handle, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    return { names.begin(), names.end() };
}

// Turns the app's store file into one made with the earlier indexes.
void giveEarlierIndexes(const fs::path& file)
{
    // This is a second connection of its own, so the app's store must be closed before the call.
    // Without the CREATE flag a wrong path fails here instead of producing an empty database.
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The whole set of names is read before the first drop, so the schema is not changed while it
    // is being listed.
    for (const auto& name : storeIndexes(handle))
        run(handle, "DROP INDEX \"" + name + "\"");
    for (const auto& [table, keys] : earlierIndexes) {
        // An index is named after its table and key, for example "VideoItemEntity.playlistID". The
        // test later looks for names of this form to see which indexes are gone.
        for (const char* key : keys)
            run(handle, "CREATE INDEX \"" + std::string(table) + "." + key + "\" ON \"" + table + "\" (\"" + key + "\")");
    }
    run(handle, "CREATE INDEX \"VideoItemEntity.playlistID.videoId\" ON \"VideoItemEntity\" (\"playlistID\", \"videoId\")");
    sqlite3_close_v2(handle);
}

// SQLite calls this as each statement starts, with the set to fill as context and the SQL as text.
// Parameters arrive as ? and not as their values, so the same query with other arguments is stored
// once.
int traceSelect(unsigned, void* context, void*, void* text)
{
    std::string sql = static_cast<const char*>(text);
    // Writes and transaction statements are passed over, and so are reads of the schema table,
    // which are not queries of the app's data.
    if (sql.starts_with("SELECT") && sql.find("sqlite_master") == std::string::npos)
        static_cast<std::set<std::string>*>(context)->insert(sql);
    return 0;
}

// The SQL of every read the access objects make: their lists newest (or
// oldest) first, and their look-ups and counts.
std::set<std::string> readsOfTheApp()
{
    std::set<std::string> reads;
    // The store is opened by database() before tracing begins. The callback holds a pointer to the
    // local set, so tracing must be switched off again before the function returns.
    sqlite3_trace_v2(database(), SQLITE_TRACE_STMT, traceSelect, &reads);
    auto& core = CoreDataModel::shared();
    auto& qel = QelCoreDataModel::shared();
    // Only the SQL matters here, so results are dropped and the arguments need not match any saved
    // row. A new read on an access object needs a call in this list, or its plan goes unchecked.
    core.loadGuessMatchItem("match");
    core.loadVideoItems(50);
    core.loadLocalPlaylistVideos(50);
    core.loadRecentVideos(50);
    core.loadPlaylistVideos("playlist");
    core.countPlaylistVideos("playlist");
    core.isVideoInPlaylist("v1", "playlist");
    core.loadFavouriteVideos(VideoLocalKind::none);
    core.loadFavouriteVideos(VideoLocalKind::favorite);
    core.isFavouriteVideo("f1", VideoLocalKind::favorite);
    core.loadSearchKeywords();
    core.isSearchKeywordSaved("goals");
    core.loadAudioRecordItems();
    core.loadAudioRecordItem("record");
    core.loadPlaylists(50);
    core.loadAllPlaylists();
    qel.loadAllMediaItems();
    qel.loadImportedItems();
    qel.loadMadeVideoItems();
    qel.loadRecordItems();
    RadioModel::getFavouriteChannels();
    RadioModel::isFavouriteChannel("channel");
    RadioModel::getHistoryChannel();
    RadioModel::showHistoryChannel();
    sqlite3_trace_v2(database(), 0, nullptr, nullptr);
    return reads;
}

// The plan's lines that sort, or read a table without an index.
std::vector<std::string> unindexedSteps(sqlite3* handle, const std::string& sql)
{
    std::vector<std::string> steps;
    // EXPLAIN QUERY PLAN gives four columns, and the one at index 3 holds the readable step, such
    // as "SEARCH t USING INDEX i (a=?)".
    for (const auto& step : column(handle, "EXPLAIN QUERY PLAN " + sql, 3)) {
        bool reads = step.starts_with("SCAN ") || step.starts_with("SEARCH ");
        // A sort shows up as "USE TEMP B-TREE FOR ORDER BY". A SCAN or SEARCH line passes if it
        // names an index, covering or not, while a search by integer primary key has no "INDEX" in
        // its text and would be reported.
        if (step.find("TEMP B-TREE") != std::string::npos || (reads && step.find("INDEX") == std::string::npos))
            steps.push_back(step);
    }
    return steps;
}

VideoItem indexedVideo(const std::string& id, const std::string& playlistID, const std::string& type)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    item.playlistID = playlistID;
    item.videoType = type;
    return item;
}

// A row without an id becomes "?", so it still takes its place in the list and makes the
// comparison fail visibly.
std::vector<std::string> videoIds(const std::vector<VideoItem>& items)
{
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item.videoId.value_or("?"));
    return ids;
}

// Data is saved through the access objects, the closed file is given the earlier indexes, and the
// access objects then open it again. The checks after that cover the rows, the index names and the
// query plans, in that order.
TEST_F(StoreIndexTest, AStoreWithTheEarlierIndexesOpensWithTheNewOnesAndKeepsItsData)
{
    auto& core = CoreDataModel::shared();
    core.addVideoToPlaylist(indexedVideo("v1", "playlist", "lcplaylist"));
    // Each tick gives the next row a later time, so v1, v2 and v3 have one definite newest-first
    // order.
    tick();
    core.addRecentVideo(indexedVideo("v2", "", "recent"), "recent-device");
    tick();
    core.addVideoToPlaylist(indexedVideo("v3", "playlist", "lcplaylist"));
    tick();
    core.saveSearchKeyword("goals");
    MediaItem media;
    media.mediaId = "m1";
    media.title = "Cup final";
    media.type = "imported";
    QelCoreDataModel::shared().addMediaItem(media);

    // The path is taken while the store is still open. Asking for it after the reset would go
    // through shared() and open the store again, just when the file has to be left alone.
    const auto file = StoreContainer::shared().viewContext()->store()->path();
    StoreContainer::reset();
    giveEarlierIndexes(file);
    {
        // The earlier store is what the fault looked like: lists sorted the
        // whole filtered table.
        sqlite3* handle = nullptr;
        // The handle is read-only and closed before the app's own store opens, so this look at the
        // plan changes nothing in the file.
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // With one-column indexes SQLite can either find the rows of one videoType or walk
        // updateTime in order, but no single index does both, so a sort is left over. Seeing it
        // reported here also shows that unindexedSteps can fail, which gives the empty results
        // further down their meaning.
        EXPECT_FALSE(unindexedSteps(handle,
            "SELECT * FROM \"VideoItemEntity\" WHERE \"videoType\" = ? ORDER BY \"updateTime\" DESC, \"_pk\" DESC LIMIT 50")
                         .empty());
        sqlite3_close_v2(handle);
    }

    // Reopened as the app opens it.
    EXPECT_EQ(videoIds(core.loadPlaylistVideos("playlist")), (std::vector<std::string> { "v3", "v1" }));
    EXPECT_EQ(videoIds(core.loadRecentVideos(50)), (std::vector<std::string> { "v2" }));
    // All three videos come back newest first, whichever way they were added, while the two lists
    // above hold only their own.
    EXPECT_EQ(videoIds(core.loadVideoItems()), (std::vector<std::string> { "v3", "v2", "v1" }));
    EXPECT_EQ(core.loadSearchKeywords(), (std::vector<std::string> { "goals" }));
    auto items = QelCoreDataModel::shared().loadImportedItems();
    // This one stops the test on failure, since the next line reads the first element.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->title, "Cup final");

    auto indexes = storeIndexes(database());
    // An index on (videoType, updateTime) also answers a search on videoType alone, because its
    // entries are ordered by videoType first. The single index would only add work to each write.
    for (const char* covered : { "VideoItemEntity.playlistID", "VideoItemEntity.videoType", "PlaylistEntity.type", "MediaItemEntity.type",
             "PredictScore.matchId", "SearchHistory.keyword", "VideoLocalItem.type" })
        EXPECT_FALSE(indexes.count(covered)) << covered << " is the head of a compound index and should be gone";
    // The attribute compared for equality comes first and the one sorted by comes second. Within
    // one videoType the entries then already lie in updateTime order, and SQLite can walk them
    // backwards for newest first.
    for (const char* compound : { "VideoItemEntity.videoType.updateTime", "VideoItemEntity.playlistID.updateTime",
             "VideoItemEntity.playlistID.videoId", "PlaylistEntity.type.updateTime", "MediaItemEntity.type.updateDate",
             "PredictScore.matchId.updateTime", "SearchHistory.keyword.searchDate", "VideoLocalItem.type.date" })
        EXPECT_TRUE(indexes.count(compound)) << compound;

    auto reads = readsOfTheApp();
    // Without a lower bound, a trace that caught nothing would let the loop below pass without
    // checking a thing. The bound is under the 24 calls made, as calls with the same SQL count
    // once.
    EXPECT_GE(reads.size(), 20u);
    for (const auto& sql : reads)
        EXPECT_EQ(unindexedSteps(database(), sql), std::vector<std::string> {}) << sql;
}

} // namespace
