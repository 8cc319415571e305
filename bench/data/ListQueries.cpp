/*
 * Fills a store with rows made from their index alone, then describes queries over those rows so
 * that the right answer can be worked out without reading the store. The row writers decide type,
 * playlist and match from the remainder of i, and each query carries a test on i that repeats the
 * same arithmetic. fillStore has to run on the store the shared models read before the app calls
 * can give the expected rows. expectedIds then walks the indices in the query's order and names
 * those that pass. A changed remainder or name prefix in a writer must be changed in the matching
 * queries too.
 */
#include "ListQueries.h"

#include "Core/CoreDataModel.h"
#include "Core/QelCoreDataModel.h"
#include "Core/RadioFavouriteModel.h"

#include <algorithm>

using kit::FetchRequest;
using kit::ManagedObject;
using kit::Predicate;
namespace Model = RadioFavouriteModel;

namespace ListQueries {

namespace {

// Used both to write the identifying values and to predict them, so the two sides agree by
// construction: prefix "video-" with i = 7 gives "video-7".
std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i); }
// Rows are one second apart, so no two rows of an entity tie on their date. Sorting by date is
// therefore the same as sorting by i, which expectedIds relies on.
kit::Date savedAt(int i) { return kit::Date::fromSeconds(baseTime + i); }

// Row i of each entity, as the app's writers fill it.
void fillVideoRow(ManagedObject& row, int i)
{
    bool recent = i % 2 == 0;
    row.setValue("videoId", numbered("video-", i));
    row.setValue("videoTitle", numbered("Match highlights number ", i));
    // Even rows are "recent-device"; odd rows alternate between the two playlists. Rows 1, 5 and 9
    // go to playlist-a, rows 3, 7 and 11 to playlist-b, so a playlist holds a quarter of the rows.
    row.setValue("playlistID", recent ? "recent-device" : (i % 4 == 1 ? "playlist-a" : "playlist-b"));
    row.setValue("videoURL", "12:34");
    row.setValue("videoThumbnail", "https://example.invalid/thumbnails/" + std::to_string(i) + ".jpg");
    row.setValue("updateTime", savedAt(i));
    row.setValue("videoType", recent ? "recent" : "lcplaylist");
}

// Rows are split over two matches by parity, so many guesses share one matchId and only the date
// tells which is the latest.
void guessRow(ManagedObject& row, int i)
{
    row.setValue("matchId", numbered("match-", i % 2));
    row.setValue("scorefirst", "home");
    // The score doubles as the row's name: the match query reads homescore back to tell which row
    // it was given, so it must stay different for each row.
    row.setValue("homescore", std::to_string(i));
    row.setValue("awayscore", "1");
    row.setValue("updateTime", savedAt(i));
}

void favouriteRow(ManagedObject& row, int i)
{
    row.setValue("recentID", i);
    row.setValue("thumbnail", "https://example.invalid/thumbnails/" + std::to_string(i) + ".jpg");
    row.setValue("videoId", numbered("favourite-", i));
    row.setValue("videoTitle", numbered("Saved video ", i));
    row.setValue("videoURL", "https://example.invalid/videos/" + std::to_string(i));
    row.setValue("videoNote", "local");
    row.setValue("date", savedAt(i));
    // Odd rows are "favorite", even rows "recent"; the query for one kind expects the odd ones.
    row.setValue("type", i % 2 ? "favorite" : "recent");
}

void keywordRow(ManagedObject& row, int i)
{
    // The same in every row, so it can't tell rows apart; the keyword queries name rows by
    // "keyword" instead.
    row.setValue("keywordId", "a1b");
    row.setValue("keyword", numbered("keyword ", i));
    row.setValue("searchDate", savedAt(i));
}

void audioRecordRow(ManagedObject& row, int i)
{
    row.setValue("recordId", numbered("record-", i));
    row.setValue("recordName", numbered("Downloaded audio ", i));
    row.setValue("topicId", "03:21");
    row.setValue("topicName", "3.1 MB");
    row.setValue("fileName", numbered("record-", i) + ".m4a");
    row.setValue("imageUrl", "https://example.invalid/pictures/" + std::to_string(i) + ".jpg");
    row.setValue("recordDate", savedAt(i));
}

