/*
 * Carries a take from the press to the delegate. beginRecording asks for the permission and starts
 * three timers: one begins the recording after the prepare second, one counts seconds, one
 * enforces the limit. However a take ends, it goes through stopRecording, which puts the panel
 * back to inactive and then decides whether the take is reported. m_status decides what a press
 * means, m_takeFile what is played, and the play button's tag whether it is playing (1) or not
 * (-1). The nib's child views are held weakly, so methods lock and test them before use.
 */
#include "Recording/VoiceRecordView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/Utils.h"

#include "Views/NibParts.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"

#include <utility>

namespace {

kit::Color recordHighlight() { return CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0xE53935)); }

std::string glyph(const char* codeName) { return kit::IconFont::glyph(codeName, kit::IconStyle::Solid).value_or(""); }

std::string localized(const std::string& text) { return text; }

} // namespace

void VoiceRecordView::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &VoiceRecordView::loadNib);
}

VoiceRecordView::VoiceRecordView() { setupView(); }

VoiceRecordView::VoiceRecordView(const kit::Rect&) { setupView(); }

// The content view owns the child views; the panel gets weak handles to them. With an owner that
// is not a VoiceRecordView the views are still built, but no press is wired to anything.
std::shared_ptr<kit::View> VoiceRecordView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>();
    auto status = std::make_shared<kit::Label>();
    status->setTextAlignment(kit::TextAlignment::Center);
    auto record = kit::Button::make();
    auto duration = std::make_shared<kit::Label>();
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setTextColor(kit::Color::white());
    auto words = std::make_shared<WordDetectLabel>();
    words->setHidden(true);
    auto play = kit::Button::make();
    auto wave = std::make_shared<kit::View>();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {status, record, duration, words, play, wave})
        content->addSubview(view);
    if (auto panel = dynamic_cast<VoiceRecordView*>(owner)) {
        panel->m_lblStatus = status;
        panel->m_btnRecord = record;
        panel->m_lblDuration = duration;
        panel->m_lblVoiceToText = words;
        panel->m_btnPlayAudio = play;
        panel->m_audioWaveFormView = wave;
        // The buttons live in the panel, so the panel outlives their actions.
        record->addAction(kit::ControlEvent::TouchUpInside, [panel](kit::Control&) { panel->btnRecordClicked(); });
        play->addAction(kit::ControlEvent::TouchUpInside, [panel](kit::Control&) { panel->btnPlayAudioClicked(); });
    }
    return content;
}

void VoiceRecordView::setupView()
{
    registerNib();
    setFrame({0, 0, screenBounds().size.width, height});
    // Read before setRecordStatus below, which paints the status line with it.
    m_statusNormalColor = themedTextColor();
    // Fills the weak handles through loadNib, so it has to come before every step below that asks
    // for a button or label.
    m_content = kit::Nib::load(nibName, this);
    if (m_content) {
        m_content->setFrame(bounds());
        m_content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        m_content->setBackgroundColor(kit::Color::clear());
        addSubview(m_content);
    }
    if (auto record = btnRecord()) {
        record->setBackgroundColor(recordHighlight());
        record->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 50));
        // Half of the button's 100-point side, which makes it a circle.
        record->layer().cornerRadius = 50;
    }
    // Also sets the play button's tag to -1. A press negates the tag, and from 0 it would never
    // reach the 1 that starts playing.
    resetRecordButton();
    setRecordStatus(RecordStatus::inactive);
    if (auto play = btnPlayAudio()) {
        play->setBackgroundColor(recordHighlight());
        play->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 50));
    }
    setPlayButton(false);
    if (auto duration = lblDuration())
        duration->setHidden(true);
}

// Places everything from the panel's width with margins of 16. The waveform starts at 84, which is
// 16 + 60 for the play button + 8 for a gap; at a width of 375 it is 275 wide and ends at 359,
// again 16 from the edge.
void VoiceRecordView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const double width = bounds().width();
    if (auto status = lblStatus())
        status->setFrame({16, 8, width - 32, 24});
    if (auto record = btnRecord())
        record->setFrame({width / 2 - 50, 40, 100, 100});
    // The progress view is a child of the record button, hence the button's bounds and not its
    // frame.
    if (m_progressView)
        if (auto record = btnRecord())
            m_progressView->setFrame(record->bounds());
    if (auto duration = lblDuration())
        duration->setFrame({16, 148, width - 32, 22});
    if (auto words = lblVoiceToText())
        words->setFrame({16, 172, width - 32, 22});
    if (auto play = btnPlayAudio())
        play->setFrame({16, 200, 60, 60});
    if (auto wave = audioWaveFormView())
        wave->setFrame({84, 200, width - 100, 60});
}

