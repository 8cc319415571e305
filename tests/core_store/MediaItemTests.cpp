// Media playlists and media items, and downloads listed as media items.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/QelCoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "kit/base/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// Checks media items kept through QelCoreDataModel and the playlist key that each owner of media
// gets from mediaPlaylistKey. Items are added, changed by a key that names what to write, and read
// back through the typed and untyped loads, which list the newest first. Audio records written
// through CoreDataModel are read here as well, so both models work on one store. Adding never
// replaces a row with the same id, which is why tests use a fresh id where they expect one row.
class MediaItemTest : public StoreTest {
protected:
    QelCoreDataModel& model = QelCoreDataModel::shared();

    // Duration, sizes, note and playlist stay unset, so a test that sets one of them shows exactly
    // what that field does.
    static MediaItem media(std::string id, std::string type = "record")
    {
        MediaItem item;
        item.mediaId = id;
        item.title = "Title " + id;
        item.fileName = id + ".m4a";
        item.type = std::move(type);
        return item;
    }

    // Gives the first match in the load's order, so the newest row if an id was added twice, and
    // null if there is none. The returned shared pointer keeps the item alive after the loaded
    // list is gone.
    std::shared_ptr<MediaItem> only(const std::string& id)
    {
        for (const auto& item : model.loadAllMediaItems()) {
            if (item->mediaId == id)
                return item;
        }
        return nullptr;
    }
};

TEST_F(MediaItemTest, AnOwnersPlaylistIsMadeOnItsFirstSaveOnly)
{
    PlaylistItem playlist;
    playlist.title = "Voice Records";
    auto first = mediaPlaylistKey("RECORD_PLAYLIST_ID", playlist);
    // The second call finds the key that the first one put in the user defaults under the owner's
    // name, so it returns that key and adds no row.
    auto second = mediaPlaylistKey("RECORD_PLAYLIST_ID", playlist);

    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("RECORD_PLAYLIST_ID"), first);
    auto rows = context().fetch(kit::FetchRequest(RadioFavouriteModel::mediaPlaylistEntity));
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->at(0)->text("key"), first);
    EXPECT_EQ(rows->at(0)->text("title"), "Voice Records");
    // The playlist above sets only a title, so this type is a default.
    EXPECT_EQ(rows->at(0)->text("type"), "playlist");
    EXPECT_EQ(rows->at(0)->text("note"), std::nullopt);

    playlist.title = "Make Video";
    playlist.type = "makevideo";
    EXPECT_NE(mediaPlaylistKey("makevideo", playlist), first) << "each owner has its own playlist";
    EXPECT_EQ(rowCount(RadioFavouriteModel::mediaPlaylistEntity), 2u);
}

TEST_F(MediaItemTest, StoredFieldsAndTheirDefaultsOnLoad)
{
    auto bare = media("bare");
    // Adding an item drops its note and imageUrl, and a priority of 9 comes back as 1. A note gets
    // into the row through updateMediaItem with the "note" key.
    bare.note = "not stored";
    bare.imageUrl = "not stored";
    bare.priority = 9;
    bare.fileSize = 0;
    model.addMediaItem(bare);

    auto full = media("full");
    full.playlistId = "abcde";
    full.duration = 95;
    full.fileSize = 123456;
    full.fileSizeText = "120 KB";
    model.addMediaItem(full);

    auto loadedBare = only("bare");
    ASSERT_TRUE(loadedBare);
    // An unset duration reads as 0, whereas an unset playlist stays absent, so after a load 0
    // can't be told from a duration that was never given.
    EXPECT_EQ(loadedBare->duration, 0);
    EXPECT_EQ(loadedBare->fileSize, std::nullopt) << "a size of 0 reads as none";
    EXPECT_EQ(loadedBare->note, std::nullopt);
    EXPECT_EQ(loadedBare->imageUrl, std::nullopt);
    EXPECT_EQ(loadedBare->priority, 1);
    EXPECT_EQ(loadedBare->playlistId, std::nullopt);

    auto loadedFull = only("full");
    ASSERT_TRUE(loadedFull);
    EXPECT_EQ(loadedFull->title, "Title full");
    EXPECT_EQ(loadedFull->fileName, "full.m4a");
    EXPECT_EQ(loadedFull->playlistId, "abcde");
    EXPECT_EQ(loadedFull->type, "record");
    EXPECT_EQ(loadedFull->duration, 95);
    EXPECT_EQ(loadedFull->fileSize, 123456u);
    EXPECT_EQ(loadedFull->fileSizeText, "120 KB");
    ASSERT_TRUE(loadedFull->updateTime);
    // The date text is relative to the current day, and only the day word is looked for, because
    // the rest depends on when the test runs.
    EXPECT_NE(loadedFull->updateTime->find("Today"), std::string::npos) << *loadedFull->updateTime;
}

