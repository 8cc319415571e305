/*
 * Takes one audio file through permission, recording and playback, and tracks which of these is
 * running in a single state value. A permission check ends in setupRecorder(), which leaves a
 * prepared recorder for record() to start; stop() discards that recorder, so another take needs a
 * new setup first. Playback uses a separate player and can be pointed at a different file.
 * Failures in the permission path are logged, while record(), play() and stop() return theirs to
 * the caller. Callbacks hold the object weakly, so it must be owned by a shared_ptr before these
 * methods are called.
 */
#include "Recording/Recording.h"

#include "Core/AnaEvent.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/playback/AudioSession.h"

std::optional<Recording::State> Recording::stateFromRaw(int raw)
{
    // The bounds mirror the enum's values 0 to 2 and must grow with it: 2 gives playing, 3 and -1
    // give nullopt.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<State>(raw);
}

Recording::Recording(const std::string& fileName)
    : m_url(kit::AppPaths::documents() / fileName)
{
}

void Recording::storeMicrophone(bool enabled)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setBool(microphoneKey, enabled);
    defaults.synchronize();
}

// Even when permission is already granted the work is queued, so the delegate hears nothing before
// this call returns. The other two cases ask the session and continue in answer().
void Recording::checkPermission()
{
    KIT_ASSERT_MAIN_THREAD();
    auto& session = kit::AudioSession::shared();
    switch (session.recordPermission()) {
    case kit::AudioSession::RecordPermission::Granted:
        kit::mainQueue().async(kit::weakBind(weak_from_this(), [](Recording& self) { self.granted(); }));
        break;
    case kit::AudioSession::RecordPermission::Denied:
        requestPermission();
        AnaEvent::logEvent("recorddenied");
        break;
    case kit::AudioSession::RecordPermission::Undetermined:
        requestPermission();
        AnaEvent::logEvent("recordundetermined");
        break;
    }
}

void Recording::granted()
{
    // A setup error does not stop the report below: the delegate is told about the permission, not
    // that a recorder is ready.
    if (auto error = setupRecorder())
        KIT_LOG_ERROR() << error->message;
    storeMicrophone(true);
    if (auto target = delegate.lock())
        target->didUpdateRecordStatus(false);
    AnaEvent::logEvent("recordgranted");
}

void Recording::requestPermission()
{
    KIT_ASSERT_MAIN_THREAD();
    // The answer comes on the session's queue; everything it touches lives on the main queue.
    kit::AudioSession::shared().requestRecordPermission(
        [answer = kit::weakBind(*this, &Recording::answer)](bool granted) {
            kit::mainQueue().async([answer, granted]() mutable { answer(granted); });
        });
}

void Recording::answer(bool granted)
{
    if (granted)
        if (auto error = setupRecorder())
            KIT_LOG_ERROR() << error->message;
    storeMicrophone(granted);
    // The delegate's flag means denied, hence the negation: granted = true reports false.
    if (auto target = delegate.lock())
        target->didUpdateRecordStatus(!granted);
}

void Recording::prepareRecorder()
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto error = setupRecorder())
        KIT_LOG_ERROR() << error->message;
}

// Reads bitRate, channels and sampleRate at this moment, so changing them later affects only the
// next setup. On any error m_recorder stays null, because the new recorder is stored only once it
// is prepared.
std::optional<kit::MediaError> Recording::setupRecorder()
{
    kit::AudioRecorderSettings settings;
    settings.format = kit::AudioRecorderSettings::Format::ALAC;
    settings.quality = 127;
    settings.bitRate = bitRate;
    settings.channels = static_cast<int>(channels);
    settings.sampleRate = sampleRate;
    // The previous recorder writes the same file: it finishes its take before
    // the new one opens it, or the two would write over each other (the first
    // take after the permission prompt kept no sound).
    m_recorder.reset();
    kit::MediaError error;
    auto recorder = kit::AudioRecorder::make(m_url.string(), settings, &error);
    if (!recorder)
        return error;
    if (!recorder->prepareToRecord(&error))
        return error;
    // Metering is decided here, once per recorder, so the delegate has to be set before setup for
    // levels to arrive.
    auto target = delegate.lock();
    recorder->setMeteringEnabled(target && target->wantsAudioMeter());
    m_recorder = std::move(recorder);
    return std::nullopt;
}