// Made on first use and not in setupView: that runs inside the constructor, when no shared pointer
// owns the panel yet and it cannot hand itself out as a delegate.
const std::shared_ptr<RecordProgressView>& VoiceRecordView::progressView()
{
    if (!m_progressView) {
        auto record = btnRecord();
        m_progressView = std::make_shared<RecordProgressView>(record ? record->bounds() : kit::Rect {0, 0, 100, 100});
        m_progressView->delegate = sharedAs<RecordProgressViewDelegate>();
        if (record)
            record->addSubview(m_progressView);
    }
    return m_progressView;
}

void VoiceRecordView::resetRecordButton()
{
    if (auto record = btnRecord()) {
        record->setTitleColor(kit::Color::white());
        record->setTitle(glyph("microphone"));
    }
    if (auto play = btnPlayAudio())
        play->setTag(-1);
}

// Changes the look alone; callers keep the button's tag in step themselves.
void VoiceRecordView::setPlayButton(bool playing)
{
    auto play = btnPlayAudio();
    if (!play)
        return;
    play->titleEdgeInsets = playing ? kit::EdgeInsets {0, 0, 0, 0} : kit::EdgeInsets {0, 10, 0, 0};
    play->setTitle(glyph(playing ? "pause" : "play"));
    play->setTitleColor(kit::Color::white());
}

// Sets the state and the status line but starts and stops nothing. Recording also reveals the
// duration label that setupView hid, and no later state hides it again.
void VoiceRecordView::setRecordStatus(RecordStatus status)
{
    m_status = status;
    auto line = lblStatus();
    switch (status) {
    case RecordStatus::inactive:
        if (line) {
            line->setText(localized("Tap to record"));
            line->setTextColor(m_statusNormalColor);
        }
        break;
    case RecordStatus::listening:
        break;
    case RecordStatus::recording:
        if (line)
            line->setText(localized("Recording"));
        if (auto duration = lblDuration())
            duration->setHidden(false);
        break;
    case RecordStatus::processingRecording:
        if (line) {
            line->setText(localized("Prepare to record..."));
            line->setTextColor(m_statusNormalColor);
        }
        break;
    case RecordStatus::recorded:
        if (line)
            line->setText(localized("Recorded"));
        break;
    }
}

// One Recording is made and kept for all takes. The permission check is queued, so it runs after
// the current press has been handled, when beginRecording has already noted in m_shouldResume that
// it waits for the answer.
void VoiceRecordView::prepareRecording()
{
    if (!m_recording) {
        m_recording = std::make_shared<Recording>(fileName);
        m_recording->delegate = sharedAs<RecorderDelegate>();
    }
    kit::mainQueue().async(kit::weakBind(m_recording, [](Recording& recording) { recording.checkPermission(); }));
}

// Presses during the prepare second are ignored. The progress view's stop still works then, as it
// calls stopRecording directly.
void VoiceRecordView::btnRecordClicked()
{
    switch (m_status) {
    case RecordStatus::inactive:
    case RecordStatus::recorded:
        beginRecording();
        // The old waveform is hidden for the new take; showWaveform reveals its holder again.
        if (auto wave = audioWaveFormView())
            wave->setHidden(true);
        AnaEvent::logEvent("voice-start-record-clicked");
        break;
    case RecordStatus::recording:
        AnaEvent::logEvent("voice-record-stop-clicked");
        stopRecording();
        break;
    case RecordStatus::listening:
    case RecordStatus::processingRecording:
        break;
    }
}

void VoiceRecordView::beginRecording()
{
    // One press asks for the permission once: the check below is the only one.
    prepareRecording();
    auto enabled = Utils::optionalNumberValue(Recording::microphoneKey);
    if (!enabled || *enabled != 1) {
        // Remembers the press: didUpdateRecordStatus calls beginRecording again once the
        // permission is granted, so the user need not press twice.
        m_shouldResume = true;
        return;
    }
    resetRecordButton();
    // From here until the prepare timer fires, further presses do nothing, so a second set of
    // timers cannot be started.
    setRecordStatus(RecordStatus::processingRecording);
    auto& progress = progressView();
    progress->setHidden(false);
    progress->startAnimation();
    m_prepareTimer = kit::Timer::scheduled(prepareSeconds, false, kit::weakBind(*this, [](VoiceRecordView& self, kit::Timer&) {
        if (self.m_status != RecordStatus::processingRecording)
            return;
        // The state has to change before the recorder starts: if the start fails, showStartError
        // ends the take through stopRecording, which leaves the state inactive. Set afterwards, it
        // would show a recording that does not exist.
        self.setRecordStatus(RecordStatus::recording);
        self.startRecording();
    }));
    // The count and the limit run from the press, not from the first recorded sound. The 3600
    // seconds of the limit thus include the prepare second and leave about 3599 for the sound.
    m_recordDuration = 0;
    m_durationTimer = kit::Timer::scheduled(1.0, true,
        kit::weakBind(*this, [](VoiceRecordView& self, kit::Timer&) { self.updateDuration(); }));
    m_expireRecordTime = kit::Timer::scheduled(limitSeconds, false, kit::weakBind(*this, [](VoiceRecordView& self, kit::Timer&) {
        if (self.m_status != RecordStatus::recording)
            return;
        AnaEvent::logEvent("voice-record-expire-timer");
        self.stopRecording();
    }));
    if (auto target = delegate.lock())
        target->didSelectedRecordAction(true);
}

