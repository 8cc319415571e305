/*
 * Turns each call into one or more store requests against the current view context, copies rows
 * into plain item values, and turns item values into rows. Reads go through two helpers, one
 * returning row objects that can be changed or deleted, the other filling items straight from
 * stored rows. Writers insert or change a row and then save; where duplicates matter they first
 * count the matching rows. The object keeps no cached rows, so methods share state only through
 * the store and the two reload flags. Dates written as "now" drive the newest-first lists, which
 * is why touching a row reorders them.
 */
#include "Core/CoreDataModel.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/RandomText.h"
#include "Core/StoreAccess.h"
#include "Core/StoreContainer.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"


using kit::FetchRequest;
using kit::ManagedObject;
using kit::Predicate;
using StoreAccess::saveOrLog;
using StoreAccess::setOptionalText;
using StoreAccess::viewContext;
namespace Actions = AnalyticsActions;

namespace {

using Rows = std::vector<std::shared_ptr<ManagedObject>>;

// The rows the request fetches, or nullopt after logging `failureAction`.
std::optional<Rows> fetchOrLog(kit::ObjectContext& context, const FetchRequest& request, const char* failureAction)
{
    auto rows = context.fetch(request);
    // Only a failed fetch gives nullopt. A fetch that finds nothing is a success with an empty
    // list, so callers test both `!rows` and `rows->empty()` before they use `front()`.
    if (!rows) {
        AnaEvent::logEvent(failureAction);
        return std::nullopt;
    }
    // Moving out of the result hands the row list over without copying it, and so without an extra
    // reference count change for each shared pointer.
    return std::move(*rows);
}

// The request's rows as items, each filled by `fill` from its row read in
// place without objects (lists only read them), or nullopt after logging
// `failureAction`. Items are filled where they stay in the list, new ones,
// so a row's item is never moved whole.
template <typename Item, typename Fill>
std::optional<std::vector<Item>> readOrLog(kit::ObjectContext& context, const FetchRequest& request, const char* failureAction, Fill fill)
{
    std::vector<Item> items;
    // The limit is an upper bound on the rows, so one allocation is enough: with a limit of 20, up
    // to 20 items are appended without the vector growing. Without a limit the vector grows as
    // rows arrive.
    if (request.fetchLimit)
        items.reserve(*request.fetchLimit);
    // `emplace_back()` appends a default item and returns a reference to it, which `fill` writes
    // through. The reference holds only until the next append, which may reallocate the vector, so
    // a `fill` must not keep it. Fields that `fill` leaves alone keep the item type's defaults.
    auto read = context.read(request, [&](const kit::StoredRow& row) { fill(items.emplace_back(), row); });
    // A failed read drops whatever was collected up to then, so a caller gets the complete result
    // or nullopt, not a partial list.
    if (!read) {
        AnaEvent::logEvent(failureAction);
        return std::nullopt;
    }
    return items;
}

// Removal by search: deletes the first row the request finds (its predicate
// is the exact match) and saves whether or not there was one. A failed
// fetch deletes nothing and saves nothing.
bool removeFirstMatch(kit::ObjectContext& context, const FetchRequest& request)
{
    // True means the save went through, not that a row was deleted: a search without a match still
    // ends in true. If two rows match, one goes and the other stays. A failed fetch and a failed
    // save are logged under the same remove action.
    auto rows = fetchOrLog(context, request, Actions::coreDataRemoveError);
    if (!rows)
        return false;
    if (!rows->empty())
        context.deleteObject(rows->front());
    return saveOrLog(context, Actions::coreDataRemoveError);
}

// Called after the store has accepted a change, so a screen that reloads on these flags finds the
// new data. This code only raises the flags, and both together, because a playlist change concerns
// both lists.
void setReloadFlags()
{
    ReloadFlags::shared().isShouldReloadLocaPlaylist = true;
    ReloadFlags::shared().isShouldReloadLibraryVideo = true;
}

// Fills a new item.
void fillVideoItemFromPlaylistRow(VideoItem& item, const kit::StoredRow& row)
{
    // A missing column becomes an empty text rather than an absent one, so a loaded item has a
    // value in each field set here. Code that tests these optionals for presence must also test
    // for empty, as addVideoToPlaylist does with the thumbnail.
    item.videoId = row.text("videoId").value_or("");
    item.videoTitle = row.text("videoTitle").value_or("");
    item.videoThumbnail = row.text("videoThumbnail").value_or("");
    item.playlistID = row.text("playlistID").value_or("");
    item.videoType = row.text("videoType").value_or("");
    // The duration text is kept in the "videoURL" column.
    item.videoDuration = row.text("videoURL").value_or("");
}

// The playlist and the type are parameters instead of being taken from the item, because
// addRecentVideo files the same item under another list and type. The duration goes into
// "videoURL", where fillVideoItemFromPlaylistRow looks for it, so the two functions must change
// together. Stamping "updateTime" puts the new row first in the newest-first lists.
void fillPlaylistVideoRow(ManagedObject& row, const VideoItem& item, const std::optional<std::string>& playlistID,
    const std::optional<std::string>& videoType)
{
    setOptionalText(row, "videoId", item.videoId);
    setOptionalText(row, "videoTitle", item.videoTitle);
    setOptionalText(row, "playlistID", playlistID);
    row.setValue("videoURL", item.videoDuration);
    setOptionalText(row, "videoThumbnail", item.videoThumbnail);
    row.setValue("updateTime", kit::Date::now());
    setOptionalText(row, "videoType", videoType);
}

// Fills a new item.
void fillPlaylistItemFromRow(PlaylistItem& item, const kit::StoredRow& row, bool withNote)
{
    // Key, title and type are assigned only when the column has a value, so otherwise the item's
    // own defaults stand. The subnote and the icon are passed on as optionals, and there an absent
    // value stays absent.
    if (auto key = row.text("key"))
        item.key = *key;
    if (auto title = row.text("title"))
        item.title = *title;
    item.subnote = row.text("subnote");
    item.thumbnail = row.text("icon");
    if (auto type = row.text("type"))
        item.type = *type;
    if (withNote)
        item.note = row.text("note");
    // The priority is a constant given to each loaded item; it is not read from the row.
    item.priority = 1;
}

// Fills a new item from a fetched object or a row read in place.
template <typename Row>
void fillRadioItemFromRecordRow(RadioItem& item, const Row& row)
{
    // The record's columns land in fields with other names: "topicId" becomes the frequency and
    // "topicName" the channel content. The picture rule at the end reads channelID and channelUrl,
    // so both must be filled before it. For example, a recordId of "audio-12" with imageUrl
    // "p.jpg" gives channelImageUrl "p.jpg", while a recordId of "12" leaves channelImageUrl at
    // its default.
    if (auto name = row.text("recordName"))
        item.channelName = *name;
    if (auto url = row.text("imageUrl"))
        item.channelUrl = *url;
    item.priority = 1;
    if (auto id = row.text("recordId"))
        item.channelID = *id;
    if (auto frequency = row.text("topicId"))
        item.frequency = *frequency;
    if (auto content = row.text("topicName"))
        item.channelContent = *content;
    // A video's audio shows the video's thumbnail as its picture.
    if (item.channelID.find("audio-") != std::string::npos)
        item.channelImageUrl = item.channelUrl;
}

} // namespace

