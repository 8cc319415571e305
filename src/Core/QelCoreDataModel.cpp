/*
 * Writes media playlists and media items as rows in the view context and turns fetched rows back
 * into shared MediaItem records. Each operation asserts the main thread, takes the context and
 * gives up with an empty result when there is none. Inserts and updates stamp the row with the
 * present time and save at once; for media items that stamp is what the lists sort on and show as
 * the update text. The loaders by type share one private query, while downloaded-audio records
 * come from another table through a mapping of their own.
 */
#include "Core/QelCoreDataModel.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreAccess.h"
#include "kit/base/Checks.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"

#include <algorithm>
#include <limits>

using kit::FetchRequest;
using kit::Predicate;
using StoreAccess::saveOrLog;
using StoreAccess::setOptionalText;
using StoreAccess::viewContext;

namespace {

// The long date with the short time, "Today"/"Yesterday" near today, in the
// device's locale and time zone.
std::string dateText(kit::Date date)
{
    kit::DateFormatter formatter;
    formatter.setDateStyle(kit::DateFormatter::Style::Long);
    formatter.setTimeStyle(kit::DateFormatter::Style::Short);
    formatter.setDoesRelativeDateFormatting(true);
    return formatter.string(date);
}

// The duration column is 16 bits wide: a longer length is stored as the
// longest one that fits rather than wrapping to a wrong (even negative) value.
std::int64_t durationColumnValue(long long seconds)
{
    // For example, 40000 seconds is stored as 32767, where a plain cut to 16 bits would give
    // -25536.
    return std::clamp<long long>(seconds, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

std::int64_t fileSizeColumnValue(std::uint64_t bytes)
{
    // The limit is applied while the value is still unsigned; a larger one would turn negative in
    // the cast, and loadMediaItems treats sizes of 0 or less as absent.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

} // namespace

QelCoreDataModel& QelCoreDataModel::shared()
{
    static QelCoreDataModel instance;
    return instance;
}

void QelCoreDataModel::addPlaylist(const PlaylistItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // The new row is only pending in the context until saveOrLog below writes it.
    auto row = context->insert(mediaPlaylistTableName);
    StoreAccess::setPlaylistFields(*row, item);
    row->setValue("updateTime", kit::Date::now());
    row->setValue("type", item.type);
    if (saveOrLog(*context, AnalyticsActions::coreDataAddError))
        KIT_LOG_INFO() << "saved!";
}

bool QelCoreDataModel::addMediaItem(const MediaItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return false;
    auto row = context->insert(mediaItemEntityTableName);
    row->setValue("mediaId", item.mediaId);
    row->setValue("title", item.title);
    setOptionalText(*row, "playlistId", item.playlistId);
    row->setValue("fileName", item.fileName);
    // A missing duration or size is not written at all. On loading, a column without a value
    // becomes a duration of 0 but an absent file size.
    if (item.duration)
        row->setValue("duration", durationColumnValue(*item.duration));
    // The column gets a constant, not the item's own `priority`, which is an in-memory order;
    // loadMediaItems doesn't read it back.
    row->setValue("priority", 1);
    setOptionalText(*row, "type", item.type);
    if (item.fileSize)
        row->setValue("fileSize", fileSizeColumnValue(*item.fileSize));
    if (item.fileSizeText)
        row->setValue("fileSizeText", *item.fileSizeText);
    row->setValue("updateDate", kit::Date::now());
    return saveOrLog(*context, AnalyticsActions::coreDataRecordAddError);
}

void QelCoreDataModel::updateMediaItem(const MediaItem& item, const std::string& key)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // Ids are not checked for duplicates on insert, so several rows may match. Only the first one
    // returned is changed here, whereas removeMediaItem deletes them all.
    auto rows = context->fetch(FetchRequest(mediaItemEntityTableName).where(Predicate::equal("mediaId", item.mediaId)));
    if (!rows) {
        AnaEvent::logEvent(AnalyticsActions::coreDataError);
        return;
    }
    if (rows->empty())
        return;
    auto& row = *rows->front();
    if (key == "title") {
        row.setValue("title", item.title);
    } else if (key == "note") {
        setOptionalText(row, "note", item.note);
    } else if (key == "filename") {
        row.setValue("fileName", item.fileName);
        // Unlike the note, which is cleared when absent, these values keep what the row already
        // has, so an item without a measured length or size can change its file name and lose
        // neither.
        if (item.duration)
            row.setValue("duration", durationColumnValue(*item.duration));
        if (item.fileSize)
            row.setValue("fileSize", fileSizeColumnValue(*item.fileSize));
        if (item.fileSizeText)
            row.setValue("fileSizeText", *item.fileSizeText);
    }
    row.setValue("updateDate", kit::Date::now());
    saveOrLog(*context, AnalyticsActions::coreDataUpdateError);
}

void QelCoreDataModel::removeMediaItem(const std::string& mediaId)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return;
    // The batch delete works on the store itself rather than on fetched rows, so no save follows
    // and its own result is the one to check.
    auto removed = context->batchDelete(FetchRequest(mediaItemEntityTableName).where(Predicate::equal("mediaId", mediaId)));
    if (!removed)
        AnaEvent::logEvent(AnalyticsActions::coreDataRemoveError);
}

std::vector<std::shared_ptr<MediaItem>> QelCoreDataModel::loadAllMediaItems() { return loadMediaItems(nullptr); }

std::vector<std::shared_ptr<MediaItem>> QelCoreDataModel::loadMediaItemsOfType(const std::string& type)
{
    return loadMediaItems(&type);
}

std::vector<std::shared_ptr<MediaItem>> QelCoreDataModel::loadImportedItems() { return loadMediaItemsOfType("imported"); }

std::vector<std::shared_ptr<MediaItem>> QelCoreDataModel::loadMadeVideoItems() { return loadMediaItemsOfType("makevideo"); }

// A null `type` means no filter. Using a pointer keeps the empty text usable as a type to filter
// by, and the pointer is needed only for the length of the call.
std::vector<std::shared_ptr<MediaItem>> QelCoreDataModel::loadMediaItems(const std::string* type)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return {};
    FetchRequest request(mediaItemEntityTableName);
    if (type)
        request.where(Predicate::equal("type", *type));
    // False asks for descending order, which puts the row changed last at the front.
    request.sortedBy("updateDate", false);
    auto rows = context->fetch(request);
    if (!rows) {
        AnaEvent::logEvent(AnalyticsActions::coreDataLoadError);
        return {};
    }
    KIT_LOG_INFO() << rows->size();
    std::vector<std::shared_ptr<MediaItem>> items;
    items.reserve(rows->size());
    for (const auto& row : *rows) {
        auto item = std::make_shared<MediaItem>();
        item->mediaId = row->text("mediaId").value_or("");
        item->title = row->text("title").value_or("");
        item->fileName = row->text("fileName").value_or("");
        item->playlistId = row->text("playlistId");
        item->imageUrl = row->text("imageUrl");
        item->note = row->text("note");
        item->fileSizeText = row->text("fileSizeText");
        item->type = row->text("type");
        auto updated = row->date("updateDate");
        item->updateTime = updated ? dateText(*updated) : std::string();
        // Zero and negative sizes leave `fileSize` absent. The test also protects the cast: -1
        // would otherwise become a huge unsigned number.
        auto size = row->integer("fileSize").value_or(0);
        if (size > 0)
            item->fileSize = static_cast<std::uint64_t>(size);
        // The duration is set even when the column is empty, so on loaded items 0 can mean
        // "unknown" and testing for a value tells nothing.
        item->duration = row->integer("duration").value_or(0);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::shared_ptr<MediaItem>> QelCoreDataModel::loadRecordItems()
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = viewContext();
    if (!context)
        return {};
    auto rows = context->fetch(FetchRequest(RadioFavouriteModel::audioRecordItem).sortedBy("recordDate", false));
    if (!rows) {
        AnaEvent::logEvent(AnalyticsActions::coreDataLoadError);
        return {};
    }
    KIT_LOG_INFO() << rows->size();
    std::vector<std::shared_ptr<MediaItem>> items;
    items.reserve(rows->size());
    for (const auto& row : *rows) {
        auto item = std::make_shared<MediaItem>();
        item->mediaId = row->text("recordId").value_or("");
        item->title = row->text("recordName").value_or("");
        item->fileName = row->text("fileName").value_or("");
        // In this table the columns "topicId" and "topicName" are read as the ready-made duration
        // and size texts, despite their names. The numeric `duration` and `fileSize` stay absent
        // on these items, so a list has to show the texts.
        item->durationText = row->text("topicId");
        item->fileSizeText = row->text("topicName");
        // Without a record date the update text stays absent, while loadMediaItems gives an empty
        // text in the same case.
        if (auto recorded = row->date("recordDate"))
            item->updateTime = dateText(*recorded);
        item->type = "download";
        item->priority = 1;
        items.push_back(std::move(item));
    }
    return items;
}
