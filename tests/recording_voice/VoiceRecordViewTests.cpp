// The record panel: the state table, the first press waiting for the
// permission (asked once), a take under one second dropped, the one-hour
// cut, the waveform's delay, and a recorder that fails to start.
#include "Recording/VoiceRecordView.h"
#include "RecordingTestSupport.h"

#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/AudioFile.h"
#include "kit/testing/ui/ScreenDriver.h"

#include <algorithm>
#include <cmath>

namespace {

// Drives the record panel through whole takes by moving the clock: a press prepares for a second,
// then records, and a second press ends the take and reports its file and length to the delegate.
// The fixture builds on the recorder fixture, whose tone, prompt and log the tests steer, and adds
// the panel to its window. Tests that are not about permission call allowed() first, so that a
// press goes straight to preparing. Where sound or length matters, the reported file is opened and
// read back.
class Takes : public VoiceRecordViewDelegate {
public:
    void didSelectedRecordAction(bool isRecording) override { starts.push_back(isRecording); }
    void didFinishVoiceRecord(const std::filesystem::path& url, int64_t duration) override { finished.emplace_back(url, duration); }
    std::vector<bool> starts;
    std::vector<std::pair<std::filesystem::path, int64_t>> finished;
};

// A microphone that cannot be opened.
class BrokenSource : public kit::AudioCaptureSource {
public:
    // The false return marks the failure; the details are written only when the caller passed
    // somewhere to put them.
    bool start(int, int, kit::MediaError* error) override
    {
        if (error)
            *error = {kit::MediaError::Code::CannotOpen, "no microphone"};
        return false;
    }
    void stop() override { }
    bool read(int, std::vector<float>&) override { return false; }
};

class VoiceRecordViewTest : public RecordingTest {
protected:
    void SetUp() override
    {
        // The base comes first because it shows the controller whose view the panel is added to.
        RecordingTest::SetUp();
        panel = std::make_shared<VoiceRecordView>();
        panel->delegate = takes;
        window->rootViewController()->view()->addSubview(panel);
    }
    // The microphone was allowed on an earlier run.
    void allowed()
    {
        // Sets both records of an earlier yes, the session's permission and the app's own stored
        // answer, so that the two agree.
        kit::AudioSession::shared().setRecordPermission(kit::AudioSession::RecordPermission::Granted);
        kit::UserDefaults::standard().setBool(Recording::microphoneKey, true);
    }
    std::string status() const { return panel->lblStatus()->text(); }

    std::shared_ptr<VoiceRecordView> panel;
    std::shared_ptr<Takes> takes = std::make_shared<Takes>();
};

} // namespace

TEST_F(VoiceRecordViewTest, TheStatesOfATake)
{
    allowed();
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive);
    EXPECT_EQ(status(), "Tap to record");
    EXPECT_TRUE(panel->lblDuration()->isHidden());

    panel->btnRecordClicked();
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::processingRecording);
    EXPECT_EQ(status(), "Prepare to record...");
    // The delegate hears of the take when preparing begins, before any sound is recorded.
    EXPECT_EQ(takes->starts, (std::vector<bool> {true}));
    EXPECT_FALSE(panel->progressView()->isHidden());
    panel->btnRecordClicked(); // nothing while preparing
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::processingRecording);

    // A tenth of a second past the second of preparing, so the take has begun.
    runFor(1.1);
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::recording);
    EXPECT_EQ(status(), "Recording");
    EXPECT_FALSE(panel->lblDuration()->isHidden());
    ASSERT_TRUE(panel->recording());
    EXPECT_EQ(panel->recording()->state(), Recording::State::recording);

    runFor(2.0);
    // The label reads 3 about 1.1 + 2.0 = 3.1 seconds after the press, although sound has been
    // recorded for only some 2.1 of them.
    EXPECT_EQ(panel->lblDuration()->text(), "00:03");
    panel->btnRecordClicked();
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive);
    EXPECT_EQ(status(), "Tap to record");
    EXPECT_EQ(panel->lblDuration()->text(), "00:03") << "the count stays";
    EXPECT_TRUE(panel->progressView()->isHidden());
    ASSERT_EQ(takes->finished.size(), 1u);
    EXPECT_EQ(takes->finished[0].first, kit::AppPaths::documents() / "recording.m4a");
    EXPECT_EQ(takes->finished[0].second, 3);
    EXPECT_TRUE(std::filesystem::file_size(takes->finished[0].first) > 0);
    EXPECT_EQ(logged("voice-start-record-clicked"), 1u);
    EXPECT_EQ(logged("voice-record-stop-clicked"), 1u);
    // A short take shows its waveform at once.
    ASSERT_TRUE(panel->waveFromPlayerView);
    EXPECT_FALSE(panel->audioWaveFormView()->isHidden());
}

