/*
 * Keeps a sound's file, its record in CoreDataModel and its stored name in IdMarks in step, with
 * the channelID as key to both stores. A finished download goes through record, which writes both;
 * isDownloaded then asks IdMarks alone. Removal deletes the file first and clears the stores only
 * once it is gone.
 */
#include "Audio/AudioDownloads.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/Queue.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/ui/Screen.h"

#include <filesystem>

namespace AudioDownloads {

bool isDownloaded(const std::string& channelID)
{
    KIT_ASSERT_MAIN_THREAD();
    return IdMarks::has(channelID);
}

void record(const RadioItem& sound, const std::string& fileName)
{
    KIT_ASSERT_MAIN_THREAD();
    AudioRecordItem item;
    item.fileName = fileName;
    item.imageUrl = sound.channelUrl;
    item.recordId = sound.channelID;
    item.topicId = sound.type + ", " + sound.frequency;
    item.recordName = sound.channelName;
    item.topicName = sound.channelContent;
    CoreDataModel::shared().addAudioRecordItem(item);
    IdMarks::setText(sound.channelID, fileName);
}

bool remove(const RadioItem& sound)
{
    KIT_ASSERT_MAIN_THREAD();
    // With no stored name there is no file to delete: the record and the mark are still cleared
    // and the result is true.
    if (auto stored = IdMarks::text(sound.channelID)) {
        bool removed = false;
        if (auto path = kit::AppPaths::documentPath(*stored)) {
            std::error_code error;
            std::filesystem::remove(*path, error);
            // A file that was already missing gives no error and counts as removed; a name without
            // a document path leaves the flag false.
            removed = !error && !std::filesystem::exists(*path, error);
        }
        if (!removed)
            return false;
    }
    CoreDataModel::shared().removeAudioRecordItem(sound.channelID);
    IdMarks::remove(sound.channelID);
    return true;
}

void saveWaveformPicture(const RadioItem& sound, const std::string& fileName)
{
    // The leading :: below reaches the global function; without it the name would find this one.
    if (auto path = kit::AppPaths::documentPath(fileName))
        ::saveWaveformPicture(*path, sound.channelID);
}

} // namespace AudioDownloads