CoreDataModel& CoreDataModel::shared()
{
    // Built on the first call and kept until the process ends. The language makes this first
    // construction happen once even if two threads arrive together.
    static CoreDataModel instance;
    return instance;
}

// MARK: score guesses

bool CoreDataModel::saveGuessMatchItem(const GuessMatchItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return false;
    // Since each save inserts, a match can have several rows. The update and the load both sort by
    // "updateTime", newest first, and take the front row. If 1-0 is saved and then 2-1 for the
    // same match, both rows stay and the load gives 2-1.
    auto row = context->insert(guessScoreTable);
    setOptionalText(*row, "matchId", item.matchId);
    setOptionalText(*row, "scorefirst", item.scorefirst);
    setOptionalText(*row, "homescore", item.homescore);
    setOptionalText(*row, "awayscore", item.awayscore);
    row->setValue("updateTime", kit::Date::now());
    if (!saveOrLog(*context, Actions::coreDataAddError))
        return false;
    KIT_LOG_INFO() << "saved saveGuessMatchItem";
    return true;
}

bool CoreDataModel::updateGuessMatchItem(const GuessMatchItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    // Without a matchId there is nothing to search by, so the update stops before any fetch and
    // reports false.
    if (!context || !item.matchId)
        return false;
    auto rows = fetchOrLog(*context,
        FetchRequest(guessScoreTable).where(Predicate::equal("matchId", *item.matchId)).sortedBy("updateTime", false),
        Actions::coreDataLoadQuizSummaryError);
    if (!rows || rows->empty())
        return false;
    // Only the two scores and the time change; "scorefirst" keeps the value from the original
    // save. The fresh time keeps this row the newest of its match, so the next load picks it
    // again.
    auto& row = *rows->front();
    setOptionalText(row, "homescore", item.homescore);
    setOptionalText(row, "awayscore", item.awayscore);
    row.setValue("updateTime", kit::Date::now());
    if (!saveOrLog(*context, Actions::coreDataAddError))
        return false;
    KIT_LOG_INFO() << "updated GuessMatchItem";
    return true;
}