TEST_F(MediaItemTest, ADurationBeyondTheColumnIsClampedNotWrapped)
{
    // 32767 is the largest signed 16-bit value. Wrapped into 16 bits, 40000 would read as -25536
    // and 70000 as 4464; both must stop at 32767 instead. The negative value passes through
    // unchanged.
    const std::vector<std::pair<long long, long long>> cases = { { 32767, 32767 }, { 40000, 32767 }, { 70000, 32767 }, { -5, -5 } };
    for (const auto& [stored, expected] : cases) {
        // Every case needs its own id, since add makes a new row each time and only() would
        // otherwise have several to choose from.
        auto item = media("d" + std::to_string(stored));
        item.duration = stored;
        model.addMediaItem(item);
        auto loaded = only(item.mediaId);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->duration, expected) << stored;
    }
}

TEST_F(MediaItemTest, UpdateChangesWhatItsKeyNamesAndMovesTheItemToTheTop)
{
    auto original = media("m");
    original.duration = 60;
    original.fileSize = 1000;
    original.fileSizeText = "1 KB";
    model.addMediaItem(original);

    // The key is passed to the update, change edits the item that is sent, and check looks at the
    // item as loaded afterwards.
    struct Case {
        std::string key;
        std::function<void(MediaItem&)> change;
        std::function<void(const MediaItem&)> check;
    };
    // The cases share one stored row and run in order, each expecting what the earlier ones left:
    // "Renamed" from the first is still checked in the last. Changing the order would break them.
    // Most also alter a field their key doesn't name, to show that it is ignored.
    const std::vector<Case> cases = {
        { "title", [](MediaItem& item) { item.title = "Renamed"; item.fileName = "ignored.m4a"; },
            [](const MediaItem& loaded) {
                EXPECT_EQ(loaded.title, "Renamed");
                EXPECT_EQ(loaded.fileName, "m.m4a");
            } },
        { "note", [](MediaItem& item) { item.note = "a note"; item.title = "ignored"; },
            [](const MediaItem& loaded) {
                EXPECT_EQ(loaded.note, "a note");
                EXPECT_EQ(loaded.title, "Renamed");
            } },
        { "note", [](MediaItem& item) { item.note = std::nullopt; },
            [](const MediaItem& loaded) { EXPECT_EQ(loaded.note, std::nullopt) << "no note clears it"; } },
        { "filename", [](MediaItem& item) { item.fileName = "trimmed.m4a"; item.duration = std::nullopt; item.fileSize = 500; },
            [](const MediaItem& loaded) {
                EXPECT_EQ(loaded.fileName, "trimmed.m4a");
                EXPECT_EQ(loaded.duration, 60) << "an unset duration keeps the stored one";
                EXPECT_EQ(loaded.fileSize, 500u);
                // The item sent carries "1 KB" too, so the size text stays the same although the
                // size drops from 1000 to 500.
                EXPECT_EQ(loaded.fileSizeText, "1 KB");
            } },
        { "something", [](MediaItem& item) { item.title = "ignored"; item.fileName = "ignored"; },
            [](const MediaItem& loaded) {
                // A key the update doesn't know writes none of these fields, yet the item still
                // moves to the front like after any other update.
                EXPECT_EQ(loaded.title, "Renamed");
                EXPECT_EQ(loaded.fileName, "trimmed.m4a");
            } },
    };
    for (const auto& test : cases) {
        tick();
        // A newer item goes in before every update, so "m" can be first only if this round's
        // update gave it a new date. The ticks on both sides keep the three times apart.
        model.addMediaItem(media("newer"));
        tick();
        // Starts from the original and repeats the values that the cases store, so what change
        // sets is the difference that matters in each round.
        auto item = original;
        item.title = "Renamed";
        item.note = "a note";
        item.fileName = "trimmed.m4a";
        test.change(item);
        model.updateMediaItem(item, test.key);
        auto all = model.loadAllMediaItems();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front()->mediaId, "m") << test.key;
        test.check(*all.front());
    }

    auto unknown = media("nobody");
    model.updateMediaItem(unknown, "title");
    // Updating an id that isn't stored must not create it.
    EXPECT_EQ(only("nobody"), nullptr);
    EXPECT_TRUE(actions().empty());
}

