// A run killed (SIGKILL) while it records loses at most the last second of
// its take: the next start lists the take in the audio files list, playable,
// over several kill rounds in one app home.
#include "ScreenTestSupport.h"

#include "Recording/RecordListVC.h"
#include "Recording/RecordViewController.h"
#include "Recording/TakeRecovery.h"
#include "Core/MediaPlaylistKey.h"
#include "kit/base/ScratchFolder.h"
#include "kit/playback/AudioRecorder.h"
#include "kit/testing/ChildProcess.h"

#include "../kit_media/MediaFixtures.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

class TakeRecoveryTest : public RecordingScreenTest {
protected:
    // Runs the recording child for `seconds`, kills it once it says what it
    // recorded, and gives that (or a negative number when it said nothing).
    // The child records its whole take before it speaks, which for the
    // longest take is more than a minute under the sanitizers on a busy
    // machine, so its line is waited for with the hang guard's time.
    double recordAndKill(double seconds)
    {
        kit::testing::ChildProcess child(TAKE_CHILD_PROGRAM, {home.string(), std::to_string(seconds)});
        const auto said = child.readLine();
        EXPECT_TRUE(child.kill()) << "the child was still recording";
        return said ? std::stod(*said) : -1;
    }
};

double rmsOfTake(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

} // namespace

TEST_F(TakeRecoveryTest, ATakeOfAKilledRunIsListedPlayableAtTheNextStart)
{
    // The last is longer than a stream is read for when it is opened.
    const double lengths[] = {1.45, 3.0, 4.75, 6.3, 9.1, 330.0};
    size_t listed = 0;
    for (double length : lengths) {
        SCOPED_TRACE(length);
        const double recorded = recordAndKill(length);
        ASSERT_NEAR(recorded, length, 0.11) << "the child recorded";
        ASSERT_EQ(kit::AudioRecorder::interruptedTakes().size(), 1u);

        auto recovered = TakeRecovery::recoverInterruptedTakes();
        ASSERT_EQ(recovered.size(), 1u);
        const MediaItem& item = *recovered[0];
        EXPECT_TRUE(kit::AudioRecorder::interruptedTakes().empty());
        EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
        EXPECT_EQ(item.type, "record");

        int rate = 0;
        const auto samples = kit::testing::decodeAll((kit::AppPaths::documents() / item.fileName).string(), &rate);
        ASSERT_EQ(rate, 44100);
        const double seconds = static_cast<double>(samples.size()) / rate;
        std::cout << "kill -9 round: recorded " << recorded << " s, recovered " << seconds << " s" << std::endl;
        EXPECT_GE(seconds, recorded - 1.0);
        EXPECT_LE(seconds, recorded + 0.001);
        EXPECT_NEAR(rmsOfTake(samples, 0, samples.size()), 0.5 / std::sqrt(2.0), 0.01) << "the tone throughout";
        // No counted seconds survive a killed run: the length is the file's
        // whole seconds, as its player shows it (not a second fewer).
        EXPECT_EQ(item.duration, static_cast<long long>(std::trunc(seconds)));

        // The audio files list shows it.
        ++listed;
        auto list = RecordListVC::instantiate();
        pushOnStack(list);
        ASSERT_EQ(list->recordItems().size(), listed);
        EXPECT_TRUE(std::any_of(list->recordItems().begin(), list->recordItems().end(),
            [&](const MediaItem& row) { return row.mediaId == item.mediaId && row.fileName == item.fileName; }));
    }
}

// A recovered take the store refuses stays a take, recovered at a later launch.
TEST_F(TakeRecoveryTest, ATakeTheStoreRefusesIsRecoveredLater)
{
    const double recorded = recordAndKill(2.5);
    ASSERT_GT(recorded, 2.0);
    ASSERT_EQ(kit::AudioRecorder::interruptedTakes().size(), 1u);
    PlaylistItem playlist;
    playlist.title = "Voice Records";
    mediaPlaylistKey(RecordViewController::playlistDefaultsKey, playlist); // the next save is the record's
    StoreContainer::shared().viewContext()->failNextSave();

    EXPECT_TRUE(TakeRecovery::recoverInterruptedTakes().empty());
    EXPECT_TRUE(QelCoreDataModel::shared().loadMediaItemsOfType("record").empty());
    std::vector<std::filesystem::path> kept, documents;
    for (const auto& entry : std::filesystem::directory_iterator(kit::ScratchFolder::kept()))
        kept.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(kit::AppPaths::documents()))
        documents.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the take is kept";
    EXPECT_TRUE(documents.empty()) << "no file without its record";

    // The next launch: this run is gone by then.
    const auto gone = kit::ScratchFolder::current().parent_path() / "run-ended" / "kept";
    std::filesystem::create_directories(gone);
    std::filesystem::rename(kept[0], gone / kept[0].filename());
    const auto recovered = TakeRecovery::recoverInterruptedTakes();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(QelCoreDataModel::shared().loadMediaItemsOfType("record").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(kit::ScratchFolder::kept()));
}