TEST_F(VoiceRecordViewTest, TheFirstPressWaitsForThePermissionAskedOnce)
{
    promptAnswer = true;
    panel->btnRecordClicked();
    // The press is only remembered while the question is open: the label stays as it was until the
    // answer starts the preparing.
    EXPECT_EQ(status(), "Tap to record");
    EXPECT_TRUE(panel->isShouldResumeRecord());
    ASSERT_TRUE(runUntilDone([&] { return panel->currentRecordStatus() == RecordStatus::processingRecording; }));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(logged("audiorecord-first-record"), 1u);
    EXPECT_EQ(takes->starts, (std::vector<bool> {true}));
}

// The first take ever: the permission answer and the check that follows
// it each prepare a recorder on the same file; the take still holds every
// second recorded, with the microphone's sound.
TEST_F(VoiceRecordViewTest, TheFirstTakeAfterThePromptHoldsItsSound)
{
    promptAnswer = true;
    panel->btnRecordClicked();
    ASSERT_TRUE(runUntilDone([&] { return panel->currentRecordStatus() == RecordStatus::processingRecording; }));
    runFor(1.1);
    ASSERT_EQ(panel->currentRecordStatus(), RecordStatus::recording);
    runFor(3.0);
    panel->btnRecordClicked();
    ASSERT_EQ(takes->finished.size(), 1u);

    kit::MediaError error;
    auto file = kit::AudioFile::openForReading(takes->finished[0].first.string(), &error);
    ASSERT_TRUE(file) << error.message;
    // The file's length is in frames, so it is divided by the rate to get seconds; the check that
    // follows rules out a division by zero.
    const double rate = file->fileFormat().sampleRate;
    ASSERT_GT(rate, 0);
    // Sound starts one second after the press, so 0.1 + 3.0 = 3.1 seconds are expected, well
    // within the tolerance.
    EXPECT_NEAR(static_cast<double>(file->length()) / rate, 3.0, 0.2) << "the take's seconds are in the file";
    // Room for one second of frames, which is enough to hear whether the tone is there.
    kit::AudioBuffer buffer(file->processingFormat(), static_cast<int>(rate));
    ASSERT_TRUE(file->read(buffer, std::nullopt, &error)) << error.message;
    float loudest = 0;
    // Goes by the frames actually read, not by the buffer's capacity, and multiplies by the
    // channels to cover the samples of each one.
    for (int i = 0; i < buffer.frameLength * buffer.format.channels; ++i)
        loudest = std::max(loudest, std::abs(buffer.samples[static_cast<size_t>(i)]));
    EXPECT_GT(loudest, 0.2f) << "the microphone's tone, not silence";
}

TEST_F(VoiceRecordViewTest, ARefusalOffersTheSettings)
{
    promptAnswer = false;
    panel->btnRecordClicked();
    // Waits for the alert itself and not for a fixed time, as the refusal arrives on a later turn.
    ASSERT_TRUE(runUntilDone([&] { return kit::testing::presentedAlert() != nullptr; }));
    EXPECT_EQ(kit::testing::presentedAlert()->alertTitle(), "Enable Microphone");
    EXPECT_TRUE(panel->isPermisionDeny());
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive);
    EXPECT_EQ(logged("audiorecord-show-alert"), 1u);
    EXPECT_FALSE(kit::UserDefaults::standard().boolForKey(Recording::microphoneKey));
}