void playlistRow(ManagedObject& row, int i)
{
    row.setValue("title", numbered("Playlist ", i));
    row.setValue("key", numbered("playlist-", i));
    row.setValue("icon", "https://example.invalid/icons/" + std::to_string(i) + ".jpg");
    row.setValue("videocount", 0);
    row.setValue("updateTime", savedAt(i));
    // Odd rows are "playlist", even rows "lcplaylist". loadPlaylists is expected to give the odd
    // ones, loadAllPlaylists both.
    row.setValue("type", i % 2 ? "playlist" : "lcplaylist");
}

// Shared by mediaRow and the isMedia test in listQueries, so the stored type and the expected type
// come from one place. Row 0 is "imported", 1 "makevideo", 2 "record", 3 "imported" again. The
// index must not be negative, since the remainder would then fall before the array.
const char* mediaType(int i)
{
    static const char* types[] = { "imported", "makevideo", "record" };
    return types[i % 3];
}

void mediaRow(ManagedObject& row, int i)
{
    row.setValue("mediaId", numbered("media-", i));
    row.setValue("title", numbered("Media ", i));
    row.setValue("playlistId", "media-playlist");
    row.setValue("fileName", numbered("media-", i) + ".m4a");
    row.setValue("duration", 95);
    row.setValue("priority", 1);
    row.setValue("type", mediaType(i));
    row.setValue("fileSize", 3100000);
    row.setValue("fileSizeText", "3.1 MB");
    row.setValue("updateDate", savedAt(i));
}

// Fills both the favourites and the history entity, so row i has the same channelID in each.
void channelRow(ManagedObject& row, int i)
{
    row.setValue("channelID", numbered("channel-", i));
    row.setValue("channelName", numbered("Channel ", i));
    row.setValue("channelUrl", "https://example.invalid/streams/" + std::to_string(i));
    row.setValue("channelImageUrl", "https://example.invalid/pictures/" + std::to_string(i) + ".png");
    row.setValue("channelContent", "News and sport");
    row.setValue("frequency", "98.1");
    row.setValue("updateTime", savedAt(i));
}

// The limit applies after the request's own order, so an ascending request gets the 50 oldest rows
// despite the name.
FetchRequest newestOf(FetchRequest request) { return std::move(request.limit(newest)); }

// Gives one name per item in the order received, dropping nothing, so the result can be compared
// position by position with expectedIds.
template <typename Item, typename Name>
std::vector<std::string> names(const std::vector<Item>& items, Name name)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(name(item));
    return result;
}

std::vector<std::string> videoIds(const std::vector<VideoItem>& items)
{
    // A missing id becomes an empty string instead of being skipped: it then shows as a mismatch
    // at its own position and the later names don't shift.
    return names(items, [](const VideoItem& item) { return item.videoId.value_or(""); });
}

std::vector<std::string> mediaIds(const std::vector<std::shared_ptr<MediaItem>>& items)
{
    return names(items, [](const std::shared_ptr<MediaItem>& item) { return item->mediaId; });
}

// The row test for requests without a predicate.
bool always(int) { return true; }

} // namespace

std::string fillStore(kit::ObjectContext& context, int rows)
{
    const std::vector<std::pair<const char*, void (*)(ManagedObject&, int)>> writers = {
        { Model::videoItemEntity, fillVideoRow },
        { Model::predictScore, guessRow },
        { Model::videoLocalItem, favouriteRow },
        { Model::searchHistory, keywordRow },
        { Model::audioRecordItem, audioRecordRow },
        { Model::playlistEntity, playlistRow },
        { Model::mediaItemEntity, mediaRow },
        { Model::radioFavourite, channelRow },
        { Model::history, channelRow },
    };
    // Each entity is saved before the next is begun. A failed save ends the fill at once and names
    // its entity, leaving the entities saved before it in place.
    for (const auto& [entity, write] : writers) {
        for (int i = 0; i < rows; ++i)
            write(*context.insert(entity), i);
        if (auto error = context.save())
            return std::string(entity) + ": " + error->message;
    }
    return {};
}