std::optional<GuessMatchItem> CoreDataModel::loadGuessMatchItem(const std::string& matchId)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return std::nullopt;
    auto rows = fetchOrLog(*context,
        FetchRequest(guessScoreTable).where(Predicate::equal("matchId", matchId)).sortedBy("updateTime", false),
        Actions::coreDataLoadQuizSummaryError);
    // No guess and a failed fetch look the same to the caller; only the logged action tells them
    // apart.
    if (!rows || rows->empty())
        return std::nullopt;
    const auto& row = *rows->front();
    GuessMatchItem item;
    item.matchId = row.text("matchId");
    item.scorefirst = row.text("scorefirst");
    item.homescore = row.text("homescore");
    item.awayscore = row.text("awayscore");
    return item;
}

// MARK: playlist and recent videos

void CoreDataModel::addVideoToPlaylist(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    // Both ids are needed: together they identify a row, and the duplicate check below
    // dereferences both.
    if (!item.playlistID || !item.videoId)
        return;
    if (isVideoInPlaylist(*item.videoId, *item.playlistID)) {
        KIT_LOG_INFO() << "VideoItem is Exist";
        return;
    }
    auto context = viewContext();
    if (!context)
        return;
    fillPlaylistVideoRow(*context->insert(videoEntityTableName), item, item.playlistID, item.videoType);
    // The video is saved before the icon and the flags are touched, so a failed save leaves both
    // as they were. The icon update is a separate fetch and save: if it fails, the video stays in
    // the playlist and the flags are still raised.
    if (!saveOrLog(*context, Actions::coreDataAddError))
        return;
    KIT_LOG_INFO() << "saved!";
    // The playlist shows the thumbnail of the video added last.
    std::optional<std::string> icon;
    // A missing or empty thumbnail is passed on as nullopt, which makes updatePlaylistIcon keep
    // the current icon instead of blanking it.
    if (item.videoThumbnail && !item.videoThumbnail->empty())
        icon = item.videoThumbnail;
    updatePlaylistIcon(*item.playlistID, icon);
    setReloadFlags();
}

std::vector<VideoItem> CoreDataModel::loadVideoItems(std::optional<std::size_t> limit)
{
    KIT_ASSERT_MAIN_THREAD();
    // No type means no filter, so the result mixes recent videos with those of the playlists,
    // ordered by time alone.
    return loadVideoItemsOfType(std::nullopt, limit);
}

std::vector<VideoItem> CoreDataModel::loadLocalPlaylistVideos(std::optional<std::size_t> limit)
{
    KIT_ASSERT_MAIN_THREAD();
    return loadVideoItemsOfType("lcplaylist", limit);
}

std::vector<VideoItem> CoreDataModel::loadRecentVideos(std::optional<std::size_t> limit)
{
    KIT_ASSERT_MAIN_THREAD();
    return loadVideoItemsOfType("recent", limit);
}

std::vector<VideoItem> CoreDataModel::loadVideoItemsOfType(const std::optional<std::string>& videoType, std::optional<std::size_t> limit)
{
    // The main-thread check is left to the public callers, so a new caller has to make it too.
    auto context = viewContext();
    if (!context)
        return {};
    FetchRequest request(videoEntityTableName);
    if (videoType)
        request.where(Predicate::equal("videoType", *videoType));
    request.sortedBy("updateTime", false);
    // The limit works together with the sort above: a limit of 10 gives the ten most recently
    // updated rows, not ten arbitrary ones.
    request.fetchLimit = limit;
    auto items = readOrLog<VideoItem>(*context, request, Actions::coreDataLoadError,
        fillVideoItemFromPlaylistRow);
    if (!items)
        return {};
    KIT_LOG_INFO() << items->size();
    // `*items` is an lvalue inside the optional, so returning it plainly would copy the whole
    // vector; the explicit move avoids that. The other list loaders do the same.
    return std::move(*items);
}