void VoiceRecordView::startRecording()
{
    if (!m_recording)
        return;
    KIT_LOG_INFO() << "startRecording";
    if (auto error = m_recording->record())
        showStartError(*error);
}

void VoiceRecordView::showStartError(const kit::MediaError& error)
{
    // Nothing is being recorded: end the take without reporting it.
    KIT_LOG_ERROR() << "Record error: " << error.message;
    // The duration timer may already have counted the prepare second. With the count at 0,
    // stopRecording returns before it reaches the delegate.
    m_recordDuration = 0;
    stopRecording();
    auto top = kit::topViewController();
    if (!top)
        return;
    auto alert = kit::AlertController::make("Recording Error", "The recording could not start. Please try again.");
    alert->addAction(kit::AlertAction::make("OK"));
    top->present(alert, true);
}

void VoiceRecordView::updateDuration()
{
    ++m_recordDuration;
    if (auto duration = lblDuration())
        duration->setText(Utils::formatDuration(m_recordDuration));
}

// The common end for the button, the progress view, the limit and a failed start; a second call
// finds the state inactive and returns. A take of 45 counted seconds goes to the delegate and
// shows its waveform at once, as does one of 120; from 121 on the waveform waits two seconds.
void VoiceRecordView::stopRecording()
{
    if (m_status == RecordStatus::inactive)
        return;
    std::optional<kit::MediaError> unfinished;
    if (m_recording) {
        KIT_LOG_INFO() << "stopRecording";
        unfinished = m_recording->stop();
    }
    if (m_progressView) {
        m_progressView->stopAnimation();
        m_progressView->setHidden(true);
    }
    m_status = RecordStatus::recorded;
    if (auto line = lblStatus())
        line->setText(localized("Recorded"));
    setRecordStatus(RecordStatus::inactive);
    if (auto play = btnPlayAudio()) {
        play->setTitleColor(kit::Color::white());
        play->setBackgroundColor(recordHighlight());
    }
    // Dropping the timers ends the count and keeps the limit or a pending start from acting on the
    // next take.
    m_expireRecordTime.reset();
    m_durationTimer.reset();
    m_prepareTimer.reset();
    KIT_LOG_INFO() << "Recored duration = " << m_recordDuration;
    // Tested before the recorder's error, so a take stopped within its first second ends quietly
    // even if its file could not be finished.
    if (m_recordDuration < 1)
        return;
    if (unfinished) {
        showUnfinishedTake(*unfinished);
        return;
    }
    // Set before the delegate is told, because the delegate may save the take and call takeSaved
    // from inside that call. The path is then already the copy's when the waveform is made below.
    m_takeFile = kit::AppPaths::documents() / fileName;
    if (auto target = delegate.lock())
        target->didFinishVoiceRecord(m_takeFile, m_recordDuration);
    // The waveform shows the take, or its saved copy if the save came first.
    if (m_recordDuration > 120)
        m_waveformTimer = kit::Timer::scheduled(2.0, false,
            kit::weakBind(*this, [](VoiceRecordView& self, kit::Timer&) { self.showWaveform(self.m_takeFile); }));
    else
        showWaveform(m_takeFile);
}

// The caller returns right after this, so m_takeFile keeps its earlier value and the delegate
// hears nothing. Without a view controller to present on, the log entry is the one trace.
void VoiceRecordView::showUnfinishedTake(const kit::MediaError& error)
{
    KIT_LOG_ERROR() << "The take could not be finished: " << error.message;
    auto top = kit::topViewController();
    if (!top)
        return;
    auto alert = kit::AlertController::make("Recording Error",
        "The recording could not be saved. It is kept and will be recovered the next time the app starts.");
    alert->addAction(kit::AlertAction::make("OK"));
    top->present(alert, true);
}