std::vector<Query> listQueries()
{
    // The lambdas below capture these references and run after this function has returned. That
    // works because they refer to the shared models themselves, not to locals here.
    auto& core = CoreDataModel::shared();
    auto& qel = QelCoreDataModel::shared();
    auto video = [](int i) { return numbered("video-", i); };
    auto favourite = [](int i) { return numbered("favourite-", i); };
    auto record = [](int i) { return numbered("record-", i); };
    auto playlist = [](int i) { return numbered("playlist-", i); };
    auto media = [](int i) { return numbered("media-", i); };
    auto channel = [](int i) { return numbered("channel-", i); };
    // Compares the text, not the pointers. The type is captured as a bare pointer, so it must
    // outlive the query, as the string literals passed below do.
    auto isMedia = [](const char* type) { return [type](int i) { return std::string(mediaType(i)) == type; }; };

    std::vector<Query> queries;
    // Only calls that take the limit as an argument also fill appList; the other queries leave it
    // empty, so it must be tested before it is called.
    queries.push_back({ "videos, every type (loadVideoItems)",
        newestOf(FetchRequest(Model::videoItemEntity).sortedBy("updateTime", false)), "videoId", video, always, false,
        [&core] { return videoIds(core.loadVideoItems(newest)); }, [&core] { return core.loadVideoItems(newest).size(); } });
    queries.push_back({ "recent videos (loadRecentVideos)",
        newestOf(FetchRequest(Model::videoItemEntity).where(Predicate::equal("videoType", "recent")).sortedBy("updateTime", false)),
        "videoId", video, [](int i) { return i % 2 == 0; }, false, [&core] { return videoIds(core.loadRecentVideos(newest)); },
        [&core] { return core.loadRecentVideos(newest).size(); } });
    queries.push_back({ "local playlist videos (loadLocalPlaylistVideos)",
        newestOf(FetchRequest(Model::videoItemEntity).where(Predicate::equal("videoType", "lcplaylist")).sortedBy("updateTime", false)),
        "videoId", video, [](int i) { return i % 2 == 1; }, false, [&core] { return videoIds(core.loadLocalPlaylistVideos(newest)); },
        [&core] { return core.loadLocalPlaylistVideos(newest).size(); } });
    // Only every fourth row matches, so the store needs at least 198 rows (i = 197, 193, down to
    // 1) for this list to reach 50.
    queries.push_back({ "videos of a playlist (loadPlaylistVideos)",
        newestOf(FetchRequest(Model::videoItemEntity).where(Predicate::equal("playlistID", "playlist-a")).sortedBy("updateTime", false)),
        "videoId", video, [](int i) { return i % 4 == 1; }, false, [&core] { return videoIds(core.loadPlaylistVideos("playlist-a")); } });
    // The request lists every guess of the match while the app's call gives at most one. With 200
    // rows the expected names run 199, 197, 195 and on, and the app's single name is to be
    // compared with the first.
    queries.push_back({ "score guesses of a match (loadGuessMatchItem)",
        newestOf(FetchRequest(Model::predictScore).where(Predicate::equal("matchId", "match-1")).sortedBy("updateTime", false)),
        "homescore", [](int i) { return std::to_string(i); }, [](int i) { return i % 2 == 1; }, false, [&core] {
            auto guess = core.loadGuessMatchItem("match-1");
            return guess ? std::vector<std::string> { guess->homescore.value_or("") } : std::vector<std::string> {};
        } });
    queries.push_back({ "favourite videos, every kind (loadFavouriteVideos)",
        newestOf(FetchRequest(Model::videoLocalItem).sortedBy("date", false)), "videoId", favourite, always, false,
        [&core] { return videoIds(core.loadFavouriteVideos(VideoLocalKind::none)); } });
    queries.push_back({ "favourite videos of a kind (loadFavouriteVideos)",
        newestOf(FetchRequest(Model::videoLocalItem).where(Predicate::equal("type", "favorite")).sortedBy("date", false)), "videoId",
        favourite, [](int i) { return i % 2 == 1; }, false, [&core] { return videoIds(core.loadFavouriteVideos(VideoLocalKind::favorite)); } });
    queries.push_back({ "search keywords (loadSearchKeywords)", newestOf(FetchRequest(Model::searchHistory).sortedBy("searchDate", false)),
        "keyword", [](int i) { return numbered("keyword ", i); }, always, false, [&core] { return core.loadSearchKeywords(); } });
    // At most one row matches, and none when the store has fewer than 8 rows. There is no app call
    // to compare with, and calling the empty function would throw.
    queries.push_back({ "one search keyword (touchSearchKeyword)",
        newestOf(FetchRequest(Model::searchHistory).where(Predicate::equal("keyword", "keyword 7")).sortedBy("searchDate", false)),
        "keyword", [](int i) { return numbered("keyword ", i); }, [](int i) { return i == 7; }, false, nullptr });
    // The call gives RadioItem values, so the record's id is looked for in channelID. The next
    // query makes the same request but checks the other model's call.
    queries.push_back({ "downloaded audio (loadAudioRecordItems, loadRecordItems)",
        newestOf(FetchRequest(Model::audioRecordItem).sortedBy("recordDate", false)), "recordId", record, always, false, [&core] {
            return names(core.loadAudioRecordItems(), [](const RadioItem& item) { return item.channelID; });
        } });
    queries.push_back({ "downloads as media items (loadRecordItems)",
        newestOf(FetchRequest(Model::audioRecordItem).sortedBy("recordDate", false)), "recordId", record, always, false,
        [&qel] { return mediaIds(qel.loadRecordItems()); } });
    queries.push_back({ "playlists (loadPlaylists)",
        newestOf(FetchRequest(Model::playlistEntity).where(Predicate::equal("type", "playlist")).sortedBy("updateTime", false)), "key",
        playlist, [](int i) { return i % 2 == 1; }, false,
        [&core] { return names(core.loadPlaylists(newest), [](const PlaylistItem& item) { return item.key; }); },
        [&core] { return core.loadPlaylists(newest).size(); } });
    queries.push_back({ "every playlist (loadAllPlaylists)", newestOf(FetchRequest(Model::playlistEntity).sortedBy("updateTime", false)),
        "key", playlist, always, false,
        [&core] { return names(core.loadAllPlaylists(), [](const PlaylistItem& item) { return item.key; }); } });
    queries.push_back({ "media items (loadAllMediaItems)", newestOf(FetchRequest(Model::mediaItemEntity).sortedBy("updateDate", false)),
        "mediaId", media, always, false, [&qel] { return mediaIds(qel.loadAllMediaItems()); } });
    // One row in three has a given media type, so 50 imported items need at least 148 rows (i = 0,
    // 3, up to 147).
    queries.push_back({ "imported items (loadImportedItems)",
        newestOf(FetchRequest(Model::mediaItemEntity).where(Predicate::equal("type", "imported")).sortedBy("updateDate", false)), "mediaId",
        media, isMedia("imported"), false, [&qel] { return mediaIds(qel.loadImportedItems()); } });
    queries.push_back({ "made videos (loadMadeVideoItems)",
        newestOf(FetchRequest(Model::mediaItemEntity).where(Predicate::equal("type", "makevideo")).sortedBy("updateDate", false)), "mediaId",
        media, isMedia("makevideo"), false, [&qel] { return mediaIds(qel.loadMadeVideoItems()); } });
    // The radio model's lists, oldest first or newest first.
    queries.push_back({ "favourite channels, oldest first", newestOf(FetchRequest(Model::radioFavourite).sortedBy("updateTime", true)),
        "channelID", channel, always, true, nullptr });
    queries.push_back({ "channel history", newestOf(FetchRequest(Model::history).sortedBy("updateTime", false)), "channelID", channel,
        always, false, nullptr });
    // The same rows as the query before, read from the other end: with 50 rows or more it expects
    // channel-0 to channel-49.
    queries.push_back({ "channel history, oldest first", newestOf(FetchRequest(Model::history).sortedBy("updateTime", true)), "channelID",
        channel, always, true, nullptr });
    return queries;
}

std::vector<std::string> expectedIds(const Query& query, int rows)
{
    std::vector<std::string> ids;
    // The limit counts matching rows, not rows looked at, as a fetch applies its predicate before
    // its limit. With 200 rows and a test for odd i, the walk takes 99 steps to collect 50 names.
    // Zero rows give an empty list.
    for (int step = 0; step < rows && ids.size() < newest; ++step) {
        // Descending queries start from the highest index. For playlist-a among 10 rows, i runs
        // from 9 down to 0 and the result is video-9, video-5, video-1.
        int i = query.ascending ? step : rows - 1 - step;
        if (query.matches(i))
            ids.push_back(query.idOf(i));
    }
    return ids;
}

} // namespace ListQueries