std::optional<kit::MediaError> Recording::record()
{
    KIT_ASSERT_MAIN_THREAD();
    // Without a recorder this call only starts the permission path and fails; the take does not
    // begin by itself afterwards, and the caller has to call record() again.
    if (!m_recorder) {
        checkPermission();
        return kit::MediaError {kit::MediaError::Code::CannotOpen, "The recorder is not ready."};
    }
    auto& session = kit::AudioSession::shared();
    kit::MediaError error;
    if (!session.setCategory(kit::AudioSession::Category::PlayAndRecord, kit::AudioSession::Mode::Default,
            kit::AudioSession::MixWithOthers, &error))
        return error;
    if (!session.overrideOutputAudioPort(kit::AudioSession::PortOverride::Speaker, &error))
        return error;
    if (!m_recorder->record(&error))
        return error;
    // Reached only after the recorder has started, so each earlier return leaves the state
    // untouched.
    m_state = State::recording;
    // Repeats about 30 times a second until stop() resets m_link.
    if (m_recorder->isMeteringEnabled())
        m_link = kit::Timer::scheduled(meterInterval, true,
            kit::weakBind(weak_from_this(), [](Recording& self, kit::Timer&) { self.updateMeter(); }));
    return std::nullopt;
}

std::optional<kit::MediaError> Recording::play()
{
    return play(m_url);
}

// The new player stays local until it is fully set up, so an error return keeps the previous
// player and state.
std::optional<kit::MediaError> Recording::play(const std::filesystem::path& file)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& session = kit::AudioSession::shared();
    kit::MediaError error;
    if (!session.setCategory(kit::AudioSession::Category::Playback, kit::AudioSession::Mode::Default, 0, &error))
        return error;
    if (!session.setActive(false, true, &error))
        return error;
    auto player = kit::AudioPlayer::make(file.string(), &error);
    if (!player)
        return error;
    // The player is this recorder's own: it reports only while the recorder lives.
    player->onFinishPlaying = kit::weakBind(*this, [](Recording& self, bool) {
        KIT_LOG_INFO() << "audioPlayerDidFinishPlaying";
        if (auto target = self.delegate.lock())
            target->audioPlayerDidFinishPlaying(true);
    });
    player->onDecodeError = kit::weakBind(*this, [](Recording& self, const kit::MediaError&) {
        KIT_LOG_INFO() << "audioPlayerDecodeErrorDidOccur";
        // The player reports the end right after; only the failure reaches the delegate.
        if (self.m_player)
            self.m_player->onFinishPlaying = nullptr;
        if (auto target = self.delegate.lock())
            target->audioPlayerDidFinishPlaying(false);
    });
    // Both callbacks are attached before play(), so an early end or decode error is not missed.
    // Neither of them changes m_state; stopPlaying() sets it back to idle.
    m_player = std::move(player);
    m_player->play();
    m_state = State::playing;
    return std::nullopt;
}

void Recording::stopPlaying()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_player) {
        // Callbacks are cleared before stop(), so a playback ended by hand is not reported to the
        // delegate as finished.
        m_player->onFinishPlaying = nullptr;
        m_player->onDecodeError = nullptr;
        m_player->stop();
    }
    m_player.reset();
    m_state = State::idle;
}

std::optional<kit::MediaError> Recording::stop()
{
    KIT_ASSERT_MAIN_THREAD();
    kit::MediaError error;
    // With no recorder there is nothing to finish and the call succeeds. The result is kept until
    // the end so that the recorder, timer and state are cleared on failure too.
    const bool finished = !m_recorder || m_recorder->stop(&error);
    m_recorder.reset();
    m_link.reset();
    m_state = State::idle;
    if (!finished)
        return error;
    return std::nullopt;
}

void Recording::updateMeter()
{
    if (!m_recorder)
        return;
    m_recorder->updateMeters();
    // The delegate is asked again on every tick, so it can stop the reports during a take. Only
    // channel 0 is reported, whatever the channel count.
    if (auto target = delegate.lock(); target && target->wantsAudioMeter())
        target->audioMeterDidUpdate(m_recorder->averagePower(0));
}
