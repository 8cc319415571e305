// The record screen as a finger uses it: takes recorded and stopped with
// taps (a tone for a microphone, the window's own permission alert), the
// save dialog answered, and what the user is then shown: the first take's
// seconds, the size of the take in hand, and a take that could not be
// finished said so and kept.
#include "ScreenTestSupport.h"

#include "Recording/RecordViewController.h"
#include "Recording/TakeRecovery.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/ScratchFolder.h"
#include "kit/host/PermissionAlert.h"
#include "kit/media/AudioFile.h"
#include "kit/playback/AudioCaptureSource.h"
#include "kit/playback/AudioRecorder.h"
#include "kit/playback/AudioSession.h"
#include "kit/testing/FileSizeLimit.h"
#include "kit/testing/ui/ScreenDriver.h"

#include <filesystem>

namespace {

class RecordScreenTakeTest : public RecordingScreenTest {
protected:
    void SetUp() override
    {
        RecordingScreenTest::SetUp();
        kit::AudioCaptureSource::setDefaultFactory([] { return kit::AudioCaptureSource::makeTone(440, 0.5); });
        kit::AudioSession::resetShared();
        kit::PermissionAlert::install();
        screen = RecordViewController::instantiate();
        pushOnStack(screen);
    }
    void TearDown() override
    {
        kit::PermissionAlert::uninstall();
        kit::AudioSession::resetShared();
        kit::AudioCaptureSource::setDefaultFactory(nullptr);
        RecordingScreenTest::TearDown();
    }
    std::shared_ptr<VoiceRecordView> panel() const { return screen->recordView(); }
    // The microphone was allowed on an earlier run.
    void allowed()
    {
        kit::AudioSession::shared().setRecordPermission(kit::AudioSession::RecordPermission::Granted);
        kit::UserDefaults::standard().setBool(Recording::microphoneKey, true);
    }
    // A tap on the record button, the take's seconds after its second of
    // preparing, and a tap on the stop button over it.
    void recordTake(double seconds)
    {
        ASSERT_TRUE(kit::testing::tap(*panel()->btnRecord()));
        runFor(VoiceRecordView::prepareSeconds + seconds);
        ASSERT_EQ(panel()->currentRecordStatus(), RecordStatus::recording);
        auto stop = panel()->progressView()->stopButton();
        ASSERT_TRUE(stop);
        ASSERT_TRUE(kit::testing::tap(*stop));
        runFor(0.5);
    }
    double secondsIn(const std::filesystem::path& file)
    {
        auto read = kit::AudioFile::openForReading(file.string());
        return read ? static_cast<double>(read->length()) / read->fileFormat().sampleRate : -1;
    }

    std::shared_ptr<RecordViewController> screen;
};

} // namespace

// The first take ever: the record button brings the microphone alert; once
// it is allowed the take starts by itself, and the seconds that pass until
// the stop are in the take.
TEST_F(RecordScreenTakeTest, TheFirstTakeAfterTheMicrophoneAlertHoldsItsSeconds)
{
    ASSERT_TRUE(kit::testing::tap(*panel()->btnRecord()));
    runFor(0.5);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert) << "the microphone alert";
    EXPECT_EQ(alert->alertTitle(), "Microphone");
    ASSERT_TRUE(kit::testing::answerAlert("OK"));
    // As the alert goes (its fade) the take begins: no time on the clock is
    // lost to the answer's way back. It records after its second of preparing.
    double waited = 0;
    for (; waited < 0.5 && panel()->currentRecordStatus() != RecordStatus::processingRecording; waited += 0.05)
        runFor(0.05);
    ASSERT_EQ(panel()->currentRecordStatus(), RecordStatus::processingRecording) << "after " << waited << " s";
    EXPECT_EQ(panel()->lblStatus()->text(), "Prepare to record...");
    runFor(VoiceRecordView::prepareSeconds + 0.1);
    EXPECT_EQ(panel()->currentRecordStatus(), RecordStatus::recording);
    EXPECT_EQ(panel()->lblStatus()->text(), "Recording");
    runFor(4.0);
    auto stop = panel()->progressView()->stopButton();
    ASSERT_TRUE(stop);
    ASSERT_TRUE(kit::testing::tap(*stop));
    runFor(0.5);
    ASSERT_TRUE(screen->recordingAudioURL());
    EXPECT_NEAR(secondsIn(*screen->recordingAudioURL()), 4.1, 0.15) << "the seconds recorded are in the take";
}

