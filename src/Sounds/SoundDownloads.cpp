#include "Sounds/SoundDownloads.h"

#include "Core/AudioRecordItem.h"
#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "Sounds/NetworkManager.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/Checks.h"
#include "kit/ui/Application.h"

namespace SoundDownloads {

namespace {
// Downloads of the tiles under way; the indicator shows while there is one.
int g_running = 0;

void updateNetworkIndicator()
{
    kit::Application::shared().isNetworkActivityIndicatorVisible = g_running > 0;
}
} // namespace

bool isDownloaded(const std::string& channelID)
{
    return IdMarks::has(channelID);
}

void download(const RadioItem& sound, kit::OnceCallback<void(std::optional<std::string> fileName)> done)
{
    KIT_ASSERT_MAIN_THREAD();
    ++g_running;
    updateNetworkIndicator();
    NetworkManager::shared().downloadSound(sound.channelUrl,
        [done = std::move(done)](bool success, std::string fileName) mutable {
            --g_running;
            updateNetworkIndicator();
            if (success)
                done(std::move(fileName));
            else
                done(std::nullopt);
        });
}

void record(const RadioItem& sound, const std::string& fileName)
{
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

void remove(const RadioItem& sound)
{
    // The download manager names the file after its address, which is
    // seldom "<channelID>.mp3": the stored name goes too, so no orphan stays.
    if (auto stored = IdMarks::text(sound.channelID))
        sharedMediaHelper().removeDocumentFile(*stored, [] { });
    sharedMediaHelper().removeSoundFile(sound.channelID, [] { });
    CoreDataModel::shared().removeAudioRecordItem(sound.channelID);
    IdMarks::remove(sound.channelID);
}

} // namespace SoundDownloads
