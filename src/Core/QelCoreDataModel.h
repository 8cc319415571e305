// QelCoreDataModel: the access object for media playlists and media items.
//
// Every operation runs at once on the app delegate's view context and saves
// at once. A failed fetch or save is logged as an analytics action
// ("coredata-add-error", "coredata-record-add-error", "coredata-error",
// "coredata-update-error", "coredata-remove-error", "coredata-load-error")
// and the operation gives its empty result; addMediaItem also answers
// whether it stored, for callers that must say so. A failed save leaves
// nothing behind: the context is rolled back, so no later save writes it.
//
// It also lists the downloaded-audio records as media items of type
// "download", so one list can show downloads beside recordings. Media
// playlists are written but never read back; lists are built from media
// items alone. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/PlaylistItem.h"

#include <memory>
#include <string>
#include <vector>

class QelCoreDataModel {
public:
    static QelCoreDataModel& shared();

    const std::string mediaPlaylistTableName = "MediaPlaylistEntity";
    const std::string mediaItemEntityTableName = "MediaItemEntity";

    // Stores a media playlist: title, key, type, the note, icon and subnote
    // the item has, and the time now.
    void addPlaylist(const PlaylistItem& item);
    // Stores a new row for the item (no duplicate check): id, title,
    // playlist key, file name, duration (clamped to the column's range),
    // type, file size and its text. Notes and pictures are not stored.
    // False when it could not be stored (also logged as above).
    bool addMediaItem(const MediaItem& item);
    // Changes the first row with the item's id by `key`: "title" the title,
    // "note" the note (cleared when the item has none), "filename" the file
    // name and the duration and sizes the item has. Any key moves the row to
    // the top of the date order. No row: nothing happens.
    void updateMediaItem(const MediaItem& item, const std::string& key);
    // Deletes every row with that id from the store at once.
    void removeMediaItem(const std::string& mediaId);

    // Newest first.
    std::vector<std::shared_ptr<MediaItem>> loadAllMediaItems();
    std::vector<std::shared_ptr<MediaItem>> loadMediaItemsOfType(const std::string& type);
    std::vector<std::shared_ptr<MediaItem>> loadImportedItems();
    std::vector<std::shared_ptr<MediaItem>> loadMadeVideoItems();
    // The downloaded-audio records as media items of type "download", newest first.
    std::vector<std::shared_ptr<MediaItem>> loadRecordItems();

private:
    std::vector<std::shared_ptr<MediaItem>> loadMediaItems(const std::string* type);
};