void VoiceRecordView::takeSaved(const std::filesystem::path& copy)
{
    // The old path is kept for the comparison below: a waveform is switched when it shows this
    // very take and left alone when it shows another file.
    const auto take = std::exchange(m_takeFile, copy);
    // A waveform already shown for the take plays the copy; one still to come shows it.
    if (waveFromPlayerView && waveFromPlayerView->url() == take.string())
        waveFromPlayerView->setAsset(copy.string());
}

void VoiceRecordView::didStopProgressView()
{
    stopRecording();
    AnaEvent::logEvent("voice-record-stop-click");
}

void VoiceRecordView::showWaveform(const std::filesystem::path& url)
{
    auto holder = audioWaveFormView();
    if (!holder)
        return;
    // The tag finds the waveform of an earlier take, so that the holder does not collect one per
    // take.
    if (auto old = holder->viewWithTag(waveformTag))
        old->removeFromSuperview();
    auto progress = CMSConfig::settings().themeStyle.highlightColor;
    if (!progress)
        return;
    waveFromPlayerView = kit::WaveformPlayerView::make(holder->bounds(), url.string(), kit::Color::gray(), *progress);
    waveFromPlayerView->setTag(waveformTag);
    holder->setHidden(false);
    holder->addSubview(waveFromPlayerView);
}

// Each press negates the tag: -1 becomes 1 and starts playing, 1 becomes -1 and stops.
void VoiceRecordView::btnPlayAudioClicked()
{
    auto play = btnPlayAudio();
    if (!play)
        return;
    play->setTag(-play->tag());
    if (play->tag() == 1) {
        std::optional<kit::MediaError> error;
        // m_takeFile is empty until a take has been completed; the recorder then chooses what to
        // play by itself.
        if (m_recording)
            error = m_takeFile.empty() ? m_recording->play() : m_recording->play(m_takeFile);
        if (error) {
            // Nothing plays: the button stays a play button.
            KIT_LOG_ERROR() << error->message;
            // Undoes the flip, so that the next press gives 1 again and makes another attempt.
            play->setTag(-1);
        }
        setPlayButton(!error);
        AnaEvent::logEvent("audiorecord-play-record");
    } else {
        stopPlaying();
        setPlayButton(false);
        AnaEvent::logEvent("audiorecord-pause-record");
    }
}

void VoiceRecordView::stopPlaying()
{
    if (m_recording)
        m_recording->stopPlaying();
}

// Playing ended by itself, without a press. The tag has to go back to -1 here, or the next press
// would count as a pause and play nothing.
void VoiceRecordView::audioPlayerDidFinishPlaying(bool)
{
    setPlayButton(false);
    if (auto play = btnPlayAudio())
        play->setTag(-1);
}

// Answers the check queued by prepareRecording. When no press is waiting, a granted answer just
// updates m_permissionDeny.
void VoiceRecordView::didUpdateRecordStatus(bool isDeny)
{
    if (isDeny) {
        showMicrophoneAlert();
    } else if (m_shouldResume) {
        // Cleared before the take is queued, so one waiting press begins one take even if another
        // answer arrives first.
        m_shouldResume = false;
        // Queued so that the recorder's callback returns before beginRecording uses the same
        // recorder again. The weak binding drops the call if the panel has gone by then.
        kit::mainQueue().async(kit::weakBind(*this, [](VoiceRecordView& self) { self.beginRecording(); }));
        AnaEvent::logEvent("audiorecord-first-record");
    }
    m_permissionDeny = isDeny;
}

// Offers the settings for a refusal; an error of another kind shows nothing here.
void VoiceRecordView::didShowError(const std::optional<kit::MediaError>&, bool isDeny)
{
    if (isDeny)
        showMicrophoneAlert();
}

// The queued block and the alert's actions capture nothing of the panel, so they can run after it
// is gone; openSettings is static for that reason too.
void VoiceRecordView::showMicrophoneAlert()
{
    kit::mainQueue().async([] {
        auto top = kit::topViewController();
        if (!top)
            return;
        auto alert = kit::AlertController::make("Enable Microphone", "Go to Settings?");
        alert->addAction(kit::AlertAction::make("Settings", kit::AlertAction::Style::Default, [](kit::AlertAction&) { openSettings(); }));
        alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Default));
        top->present(alert, true);
        AnaEvent::logEvent("audiorecord-show-alert");
    });
}

void VoiceRecordView::openSettings()
{
    const std::string settings = "app-settings:";
    auto& application = kit::Application::shared();
    if (!application.canOpenURL(settings))
        return;
    // The event is logged whatever the outcome; the log line alone tells whether the settings
    // opened.
    application.openURL(settings, [](bool opened) {
        KIT_LOG_INFO() << "Settings opened: " << (opened ? "true" : "false");
        AnaEvent::logEvent("audiorecord-open-setting");
    });
}