std::vector<VideoItem> CoreDataModel::loadPlaylistVideos(const std::string& playlistID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return {};
    // The search goes by playlistID alone, whatever the row's type, so a list filled by
    // addRecentVideo can be read here too. The fill runs first and the requested id is set
    // afterwards, since the fill also writes that field. Capturing the id by reference is sound
    // because the read has finished before this method returns.
    auto items = readOrLog<VideoItem>(*context,
        FetchRequest(videoEntityTableName).where(Predicate::equal("playlistID", playlistID)).sortedBy("updateTime", false),
        Actions::coreDataLoadError, [&playlistID](VideoItem& item, const kit::StoredRow& row) {
            fillVideoItemFromPlaylistRow(item, row);
            item.playlistID = playlistID;
        });
    if (!items)
        return {};
    KIT_LOG_INFO() << items->size();
    return std::move(*items);
}

void CoreDataModel::removeVideoFromPlaylist(const std::string& playlistID, const std::string& videoId)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // Both ids must match, because a video that is in two playlists has one row for each; removing
    // it from one leaves the other row alone.
    auto request = FetchRequest(videoEntityTableName)
                       .where(Predicate::equal("videoId", videoId) && Predicate::equal("playlistID", playlistID));
    // This stops only on a failed fetch or save. When no row matched, the save still succeeds and
    // the flags are raised all the same.
    if (!removeFirstMatch(*context, request))
        return;
    KIT_LOG_INFO() << "saved!";
    setReloadFlags();
}

void CoreDataModel::removeAllVideosOfPlaylist(const std::string& playlistID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // The batch deletion needs no save afterwards, unlike the removals that go through
    // removeFirstMatch. Only the video rows go; the playlist's own row is left to removePlaylist.
    auto removed = context->batchDelete(FetchRequest(videoEntityTableName).where(Predicate::equal("playlistID", playlistID)));
    if (!removed) {
        AnaEvent::logEvent(Actions::coreDataRemoveError);
        return;
    }
    setReloadFlags();
}

void CoreDataModel::touchPlaylistVideo(const std::string& videoId, const std::string& playlistID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto rows = fetchOrLog(*context,
        FetchRequest(videoEntityTableName).where(Predicate::equal("playlistID", playlistID) && Predicate::equal("videoId", videoId)),
        Actions::coreDataLoadError);
    if (!rows || rows->empty())
        return;
    rows->front()->setValue("updateTime", kit::Date::now());
    if (saveOrLog(*context, Actions::coreDataAddError))
        KIT_LOG_INFO() << "Updated time for video id = " << videoId;
}

std::size_t CoreDataModel::countPlaylistVideos(const std::string& playlistID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return 0;
    auto count = context->count(FetchRequest(videoEntityTableName).where(Predicate::equal("playlistID", playlistID)));
    // A failed count gives 0, just as an empty playlist does, so 0 alone does not prove that the
    // playlist is empty.
    if (!count) {
        AnaEvent::logEvent(Actions::coreDataLoadError);
        return 0;
    }
    return *count;
}

bool CoreDataModel::isVideoInPlaylist(const std::string& videoId, const std::string& playlistID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return false;
    auto count = context->count(
        FetchRequest(videoEntityTableName).where(Predicate::equal("playlistID", playlistID) && Predicate::equal("videoId", videoId)));
    // False covers both "not there" and "could not be counted". Both adders use this check to
    // decide between an existing row and a new one.
    if (!count) {
        AnaEvent::logEvent(Actions::coreDataError);
        return false;
    }
    return *count > 0;
}

