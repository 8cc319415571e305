// Record → Save → play, and an hour's take → its file: the recorder tab
// opened by its bar or More row, the take started and stopped with the
// panel's buttons (the microphone prompt answered in the window), the save
// dialog answered, and the user's result judged: the saved file's length
// read back from the file, and the sound its ▶ sends to the device.
#include "AppWorldTest.h"

#include "Recording/RecordViewController.h"
#include "Recording/VoiceRecordView.h"
#include "kit/base/AppPaths.h"
#include "kit/ui/AlertController.h"

#include <cmath>
#include <filesystem>

namespace {

class RecorderFlowTest : public AppWorldTest {
protected:
    // The recorder tab, with its panel.
    std::shared_ptr<RecordViewController> openRecorder()
    {
        auto screen = std::dynamic_pointer_cast<RecordViewController>(openTab(RecordViewController::identifier));
        if (screen)
            settle(0.5);
        return screen;
    }

    // A tap on the record button; the microphone prompt, the first time,
    // answered with OK; the take records once its second of preparing is over.
    ::testing::AssertionResult startTake(VoiceRecordView& panel)
    {
        if (auto tapped = kit::testing::tap(*panel.btnRecord()); !tapped)
            return tapped << " (the record button)";
        if (!settleUntil([&] { return kit::testing::presentedAlert() || panel.currentRecordStatus() != RecordStatus::inactive; }))
            return ::testing::AssertionFailure() << "the record button neither asks nor prepares";
        if (auto alert = kit::testing::presentedAlert()) {
            if (alert->alertTitle() != "Microphone")
                return ::testing::AssertionFailure() << "an alert \"" << alert->alertTitle() << "\" instead of the microphone prompt";
            if (auto answered = kit::testing::answerAlert("OK"); !answered)
                return answered << " (the microphone prompt's OK)";
        }
        if (!settleUntil([&] { return panel.currentRecordStatus() == RecordStatus::recording; }))
            return ::testing::AssertionFailure() << "the take does not record; the panel says \"" << panel.lblStatus()->text() << "\"";
        return ::testing::AssertionSuccess();
    }

    // The stop button over the record button.
    ::testing::AssertionResult stopTake(VoiceRecordView& panel)
    {
        auto stop = panel.progressView() ? panel.progressView()->stopButton() : nullptr;
        if (!stop)
            return ::testing::AssertionFailure() << "no stop button while recording";
        if (auto tapped = kit::testing::tap(*stop); !tapped)
            return tapped << " (the stop button)";
        return ::testing::AssertionSuccess();
    }

    // The save dialog's Save, and the saved copy's path once it is stored.
    std::filesystem::path saveTake(RecordViewController& screen)
    {
        EXPECT_TRUE(settleUntil([] {
            auto alert = kit::testing::presentedAlert();
            return alert && alert->alertTitle() == "Save Record File";
        })) << "the save dialog opens";
        EXPECT_TRUE(kit::testing::answerAlert("Save"));
        if (!settleUntil([&] { return screen.currentMediaItem() != nullptr; }))
            return {};
        return kit::AppPaths::documents() / screen.currentMediaItem()->fileName;
    }
};

// The sound of a tone: its loudness (root mean square) and its pitch, from
// the zero crossings.
double crossingsPerSecond(const std::vector<float>& mono, int rate)
{
    int crossings = 0;
    for (size_t i = 1; i < mono.size(); ++i)
        if ((mono[i - 1] < 0) != (mono[i] < 0))
            ++crossings;
    return mono.empty() ? 0 : crossings / (2.0 * static_cast<double>(mono.size()) / rate);
}

TEST_P(RecorderFlowTest, ASavedTakePlaysToTheDeviceFromThePlayButton)
{
    launch();
    auto screen = openRecorder();
    ASSERT_TRUE(screen) << "the recorder opens";
    auto panel = screen->recordView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(startTake(*panel));
    settle(3.0);
    ASSERT_TRUE(stopTake(*panel));
    const auto copy = saveTake(*screen);
    ASSERT_FALSE(copy.empty()) << "the take is saved";
    const auto saved = readWrittenMedia(copy.string());
    ASSERT_TRUE(saved.audio()) << saved.error;
    EXPECT_NEAR(saved.audio()->seconds, 3.0, 0.2) << "the saved file holds the take";

    // ▶ beside the waveform: the saved take reaches the device, all of it,
    // and ▶ comes back at its end.
    forgetSound();
    auto play = panel->btnPlayAudio();
    ASSERT_TRUE(play);
    const std::string playGlyph = play->title(kit::ControlState::Normal).value_or("");
    ASSERT_TRUE(kit::testing::tap(*play));
    settle(0.5);
    EXPECT_NE(play->title(kit::ControlState::Normal).value_or(""), playGlyph) << "⏸ while it plays";
    ASSERT_TRUE(settleUntil([&] { return play->title(kit::ControlState::Normal).value_or("") == playGlyph; }))
        << "▶ comes back when the take has played";
    const auto heard = heardSound();
    EXPECT_NEAR(heard.seconds(), saved.audio()->seconds, 0.1) << "the whole take reached the device";
    // As loud as the file, but for a mono take spread over two speakers.
    const auto samples = readSamples(copy.string());
    ASSERT_FALSE(samples.empty());
    double sum = 0;
    for (float sample : samples)
        sum += double(sample) * sample;
    const double fileRms = std::sqrt(sum / double(samples.size()));
    EXPECT_GT(heard.rms(), 0.6 * fileRms) << "as loud as the take";
    EXPECT_LT(heard.rms(), 1.05 * fileRms) << "as loud as the take";
    EXPECT_NEAR(crossingsPerSecond(heard.mono, kit::testing::SoundCard::sampleRate), 440, 5) << "the microphone's tone";
}

INSTANTIATE_APP_WORLD_SCENES(RecorderFlowTest);

// An hour's take from a microphone as fast as the clock (an hour of sound,
// not of waiting): the recorder ends it at the hour and it is saved as a
// file an hour long.
TEST_F(RecorderFlowTest, AnHoursTakeIsSavedAsAFileAnHourLong)
{
    launch(appScenes(PlayerOverlay::MiniPlayer).front());
    auto screen = openRecorder();
    ASSERT_TRUE(screen) << "the recorder opens";
    auto panel = screen->recordView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(startTake(*panel));
    settle(VoiceRecordView::limitSeconds);
    ASSERT_TRUE(settleUntil([&] { return panel->currentRecordStatus() == RecordStatus::inactive; })) << "the hour ends the take";
    const auto copy = saveTake(*screen);
    ASSERT_FALSE(copy.empty()) << "the take is saved";
    const auto saved = readWrittenMedia(copy.string());
    ASSERT_TRUE(saved.audio()) << saved.error;
    // The hour after the second of preparing.
    EXPECT_NEAR(saved.audio()->seconds, VoiceRecordView::limitSeconds - VoiceRecordView::prepareSeconds, 1.0);
    EXPECT_NEAR(saved.seconds, saved.audio()->seconds, 1.0) << "the container says so too";
}

} // namespace