// Save removes the take's scratch file: the play button beside the waveform
// plays the saved copy, to its end.
TEST_F(RecordScreenTakeTest, AfterSaveThePlayButtonPlaysTheSavedCopy)
{
    allowed();
    recordTake(3.0);
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    ASSERT_TRUE(screen->currentMediaItem());
    const auto copy = kit::AppPaths::documents() / screen->currentMediaItem()->fileName;
    EXPECT_FALSE(exists("recording.m4a")) << "the scratch take is gone";

    auto play = panel()->btnPlayAudio();
    const std::string playGlyph = play->title(kit::ControlState::Normal).value_or("");
    ASSERT_TRUE(kit::testing::tap(*play));
    runFor(0.5);
    EXPECT_EQ(panel()->recording()->state(), Recording::State::playing);
    EXPECT_NE(play->title(kit::ControlState::Normal).value_or(""), playGlyph) << "pause shows while it plays";
    EXPECT_EQ(panel()->takeFile(), copy);
    // It plays to the copy's end, and the play button comes back.
    runFor(secondsIn(copy) + 0.5);
    EXPECT_EQ(play->title(kit::ControlState::Normal).value_or(""), playGlyph);
    ASSERT_TRUE(panel()->waveFromPlayerView);
    EXPECT_EQ(panel()->waveFromPlayerView->url(), copy.string()) << "the waveform plays the copy too";
}

// After Cancel the size under the panel is the size of the take the user
// has in hand, not that of the take saved before it.
TEST_F(RecordScreenTakeTest, AfterACancelledSaveTheSizeIsThisTakes)
{
    allowed();
    recordTake(2.0);
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    ASSERT_TRUE(screen->currentMediaItem());
    const std::string firstSize = screen->lblFileSize()->text();
    EXPECT_EQ(firstSize, *screen->currentMediaItem()->fileSizeText);

    recordTake(6.0);
    const auto take = kit::AppPaths::documents() / "recording.m4a";
    const std::string takeSize = MediaHelper::fileSizeText(std::filesystem::file_size(take));
    ASSERT_NE(takeSize, firstSize) << "takes of different lengths";
    ASSERT_TRUE(kit::testing::answerAlert("Cancel"));
    runFor(0.5);
    EXPECT_FALSE(screen->lblFileSize()->isHidden());
    EXPECT_EQ(screen->lblFileSize()->text(), takeSize);
}

// A take that cannot be made into its file (the disk fills as it stops) is
// no take to save: the screen says so, and the take is kept, so that the
// next launch recovers it.
TEST_F(RecordScreenTakeTest, ATakeThatCannotBeFinishedSaysSoAndIsKept)
{
    allowed();
    ASSERT_TRUE(kit::testing::tap(*panel()->btnRecord()));
    runFor(VoiceRecordView::prepareSeconds + 20.0);
    auto stop = panel()->progressView()->stopButton();
    ASSERT_TRUE(stop);
    {
        kit::testing::FileSizeLimit fullDisk(100'000);
        ASSERT_TRUE(kit::testing::tap(*stop));
    }
    runFor(0.5);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert) << "the user is told";
    EXPECT_EQ(alert->alertTitle(), "Recording Error");
    EXPECT_NE(alert->message().find("could not be saved"), std::string::npos) << alert->message();
    EXPECT_FALSE(screen->recordingAudioURL()) << "no take to save";
    ASSERT_TRUE(kit::testing::answerAlert("OK"));
    runFor(0.5);
    EXPECT_FALSE(kit::testing::presentedAlert()) << "no save dialog follows";

    // The take is kept, also past the next take of this run, and the next
    // launch (this run's kept files as a run that is gone leaves them)
    // recovers it, whole but for its last fragments, as a voice record.
    recordTake(2.0);
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(kit::ScratchFolder::kept()))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the unfinished take, and no other";
    const auto goneRun = kit::ScratchFolder::current().parent_path() / "run-ended" / "kept";
    std::filesystem::create_directories(goneRun);
    std::filesystem::rename(kept[0], goneRun / kept[0].filename());
    auto recovered = TakeRecovery::recoverInterruptedTakes();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_NEAR(secondsIn(kit::AppPaths::documents() / recovered[0]->fileName), 20.0, 1.0);
}