void CoreDataModel::addRecentVideo(const VideoItem& item, const std::string& playlistID)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!item.videoId)
        return;
    // The list is the `playlistID` argument; the item's own playlistID is ignored here. An item
    // from playlist "A" added to the recent list "R" is looked up under "R" and gets its own row
    // there, while its row in "A" is not touched.
    if (isVideoInPlaylist(*item.videoId, playlistID)) {
        touchPlaylistVideo(*item.videoId, playlistID);
        return;
    }
    auto context = viewContext();
    if (!context)
        return;
    // The type is always "recent" here, whatever the item says, because loadRecentVideos selects
    // by that text. Neither this path nor the touch above raises the reload flags.
    fillPlaylistVideoRow(*context->insert(videoEntityTableName), item, playlistID, std::string("recent"));
    if (saveOrLog(*context, Actions::coreDataAddError))
        KIT_LOG_INFO() << "saved-addRecentVideoToPlaylist";
}

// MARK: favourite videos

void CoreDataModel::addFavouriteVideo(const RecentVideoItem& item, VideoLocalKind kind)
{
    KIT_ASSERT_MAIN_THREAD();
    // The check includes the kind, so one video can be a favourite under two kinds, with a row for
    // each. Only the same video under the same kind is turned away.
    if (isFavouriteVideo(item.videoId, kind)) {
        KIT_LOG_INFO() << "VideoItem is Exist --> Not add";
        return;
    }
    auto context = viewContext();
    if (!context)
        return;
    auto row = context->insert(videoTableName);
    row->setValue("recentID", item.recentID);
    row->setValue("thumbnail", item.thumbnail);
    row->setValue("videoId", item.videoId);
    row->setValue("videoTitle", item.videoTitle);
    row->setValue("videoURL", item.videoURL);
    row->setValue("videoNote", item.videoNote);
    row->setValue("date", kit::Date::now());
    // The kind is stored as its raw text, and the lookups and the removal compare against that
    // same text. If the raw text of a kind changed, rows already stored would no longer match.
    row->setValue("type", rawText(kind));
    if (saveOrLog(*context, Actions::coreDataAddError))
        KIT_LOG_INFO() << "saved!";
}

void CoreDataModel::removeFavouriteVideo(const std::string& videoId, VideoLocalKind kind)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto request = FetchRequest(videoTableName).where(Predicate::equal("videoId", videoId) && Predicate::equal("type", rawText(kind)));
    if (removeFirstMatch(*context, request))
        KIT_LOG_INFO() << "saved!";
}

std::vector<VideoItem> CoreDataModel::loadFavouriteVideos(VideoLocalKind kind)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return {};
    FetchRequest request(videoTableName);
    // For `none` the filter is left out, so rows of each kind are listed. The membership check
    // does the opposite and compares with the raw text of `none`.
    if (kind != VideoLocalKind::none)
        request.where(Predicate::equal("type", rawText(kind)));
    request.sortedBy("date", false);
    auto rows = fetchOrLog(*context, request, Actions::coreDataLoadError);
    if (!rows)
        return {};
    KIT_LOG_INFO() << rows->size();
    std::vector<VideoItem> items;
    items.reserve(rows->size());
    for (const auto& row : *rows) {
        VideoItem item;
        // A missing thumbnail leaves the field at its default, while a missing id, title or
        // address becomes an empty text.
        if (auto thumbnail = row->text("thumbnail"))
            item.videoThumbnail = *thumbnail;
        item.videoId = row->text("videoId").value_or("");
        item.videoTitle = row->text("videoTitle").value_or("");
        item.videoURL = row->text("videoURL").value_or("");
        // The type shown to callers comes from the "videoNote" column, not from the stored kind,
        // and only a missing note turns into "local". A favourite saved with the note "clip"
        // therefore loads with the type "clip".
        item.videoType = row->text("videoNote").value_or("local");
        items.push_back(std::move(item));
    }
    return items;
}

bool CoreDataModel::isFavouriteVideo(const std::string& videoId, VideoLocalKind kind)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return false;
    auto count = context->count(FetchRequest(videoTableName).where(Predicate::equal("type", rawText(kind)) && Predicate::equal("videoId", videoId)));
    if (!count) {
        AnaEvent::logEvent(Actions::coreDataError);
        return false;
    }
    return *count > 0;
}

// MARK: search history

void CoreDataModel::saveSearchKeyword(const std::string& keyword)
{
    KIT_ASSERT_MAIN_THREAD();
    // A known keyword only gets a new date, which keeps one row for each keyword and moves it to
    // the front of the history.
    if (isSearchKeywordSaved(keyword)) {
        touchSearchKeyword(keyword);
        return;
    }
    auto context = viewContext();
    if (!context)
        return;
    auto row = context->insert(keywordTableName);
    // The id is three random characters, so two rows could share one. Nothing in this class
    // searches by it: lookups, touches and removals all go by the keyword text.
    row->setValue("keywordId", randomAlphanumericText(3));
    row->setValue("keyword", keyword);
    row->setValue("searchDate", kit::Date::now());
    if (saveOrLog(*context, Actions::coreDataAddError))
        KIT_LOG_INFO() << "saved!";
}

