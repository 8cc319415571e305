// VoiceRecordView: the record panel — a round record button, a status
// line, the running duration, a play button and the last take's waveform.
//
// It drives one Recording on "recording.m4a" in Documents through the
// states of RecordStatus: a press (permission stored as granted) prepares
// for a second, then records; a stop, the progress view's stop button or
// the one-hour limit end the take, and a take of at least one counted
// second goes to the delegate with its file and length. The first press
// waits for the permission answer, which begins the take; a refusal offers
// the system settings. A recorder that fails to start ends the take at
// once with an error and reports nothing; a take that cannot be finished
// into its file says so and is not reported (it is recovered at the next
// launch). The play button and the waveform play the last take, or its
// saved copy once the screen says where that is. Timers are tokens the
// view owns. Main thread only.
#pragma once

#include "Recording/RecordProgressView.h"
#include "Recording/RecordStatus.h"
#include "Recording/Recording.h"
#include "Recording/WordDetectLabel.h"

#include "kit/base/RunLoop.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class VoiceRecordViewDelegate {
public:
    virtual ~VoiceRecordViewDelegate() = default;
    virtual void didSelectedRecordAction(bool isRecording) = 0;
    virtual void didFinishVoiceRecord(const std::filesystem::path& url, int64_t duration) = 0;
};

class VoiceRecordView : public kit::View, public RecorderDelegate, public RecordProgressViewDelegate {
public:
    static constexpr const char* nibName = "VoiceRecordView";
    static constexpr double height = 300;
    static constexpr double prepareSeconds = 1.0;
    static constexpr double limitSeconds = 3600.0;
    static constexpr int waveformTag = 9;

    VoiceRecordView();
    explicit VoiceRecordView(const kit::Rect& frame);

    std::weak_ptr<VoiceRecordViewDelegate> delegate;
    const std::string fileName = "recording.m4a";
    RecordStatus currentRecordStatus() const { return m_status; }
    int64_t recordDuration() const { return m_recordDuration; }
    bool isShouldResumeRecord() const { return m_shouldResume; }
    bool isPermisionDeny() const { return m_permissionDeny; }
    const std::shared_ptr<Recording>& recording() const { return m_recording; }
    std::shared_ptr<kit::WaveformPlayerView> waveFromPlayerView;
    std::string voiceToText;

    std::shared_ptr<kit::Label> lblStatus() const { return m_lblStatus.lock(); }
    std::shared_ptr<kit::Button> btnRecord() const { return m_btnRecord.lock(); }
    std::shared_ptr<kit::Label> lblDuration() const { return m_lblDuration.lock(); }
    std::shared_ptr<WordDetectLabel> lblVoiceToText() const { return m_lblVoiceToText.lock(); }
    std::shared_ptr<kit::Button> btnPlayAudio() const { return m_btnPlayAudio.lock(); }
    std::shared_ptr<kit::View> audioWaveFormView() const { return m_audioWaveFormView.lock(); }
    const std::shared_ptr<RecordProgressView>& progressView();

    // Button actions.
    void btnRecordClicked();
    void btnPlayAudioClicked();
    // The last take was saved as `copy` (and its scratch file may go): the
    // play button and the waveform play the copy from now on.
    void takeSaved(const std::filesystem::path& copy);
    // The file the play button plays.
    const std::filesystem::path& takeFile() const { return m_takeFile; }

    void audioPlayerDidFinishPlaying(bool success) override;
    void didShowError(const std::optional<kit::MediaError>& error, bool isDeny) override;
    void didUpdateRecordStatus(bool isDeny) override;
    void didStopProgressView() override;

    // The nib's builder (registered by registerNib()).
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    void layoutSubviews() override;

private:
    void setupView();
    void setRecordStatus(RecordStatus status);
    void setPlayButton(bool playing);
    void resetRecordButton();
    void prepareRecording();
    void beginRecording();
    void startRecording();
    void updateDuration();
    void stopRecording();
    void showWaveform(const std::filesystem::path& url);
    void stopPlaying();
    void showMicrophoneAlert();
    void showStartError(const kit::MediaError& error);
    void showUnfinishedTake(const kit::MediaError& error);
    static void openSettings();

    RecordStatus m_status = RecordStatus::inactive;
    int64_t m_recordDuration = 0;
    bool m_shouldResume = false;
    bool m_permissionDeny = false;
    kit::Color m_statusNormalColor = kit::Color::white();
    std::shared_ptr<Recording> m_recording;
    std::filesystem::path m_takeFile;
    std::shared_ptr<RecordProgressView> m_progressView;
    std::shared_ptr<kit::View> m_content;
    std::unique_ptr<kit::Timer> m_expireRecordTime;
    std::unique_ptr<kit::Timer> m_durationTimer;
    std::unique_ptr<kit::Timer> m_prepareTimer;
    std::unique_ptr<kit::Timer> m_waveformTimer;

    std::weak_ptr<kit::Label> m_lblStatus;
    std::weak_ptr<kit::Button> m_btnRecord;
    std::weak_ptr<kit::Label> m_lblDuration;
    std::weak_ptr<WordDetectLabel> m_lblVoiceToText;
    std::weak_ptr<kit::Button> m_btnPlayAudio;
    std::weak_ptr<kit::View> m_audioWaveFormView;
};
