// A sound from outside data whose id is one of the app's own settings keys:
// downloading it records the file but never writes, reads or removes that
// setting, through the sound boards or the audio players.
#include "Audio/AudioDownloads.h"
#include "Core/CoreDataModel.h"
#include "Sounds/SoundDownloads.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using OwnSettingsKeysTest = kit::testing::AppTest;

RadioItem ownKeySound(const std::string& id)
{
    RadioItem sound;
    sound.channelID = id;
    sound.channelName = "Goal";
    sound.channelUrl = "http://127.0.0.1:1/media/sound.mp3";
    return sound;
}

TEST_F(OwnSettingsKeysTest, ADownloadedSoundNeverTouchesTheSettingItsIdNames)
{
    auto& defaults = kit::UserDefaults::standard();
    const kit::Json records = kit::Json::array({ kit::Json { { "url", "http://x/a.mp3" }, { "file", "a.mp3" } } });
    for (const std::string id : { "NetworkManagerDownloads", "AudioPlaybackRepeatTypeKey", "kHasRatedApp" }) {
        SCOPED_TRACE(id);
        defaults.setObject(id, records);
        std::ofstream(kit::AppPaths::documents() / "goal.mp3") << "mp3";

        SoundDownloads::record(ownKeySound(id), "goal.mp3");
        EXPECT_EQ(defaults.object(id), records);
        EXPECT_FALSE(SoundDownloads::isDownloaded(id));
        SoundDownloads::remove(ownKeySound(id));
        EXPECT_EQ(defaults.object(id), records);

        AudioDownloads::record(ownKeySound(id), "goal.mp3");
        EXPECT_EQ(defaults.object(id), records);
        EXPECT_FALSE(AudioDownloads::isDownloaded(id));
        EXPECT_TRUE(AudioDownloads::remove(ownKeySound(id)));
        EXPECT_EQ(defaults.object(id), records);
    }
    // An ordinary id keeps its mark as before.
    SoundDownloads::record(ownKeySound("s01"), "goal.mp3");
    EXPECT_TRUE(SoundDownloads::isDownloaded("s01"));
    EXPECT_EQ(defaults.stringForKey("s01"), "goal.mp3");
}

} // namespace