TEST_F(VoiceRecordViewTest, ATakeUnderOneSecondIsDropped)
{
    allowed();
    panel->btnRecordClicked();
    // Half a second is still inside the second of preparing, so there is no sound yet to keep.
    runFor(0.5);
    // Stops through the progress view's pause, which logs its own action,
    // "voice-record-stop-click"; the record button logs "voice-record-stop-clicked".
    panel->progressView()->btnPause_Clicked();
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive);
    EXPECT_EQ(logged("voice-record-stop-click"), 1u);
    // Runs well past the moment preparing would have ended, so a start left pending would show up.
    runFor(2);
    EXPECT_TRUE(takes->finished.empty());
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive) << "the recorder never starts";
}

TEST_F(VoiceRecordViewTest, ATakeIsCutAfterOneHour)
{
    allowed();
    // No waveform for this take: drawing an hour of sound is not what is tested.
    CMSConfig::settings().themeStyle.highlightColor.reset();
    panel->btnRecordClicked();
    // Half a second beyond the limit, counted from the press and not from the first sound.
    runFor(VoiceRecordView::limitSeconds + 0.5);
    EXPECT_EQ(logged("voice-record-expire-timer"), 1u);
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive);
    ASSERT_EQ(takes->finished.size(), 1u);
    // Either whole second is accepted, so the test does not hang on whether the last count or the
    // cut comes first.
    EXPECT_GE(takes->finished[0].second, 3599);
    EXPECT_LE(takes->finished[0].second, 3600);
    // The hour is in the file: the hour after the second of preparing.
    kit::MediaError error;
    auto file = kit::AudioFile::openForReading(takes->finished[0].first.string(), &error);
    ASSERT_TRUE(file) << error.message;
    // Preparing counts towards the limit but puts no sound into the file, so it is taken off the
    // expected length.
    EXPECT_NEAR(static_cast<double>(file->length()) / file->fileFormat().sampleRate,
        VoiceRecordView::limitSeconds - VoiceRecordView::prepareSeconds, 1.0);
}

TEST_F(VoiceRecordViewTest, ALongTakesWaveformComesTwoSecondsLater)
{
    allowed();
    panel->btnRecordClicked();
    // One second of preparing and 121.5 of sound put the reported length above 120.
    runFor(1 + 121.5);
    panel->btnRecordClicked();
    ASSERT_EQ(takes->finished.size(), 1u);
    EXPECT_GT(takes->finished[0].second, 120);
    EXPECT_FALSE(panel->waveFromPlayerView);
    // Just past the two-second delay; right after the stop there must be no waveform yet.
    runFor(2.1);
    ASSERT_TRUE(panel->waveFromPlayerView);
    EXPECT_EQ(panel->waveFromPlayerView->tag(), VoiceRecordView::waveformTag);
}

TEST_F(VoiceRecordViewTest, ARecorderThatFailsToStartIsNoTake)
{
    allowed();
    // Replaces the tone set by the base fixture, whose TearDown clears the factory, so the failure
    // stays within this test.
    kit::AudioCaptureSource::setDefaultFactory([] { return std::make_unique<BrokenSource>(); });
    panel->btnRecordClicked();
    runFor(1.1);
    EXPECT_EQ(panel->currentRecordStatus(), RecordStatus::inactive);
    EXPECT_EQ(panel->recording()->state(), Recording::State::idle);
    EXPECT_TRUE(kit::testing::presentedAlert()) << "an error shows";
    // Long enough for a timer left running to raise the duration above zero.
    runFor(5);
    EXPECT_EQ(panel->recordDuration(), 0) << "no timer runs";
    EXPECT_TRUE(takes->finished.empty());
}

TEST(VoiceSearchProgressView, ThePauseReachesALiveDelegateAndDoesNotKeepIt)
{
    struct Stopper : VoiceSearchRecordProgViewDelegate {
        void didStopProgressView() override { ++stops; }
        int stops = 0;
    };
    auto view = std::make_shared<VoiceSearchRecordProgView>();
    auto stopper = std::make_shared<Stopper>();
    view->delegate = stopper;
    view->btnPause_Clicked();
    EXPECT_EQ(stopper->stops, 1);
    // Watches the object without owning it: if it expires when the test lets go, the view's
    // reference was not keeping it alive.
    std::weak_ptr<Stopper> gone = stopper;
    stopper.reset();
    EXPECT_TRUE(gone.expired());
    view->btnPause_Clicked(); // nobody to tell
}
