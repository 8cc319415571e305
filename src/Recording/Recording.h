// Recording: one audio file in Documents bound to kit's recorder and
// player — the microphone permission (remembered under "ENABLE_MICRO"),
// Apple Lossless takes, playback, and reports to one delegate (held
// weakly).
//
// Permission answers and the granted path reach the delegate on a later
// turn of the main queue. A recorder that could not be made or started
// leaves the state as it was and is reported to the caller, so a failed
// start is never taken for a recording. The meter timer, when a delegate
// wants levels, is the object's own and ends with stop(). Main thread only.
#pragma once

#include "kit/base/RunLoop.h"
#include "kit/media/MediaError.h"
#include "kit/playback/AudioPlayer.h"
#include "kit/playback/AudioRecorder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class RecorderDelegate {
public:
    virtual ~RecorderDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(bool success) = 0;
    virtual void didShowError(const std::optional<kit::MediaError>& error, bool isDeny) = 0;
    virtual void didUpdateRecordStatus(bool isDeny) = 0;
    // Levels in decibels; only delegates that want them say so.
    virtual bool wantsAudioMeter() const { return false; }
    virtual void audioMeterDidUpdate(float /*db*/) { }
};

class Recording : public std::enable_shared_from_this<Recording> {
public:
    enum class State : int { idle = 0, recording = 1, playing = 2 };
    // nullopt outside 0…2.
    static std::optional<State> stateFromRaw(int raw);

    static constexpr const char* microphoneKey = "ENABLE_MICRO";
    static constexpr double meterInterval = 1.0 / 30;

    explicit Recording(const std::string& fileName);

    std::weak_ptr<RecorderDelegate> delegate;
    const std::filesystem::path& url() const { return m_url; }
    State state() const { return m_state; }
    int64_t bitRate = 192000;
    double sampleRate = 44100.0;
    int64_t channels = 1;
    bool hasRecorder() const { return m_recorder != nullptr; }
    bool hasMeterTimer() const { return m_link != nullptr; }
    const kit::AudioRecorder* recorder() const { return m_recorder.get(); }

    void checkPermission();
    void requestPermission();
    void prepareRecorder();
    std::optional<kit::MediaError> setupRecorder();
    // Starts the take; an error (no recorder yet, or one that would not start) leaves the state as it was.
    std::optional<kit::MediaError> record();
    std::optional<kit::MediaError> play();
    void stopPlaying();
    // Plays another file than the take (its saved copy), in the same way.
    std::optional<kit::MediaError> play(const std::filesystem::path& file);
    // Ends the take; an error when it could not be made into the file (the
    // take then stays beside it, recovered at the next launch).
    std::optional<kit::MediaError> stop();
    void updateMeter();

private:
    void answer(bool granted);
    void granted();
    static void storeMicrophone(bool enabled);

    std::filesystem::path m_url;
    State m_state = State::idle;
    std::unique_ptr<kit::AudioRecorder> m_recorder;
    std::shared_ptr<kit::AudioPlayer> m_player;
    std::unique_ptr<kit::Timer> m_link;
};
