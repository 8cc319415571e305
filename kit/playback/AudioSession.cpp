/*
 * Keeps the session's choices in plain members and enforces just two rules, both about the speaker
 * belonging to a play-and-record session. The rest carries the record permission from the prompt
 * to the callers. A request joins m_waiting, the first one opens the prompt, and the answer hops
 * to the main queue, where answer() stores it and hands it to every waiting completion on
 * systemQueue(). A mutex guards the prompt alone; the session's members have no lock and rely on
 * main-thread use.
 */
#include "kit/playback/AudioSession.h"

#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/UserDefaults.h"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

namespace kit {

namespace {

constexpr const char* kPermissionKey = "kit.audioSession.recordPermission";

std::unique_ptr<AudioSession> g_shared;
std::mutex g_promptMutex;
AudioSession::RecordPermissionPrompt g_prompt;

} // namespace

AudioSession& AudioSession::shared()
{
    if (!g_shared)
        g_shared.reset(new AudioSession());
    return *g_shared;
}

void AudioSession::resetShared()
{
    g_shared.reset();
    setRecordPermissionPrompt(nullptr);
}

AudioSession::AudioSession()
{
    // A missing key or any other text leaves the permission Undetermined, so the next request
    // asks.
    auto stored = UserDefaults::standard().stringForKey(kPermissionKey);
    if (stored == "granted")
        m_permission = RecordPermission::Granted;
    else if (stored == "denied")
        m_permission = RecordPermission::Denied;
}

bool AudioSession::setCategory(Category category, unsigned options, MediaError* error)
{
    return setCategory(category, m_mode, options, error);
}

bool AudioSession::setCategory(Category category, Mode mode, unsigned options, MediaError* error)
{
    // The check comes before any assignment, so a refused call leaves category, mode and options
    // as they were.
    if ((options & DefaultToSpeaker) && category != Category::PlayAndRecord) {
        if (error)
            *error = {MediaError::Code::InvalidArgument, "Only a play-and-record session can default to the speaker", 0};
        return false;
    }
    m_category = category;
    m_mode = mode;
    m_options = options;
    // Keeps the rule that a Speaker override exists only with PlayAndRecord: going from
    // PlayAndRecord with Speaker to Playback leaves None.
    if (category != Category::PlayAndRecord)
        m_override = PortOverride::None;
    return true;
}

bool AudioSession::setMode(Mode mode, MediaError*)
{
    m_mode = mode;
    return true;
}

bool AudioSession::overrideOutputAudioPort(PortOverride port, MediaError* error)
{
    if (port == PortOverride::Speaker && m_category != Category::PlayAndRecord) {
        if (error)
            *error = {MediaError::Code::InvalidArgument, "Only a play-and-record session can override its output", 0};
        return false;
    }
    m_override = port;
    return true;
}

bool AudioSession::setActive(bool active, bool notifyOthersOnDeactivation, MediaError*)
{
    // Recorded on deactivation only, so activating again does not erase what the last deactivation
    // asked for.
    if (!active)
        m_notifiedOthers = notifyOthersOnDeactivation;
    m_active = active;
    return true;
}

void AudioSession::setOutputVolume(float volume)
{
    m_outputVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSession::setRecordPermission(RecordPermission permission)
{
    m_permission = permission;
    auto& defaults = UserDefaults::standard();
    if (permission == RecordPermission::Undetermined)
        defaults.removeObject(kPermissionKey);
    else
        defaults.setString(kPermissionKey, permission == RecordPermission::Granted ? "granted" : "denied");
}

void AudioSession::setRecordPermissionPrompt(RecordPermissionPrompt prompt)
{
    std::lock_guard lock(g_promptMutex);
    g_prompt = std::move(prompt);
}

void AudioSession::requestRecordPermission(OnceCallback<void(bool)> completion)
{
    // A known answer still goes through systemQueue(), so the completion has the same context
    // whether or not the person was asked.
    if (m_permission != RecordPermission::Undetermined) {
        bool granted = m_permission == RecordPermission::Granted;
        systemQueue().async([completion = std::move(completion), granted]() mutable { completion(granted); });
        return;
    }
    // Joins the list before the m_asking test, so a second request made while the prompt is open
    // shares its answer.
    m_waiting.push_back(std::move(completion));
    if (m_asking)
        return;
    m_asking = true;
    RecordPermissionPrompt prompt;
    {
        std::lock_guard lock(g_promptMutex);
        // The copy lets the prompt run without the lock held; a prompt that installs another one
        // would otherwise lock g_promptMutex twice.
        prompt = g_prompt;
    }
    // The answer may come from any thread; it runs once.
    AudioSession* session = this;
    OnceCallback<void(bool)> answer = [session](bool granted) {
        // The pointer is compared with the shared session before it is used, so an answer that
        // arrives after resetShared() does not reach a deleted session.
        mainQueue().async([session, granted] {
            if (g_shared.get() == session)
                session->answer(granted);
        });
    };
    if (prompt)
        prompt(std::move(answer));
    else
        answer(false);
}

void AudioSession::answer(bool granted)
{
    m_asking = false;
    setRecordPermission(granted ? RecordPermission::Granted : RecordPermission::Denied);
    // The person has answered: the answer is handed on before the run loop
    // goes on, as a platform's would be, so no time passes on its clock
    // between the answer and what the app does with it (a take that starts).
    auto waiting = std::exchange(m_waiting, {});
    if (waiting.empty())
        return;
    // The queued block refers to this local promise, so the wait below also keeps it alive. A
    // completion must not wait for the main thread, which is blocked here until the last
    // completion returns.
    std::promise<void> handedOn;
    systemQueue().async([waiting = std::move(waiting), granted, &handedOn]() mutable {
        for (auto& completion : waiting)
            completion(granted);
        handedOn.set_value();
    });
    handedOn.get_future().wait();
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetAudioSession { &AudioSession::resetShared };

} // namespace kit
