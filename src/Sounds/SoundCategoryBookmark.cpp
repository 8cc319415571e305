/*
 * Keeps a bookmark as two entries under one key, a playlist record in the local store and a mark,
 * which add and remove change together while isBookmarked reads the mark alone.
 */
#include "Sounds/SoundCategoryBookmark.h"

#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "Core/StoreContainer.h"
#include "kit/base/Checks.h"

namespace SoundCategoryBookmark {

namespace {

// The default bookmark picture.
constexpr const char* bookmarkPicture = "https://storage.kickmora.example/sounds/bookmark-default.png";

} // namespace

PlaylistItem record(const PlaylistItem& item)
{
    PlaylistItem record;
    record.key = item.key;
    record.title = item.title;
    record.type = "sound";
    // The source tag moves to the note because the icon field is taken by the picture below: icon
    // "firebase" and type "animals" become note "firebase" and subnote "animals".
    record.note = item.icon;
    record.subnote = item.type;
    record.icon = bookmarkPicture;
    return record;
}

bool isBookmarked(const std::string& key) { return IdMarks::has(key); }

bool add(const PlaylistItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    // Checked before anything is stored, as the mark would otherwise overwrite the setting under
    // that key.
    if (IdMarks::isAppSettingsKey(item.key))
        return false;
    CoreDataModel::shared().addPlaylist(record(item));
    ReloadFlags::shared().isShouldReloadLocaPlaylist = true;
    IdMarks::setText(item.key, "1");
    return true;
}

void remove(const std::string& key)
{
    KIT_ASSERT_MAIN_THREAD();
    CoreDataModel::shared().removePlaylist(key);
    IdMarks::remove(key);
}

} // namespace SoundCategoryBookmark
