// AudioSession: how the app means to use sound — its category (playback,
// play-and-record, optionally mixing with other apps' sound), the speaker
// override, whether it is active, the output volume, and the permission to
// record.
//
// The desktop has no other apps to negotiate with, so the choices are kept
// and reported back (tests read them) rather than enforced. The record
// permission is real: it starts Undetermined; requestRecordPermission()
// asks the person once through the prompt the desktop host installs (no
// prompt: denied), stores the answer in user defaults so it survives
// restarts, and calls its completion once on systemQueue(), never on the
// main queue; once the person answers, the completions have run before the
// main run loop goes on (the hand-over takes none of its clock's time).
// Tests steer the answer with setRecordPermissionPrompt() or
// setRecordPermission(). Call it from the main thread.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/media/MediaError.h"

#include <functional>
#include <string>

namespace kit {

class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
    enum CategoryOption : unsigned {
        MixWithOthers = 1,
        DuckOthers = 2,
        AllowBluetooth = 4,
        DefaultToSpeaker = 8,
    };
    enum class Mode { Default, VoiceChat, VideoRecording, Measurement, MoviePlayback, SpokenAudio };
    enum class PortOverride { None, Speaker };
    enum class RecordPermission { Undetermined, Denied, Granted };

    // The app's session.
    static AudioSession& shared();
    // Forgets the shared session (tests); the permission is read again from defaults.
    static void resetShared();

    bool setCategory(Category category, unsigned options = 0, MediaError* error = nullptr);
    bool setCategory(Category category, Mode mode, unsigned options, MediaError* error = nullptr);
    Category category() const { return m_category; }
    unsigned categoryOptions() const { return m_options; }
    Mode mode() const { return m_mode; }
    bool setMode(Mode mode, MediaError* error = nullptr);

    // Only a play-and-record session can move its output to the speaker.
    bool overrideOutputAudioPort(PortOverride port, MediaError* error = nullptr);
    PortOverride outputPortOverride() const { return m_override; }

    bool setActive(bool active, bool notifyOthersOnDeactivation = false, MediaError* error = nullptr);
    bool isActive() const { return m_active; }
    // Whether the last deactivation asked to let other apps resume.
    bool notifiedOthersOnLastDeactivation() const { return m_notifiedOthers; }

    // 0 to 1; the host (or a test) sets what the device reports.
    float outputVolume() const { return m_outputVolume; }
    void setOutputVolume(float volume);

    RecordPermission recordPermission() const { return m_permission; }
    void requestRecordPermission(OnceCallback<void(bool granted)> completion);
    // Stores an answer as if the person had given it (tests; Undetermined forgets it).
    void setRecordPermission(RecordPermission permission);

    // How the person is asked: the prompt gets an answer function it may call
    // once, from any thread. Installed by the desktop host and by tests.
    using RecordPermissionPrompt = std::function<void(OnceCallback<void(bool granted)> answer)>;
    static void setRecordPermissionPrompt(RecordPermissionPrompt prompt);

private:
    AudioSession();
    void answer(bool granted);

    Category m_category = Category::SoloAmbient;
    unsigned m_options = 0;
    Mode m_mode = Mode::Default;
    PortOverride m_override = PortOverride::None;
    bool m_active = false;
    bool m_notifiedOthers = false;
    float m_outputVolume = 1;
    RecordPermission m_permission = RecordPermission::Undetermined;
    bool m_asking = false;
    std::vector<OnceCallback<void(bool)>> m_waiting;
};

} // namespace kit