TEST_F(MediaItemTest, LoadsByTypeNewestFirstAndRemovalTakesEveryRowOfTheId)
{
    model.addMediaItem(media("r1", "record"));
    tick();
    model.addMediaItem(media("i1", "imported"));
    tick();
    model.addMediaItem(media("v1", "makevideo"));
    tick();
    // The same id a second time adds a second row, and the lists below show both.
    model.addMediaItem(media("i1", "imported"));

    // Reduces a list to its ids, so one comparison covers order, duplicates and missing items.
    auto idsOf = [](const std::vector<std::shared_ptr<MediaItem>>& items) {
        std::vector<std::string> ids;
        for (const auto& item : items)
            ids.push_back(item->mediaId);
        return ids;
    };
    EXPECT_EQ(idsOf(model.loadImportedItems()), (std::vector<std::string> { "i1", "i1" }));
    EXPECT_EQ(idsOf(model.loadMadeVideoItems()), (std::vector<std::string> { "v1" }));
    EXPECT_EQ(idsOf(model.loadMediaItemsOfType("record")), (std::vector<std::string> { "r1" }));
    EXPECT_EQ(idsOf(model.loadAllMediaItems()), (std::vector<std::string> { "i1", "v1", "i1", "r1" }));

    // Both "i1" rows go in one call, unlike removeAudioRecordItem, which takes one row at a time.
    // Removing an unknown id changes nothing.
    model.removeMediaItem("i1");
    model.removeMediaItem("missing");
    EXPECT_EQ(idsOf(model.loadAllMediaItems()), (std::vector<std::string> { "v1", "r1" }));
    EXPECT_TRUE(actions().empty());
}

TEST_F(MediaItemTest, DownloadsAreListedAsMediaItems)
{
    AudioRecordItem record;
    record.recordId = "audio-v1";
    record.recordName = "A video's audio";
    record.topicId = "3:10";
    record.topicName = "2 MB";
    record.fileName = "v1.m4a";
    record.imageUrl = "https://img.example/v1.jpg";
    CoreDataModel::shared().addAudioRecordItem(record);
    // Inserted straight into the context with nothing but an id, because a record added through
    // the model gets a date.
    auto undated = context().insert(RadioFavouriteModel::audioRecordItem);
    undated->setValue("recordId", "old");
    ASSERT_FALSE(context().save());
    auto undatedMedia = context().insert(RadioFavouriteModel::mediaItemEntity);
    undatedMedia->setValue("mediaId", "undated");
    ASSERT_FALSE(context().save());

    auto items = model.loadRecordItems();
    // Only the two audio records are listed; the row put into the media item entity just above
    // isn't among them.
    ASSERT_EQ(items.size(), 2u);
    const auto& item = *items[0];
    EXPECT_EQ(item.mediaId, "audio-v1");
    EXPECT_EQ(item.title, "A video's audio");
    EXPECT_EQ(item.fileName, "v1.m4a");
    // The record keeps its duration and size as texts in topicId and topicName, so they land in
    // the text fields, not in the numeric duration and fileSize.
    EXPECT_EQ(item.durationText, "3:10");
    EXPECT_EQ(item.fileSizeText, "2 MB");
    EXPECT_EQ(item.type, "download");
    // The record has an image url, but the listing leaves it out.
    EXPECT_EQ(item.imageUrl, std::nullopt);
    EXPECT_TRUE(item.updateTime);
    // The undated record sorts behind the dated one.
    EXPECT_EQ(items[1]->mediaId, "old");
    EXPECT_EQ(items[1]->updateTime, std::nullopt) << "a record without a date has no date text";
    EXPECT_EQ(items[1]->title, "");
    EXPECT_EQ(only("undated")->updateTime, "") << "a media item without a date has an empty one";
}

} // namespace
