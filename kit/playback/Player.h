// Player: plays one item at a time (the app keeps one long-lived player).
//
// Timing: the position is a PlayerClock on the run loop's clock. It moves
// while the player is playing: a rate other than 0 and a current item that
// is ready and not at its end. Periodic time observers fire on the main
// run loop each time the position reaches a whole multiple of their
// interval, so ten seconds of a ManualClock give ten ticks, a tick at 2 s
// reads 2 s however late playing started, and nothing ticks while the
// clock waits for data; each gets the current time. They also fire
// once, on a later turn, when playing starts or stops and after a seek. At the item's
// end the player pauses (rate 0) and posts the item's
// didPlayToEndTimeNotification — for that item only, and never for an item
// that was replaced first. Replacing the item keeps the rate, starts the new
// item at zero and stops everything tied to the old one.
//
// Sound: with a real audio device (AudioOutput::makeDefault) the item's
// decoding thread keeps about half a second queued on the device; with the
// null output no sound is decoded and the clock alone keeps time. Video
// pictures come from a PlayerVideoOutput attached to the item. Nothing is
// read or decoded on the main thread, so replacing or dropping an item
// returns at once, whatever its server does.
//
// Stalls: while a remote item's position reaches the end of what has been
// read, the clock stands still (the item's buffer is empty and
// playbackStalledNotification is posted); it moves on with the data.
//
// Its rate is observable: rateDidChangeNotification (the player as sender)
// follows every change of the rate, the pause at an item's end included,
// as a key-value observer of a platform player's rate would hear it.
//
// status()/error() tell the current item's outcome: Unknown until it is
// loaded, Failed with its error. A seek completes once on the main queue:
// true when it took effect, false when it was superseded or the item
// failed or was replaced. Main-thread type.
#pragma once

#include "kit/playback/AudioOutput.h"
#include "kit/playback/PlayerClock.h"
#include "kit/playback/PlayerItem.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/RunLoop.h"

#include <functional>
#include <map>
#include <memory>

namespace kit {

class Player;

// Removes a periodic time observer when destroyed or reset.
class PlayerObserverToken {
public:
    PlayerObserverToken() = default;
    PlayerObserverToken(PlayerObserverToken&&) noexcept = default;
    PlayerObserverToken& operator=(PlayerObserverToken&& other) noexcept;
    ~PlayerObserverToken() { reset(); }
    void reset();
    explicit operator bool() const { return m_id != 0; }

private:
    friend class Player;
    PlayerObserverToken(std::weak_ptr<Player> player, uint64_t id) : m_player(std::move(player)), m_id(id) {}
    std::weak_ptr<Player> m_player;
    uint64_t m_id = 0;
};

class Player : public std::enable_shared_from_this<Player> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };
    static constexpr const char* rateDidChangeNotification = "PlayerRateDidChange";

    // output null: AudioOutput::makeDefault().
    static std::shared_ptr<Player> make(PlayerItemPtr item = nullptr, std::unique_ptr<AudioOutput> output = nullptr);
    static std::shared_ptr<Player> make(const std::string& url);
    ~Player();

    const PlayerItemPtr& currentItem() const { return m_item; }
    void replaceCurrentItem(PlayerItemPtr item);

    void play() { setRate(1); }
    void pause() { setRate(0); }
    float rate() const { return m_rate; }
    void setRate(float rate);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted);

    Status status() const;
    std::optional<MediaError> error() const;
    // Position in the current item (zero without one).
    MediaTime currentTime() const;
    // Clamped to the item's duration when that is known.
    void seek(const MediaTime& time, OnceCallback<void(bool finished)> completion = {});

    [[nodiscard]] PlayerObserverToken addPeriodicTimeObserver(const MediaTime& interval,
        std::function<void(const MediaTime&)> block);
    bool isOutputDevice() const { return m_output->isDevice(); }
    // True while the clock stands still for want of data.
    bool isWaitingForData() const { return m_stalled; }

private:
    friend class PlayerObserverToken;
    explicit Player(std::unique_ptr<AudioOutput> output);
    bool isPlaying() const;
    void itemStatusChanged();
    void attach();
    void detach();
    void bufferChanged();
    void stall();
    // Brings the clock, the timers and the item's threads in line with the state.
    void update(bool resync = false);
    void reachedEnd();
    void finishPendingSeek(bool finished);
    // Tells every time observer the current time on a later turn.
    void fireTimeObservers();
    // Sets the observer's timer for its next whole interval of the item's
    // time, while the clock moves; none otherwise.
    void scheduleTick(uint64_t id);
    void postRateChange();
    void removeObserver(uint64_t id);
    void applyVolume();

    std::shared_ptr<AudioOutput> m_output; // shared with the item's decoding thread
    PlayerItemPtr m_item;
    ObserverToken m_statusObserver;
    PlayerClock m_clock;
    float m_rate = 0;
    float m_volume = 1;
    bool m_muted = false;
    bool m_atEnd = false;
    std::unique_ptr<Timer> m_endTimer;
    std::unique_ptr<Timer> m_stallTimer;
    std::unique_ptr<Timer> m_positionTimer; // tells the item's threads where playback is
    bool m_stalled = false;
    bool m_wasPlaying = false;
    std::optional<MediaTime> m_pendingSeek;
    OnceCallback<void(bool)> m_pendingSeekCompletion;
    struct TimeObserver {
        std::function<void(const MediaTime&)> block;
        double interval = 1;
        std::unique_ptr<Timer> timer;
    };
    std::map<uint64_t, TimeObserver> m_observers;
    double m_tickRate = 0; // the clock's rate the ticks were set for
    uint64_t m_nextObserver = 1;
};

using PlayerPtr = std::shared_ptr<Player>;

} // namespace kit