void CoreDataModel::touchSearchKeyword(const std::string& keyword)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto rows = fetchOrLog(*context,
        FetchRequest(keywordTableName).where(Predicate::equal("keyword", keyword)).sortedBy("searchDate", false),
        Actions::coreDataLoadQuizSummaryError);
    if (!rows || rows->empty())
        return;
    rows->front()->setValue("searchDate", kit::Date::now());
    saveOrLog(*context, Actions::coreDataAddError);
}

std::vector<std::string> CoreDataModel::loadSearchKeywords()
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return {};
    // Older keywords stay stored and only drop out of this list; saving one again brings it back
    // to the front.
    auto rows = fetchOrLog(*context, FetchRequest(keywordTableName).sortedBy("searchDate", false).limit(5), Actions::coreDataLoadError);
    if (!rows)
        return {};
    std::vector<std::string> keywords;
    for (const auto& row : *rows) {
        // A row without keyword text is skipped after the limit has been applied, so the list can
        // be shorter than five even when more keywords are stored.
        if (auto keyword = row->text("keyword"))
            keywords.push_back(*keyword);
    }
    return keywords;
}

bool CoreDataModel::isSearchKeywordSaved(const std::string& keyword)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return false;
    auto count = context->count(FetchRequest(keywordTableName).where(Predicate::equal("keyword", keyword)));
    if (!count) {
        AnaEvent::logEvent(Actions::coreDataError);
        return false;
    }
    return *count > 0;
}

void CoreDataModel::removeSearchKeyword(const std::string& keyword)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    removeFirstMatch(*context, FetchRequest(keywordTableName).where(Predicate::equal("keyword", keyword)));
}

// MARK: saved frames

void CoreDataModel::savePhoto(const PhotoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto row = context->insert(photoTableName);
    row->setValue("photoName", item.photoName);
    // The date comes from the item, unlike the other inserts here, which stamp the current time.
    row->setValue("savedDate", item.savedDate);
    saveOrLog(*context, Actions::coreDataAddError);
}

// MARK: downloaded-audio records

void CoreDataModel::addAudioRecordItem(const AudioRecordItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // The insert does not look for an earlier record with the same recordId. The lookups by
    // recordId use the first row found, so a caller that wants one record per id has to make sure
    // of it beforehand.
    auto row = context->insert(audioRecordTableName);
    setOptionalText(*row, "recordId", item.recordId);
    setOptionalText(*row, "recordName", item.recordName);
    setOptionalText(*row, "topicId", item.topicId);
    setOptionalText(*row, "topicName", item.topicName);
    setOptionalText(*row, "fileName", item.fileName);
    setOptionalText(*row, "imageUrl", item.imageUrl);
    row->setValue("recordDate", kit::Date::now());
    saveOrLog(*context, Actions::coreDataRecordAddError);
}

void CoreDataModel::renameAudioRecordItem(const MediaItem& item, const std::string& key)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto rows = fetchOrLog(*context, FetchRequest(audioRecordTableName).where(Predicate::equal("recordId", item.mediaId)),
        Actions::coreDataError);
    if (!rows || rows->empty())
        return;
    auto& row = *rows->front();
    // Only the key "title" changes the name. With another key just the date below moves, which
    // still brings the record to the top of loadAudioRecordItems.
    if (key == "title")
        row.setValue("recordName", item.title);
    row.setValue("recordDate", kit::Date::now());
    saveOrLog(*context, Actions::coreDataUpdateError);
}

void CoreDataModel::removeAudioRecordItem(const std::string& recordId)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    removeFirstMatch(*context, FetchRequest(audioRecordTableName).where(Predicate::equal("recordId", recordId)));
}

RadioItem CoreDataModel::loadAudioRecordItem(const std::string& recordId)
{
    KIT_ASSERT_MAIN_THREAD();
    // The default item is made before the first early return, so a missing context, a failed fetch
    // and an unknown id all give the same result.
    RadioItem item;
    auto context = viewContext();
    if (!context)
        return item;
    auto rows = fetchOrLog(*context, FetchRequest(audioRecordTableName).where(Predicate::equal("recordId", recordId)),
        Actions::coreDataLoadError);
    if (!rows)
        return item;
    KIT_LOG_INFO() << rows->size();
    if (!rows->empty())
        fillRadioItemFromRecordRow(item, *rows->front());
    return item;
}

std::vector<RadioItem> CoreDataModel::loadAudioRecordItems()
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return {};
    // The row type is spelled out because the filler is itself a template and cannot be passed on
    // until one version is chosen. loadAudioRecordItem uses the same filler with a fetched object.
    auto items = readOrLog<RadioItem>(*context, FetchRequest(audioRecordTableName).sortedBy("recordDate", false),
        Actions::coreDataLoadError, fillRadioItemFromRecordRow<kit::StoredRow>);
    if (!items)
        return {};
    KIT_LOG_INFO() << items->size();
    return std::move(*items);
}

// MARK: local playlists and bookmarks

std::vector<PlaylistItem> CoreDataModel::loadPlaylists(std::optional<std::size_t> limit)
{
    KIT_ASSERT_MAIN_THREAD();
    // The last argument leaves the note unread, so these items carry the default note;
    // loadAllPlaylists passes true to get it.
    return loadPlaylistRows("playlist", limit, false);
}

std::vector<PlaylistItem> CoreDataModel::loadAllPlaylists()
{
    KIT_ASSERT_MAIN_THREAD();
    return loadPlaylistRows(std::nullopt, std::nullopt, true);
}

std::vector<PlaylistItem> CoreDataModel::loadPlaylistRows(const std::optional<std::string>& type, std::optional<std::size_t> limit, bool withNote)
{
    auto context = viewContext();
    if (!context)
        return {};
    FetchRequest request(playlistTableName);
    if (type)
        request.where(Predicate::equal("type", *type));
    request.sortedBy("updateTime", false);
    request.fetchLimit = limit;
    auto items = readOrLog<PlaylistItem>(*context, request, Actions::coreDataLoadError,
        [withNote](PlaylistItem& item, const kit::StoredRow& row) { fillPlaylistItemFromRow(item, row, withNote); });
    return items ? std::move(*items) : std::vector<PlaylistItem> {};
}

void CoreDataModel::addPlaylist(const PlaylistItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto row = context->insert(playlistTableName);
    StoreAccess::setPlaylistFields(*row, item);
    // The count starts at 0 and no method of this class changes it afterwards; countPlaylistVideos
    // counts the video rows instead.
    row->setValue("videocount", 0);
    row->setValue("updateTime", kit::Date::now());
    // The type decides where the row appears: loadPlaylists lists only "playlist" rows, while
    // loadAllPlaylists lists the others as well.
    row->setValue("type", item.type);
    if (saveOrLog(*context, Actions::coreDataAddError))
        KIT_LOG_INFO() << "saved!";
}

void CoreDataModel::renamePlaylist(const PlaylistItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto rows = fetchOrLog(*context, FetchRequest(playlistTableName).where(Predicate::equal("key", item.key)), Actions::coreDataError);
    if (!rows || rows->empty())
        return;
    rows->front()->setValue("title", item.title);
    // Renaming also renews the time, so the playlist moves to the top of its list.
    // updatePlaylistIcon leaves the time alone, so adding a video changes the icon but not the
    // order of the playlists.
    rows->front()->setValue("updateTime", kit::Date::now());
    saveOrLog(*context, Actions::coreDataUpdateError);
}

void CoreDataModel::updatePlaylistIcon(const std::string& key, const std::optional<std::string>& icon)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    auto rows = fetchOrLog(*context, FetchRequest(playlistTableName).where(Predicate::equal("key", key)), Actions::coreDataError);
    if (!rows || rows->empty())
        return;
    if (icon)
        rows->front()->setValue("icon", *icon);
    saveOrLog(*context, Actions::coreDataUpdateError);
}

void CoreDataModel::removePlaylist(const std::string& key)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // Only the playlist's row is deleted. Its videos live in another table and stay until
    // removeAllVideosOfPlaylist is called with the same key, and the reload flags are not raised
    // here.
    removeFirstMatch(*context, FetchRequest(playlistTableName).where(Predicate::equal("key", key)));
}
