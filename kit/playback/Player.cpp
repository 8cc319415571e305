/*
 * Plays one item at a time against a PlayerClock. The rate, m_atEnd and m_stalled hold the
 * playback state, and update() derives from them the clock's speed, the timers, the observers'
 * ticks and what the item's stream is told. Setters and item events change their fields first and
 * then call update(). Its end and stall timers lead to reachedEnd() and stall(), and
 * bufferChanged() ends a stall. A seek made before the item is ready waits until
 * itemStatusChanged() runs it.
 */
#include "kit/playback/Player.h"

#include "kit/playback/PlaybackActivity.h"
#include "kit/playback/detail/ItemStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {
// A stalled item plays on once this much lies ahead (or its input has ended).
constexpr double kResumeAhead = 1.0;
// How often a playing player tells the item's threads where it is.
constexpr double kPositionInterval = 0.5;
}

PlayerObserverToken& PlayerObserverToken::operator=(PlayerObserverToken&& other) noexcept
{
    // Without this test a self-move would remove the token's own observer. The source is left with
    // id 0, which stands for no observer, so only one token removes it.
    if (this != &other) {
        reset();
        m_player = std::move(other.m_player);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void PlayerObserverToken::reset()
{
    // The weak pointer lets a token outlive its player; then there is nothing left to remove.
    if (auto player = m_player.lock(); player && m_id)
        player->removeObserver(m_id);
    m_player.reset();
    m_id = 0;
}

std::shared_ptr<Player> Player::make(PlayerItemPtr item, std::unique_ptr<AudioOutput> output)
{
    KIT_ASSERT_MAIN_THREAD();
    auto player = std::shared_ptr<Player>(new Player(output ? std::move(output) : AudioOutput::makeDefault()));
    if (item)
        player->replaceCurrentItem(std::move(item));
    return player;
}

std::shared_ptr<Player> Player::make(const std::string& url)
{
    KIT_ASSERT_MAIN_THREAD();
    return make(PlayerItem::make(url));
}

Player::Player(std::unique_ptr<AudioOutput> output) : m_output(std::move(output)) {}

Player::~Player()
{
    // Takes this address out of the playing set, where it would otherwise keep isPlaying() true
    // after the player is gone.
    PlaybackActivity::report(this, false);
    detach();
    if (m_pendingSeekCompletion)
        finishPendingSeek(false);
}

void Player::attach()
{
    if (!m_item)
        return;
    m_item->m_onBufferChange = weakBind(*this, [](Player& self) { self.bufferChanged(); });
    if (auto* stream = m_item->stream()) {
        if (m_item->m_time != MediaTime::zero())
            stream->seek(0); // played before: this player starts it from zero
        // Only a device output is handed to the stream; with any other the stream gets none.
        stream->setAudioOutput(m_output->isDevice() ? m_output : nullptr);
        stream->setVolume(m_muted ? 0.0f : m_volume);
    }
}

void Player::detach()
{
    if (!m_item)
        return;
    // Cuts the item loose from this player, so it no longer calls back or sounds through this
    // output and can be given to another player.
    m_item->m_onBufferChange = nullptr;
    if (auto* stream = m_item->stream()) {
        stream->setAudioPlaying(false);
        stream->setAudioOutput(nullptr);
    }
}

void Player::replaceCurrentItem(PlayerItemPtr item)
{
    KIT_ASSERT_MAIN_THREAD();
    if (item == m_item)
        return;
    // Read while the clock still belongs to the old item. attach() uses the saved time to see that
    // an item was played before and needs its stream taken back to zero.
    if (m_item)
        m_item->m_time = currentTime();
    m_endTimer.reset();
    m_stallTimer.reset();
    m_positionTimer.reset();
    detach();
    m_statusObserver.reset();
    finishPendingSeek(false);
    m_item = std::move(item);
    m_atEnd = false;
    // Must be cleared along with the item: update() calls into m_item when it ends a stall, and
    // the new item may be null.
    m_stalled = false;
    m_tickRate = -1; // a new timeline: the ticks are set again
    m_clock = PlayerClock();
    m_clock.setTime(MediaTime::zero());
    attach();
    if (m_item) {
        m_statusObserver = NotificationCenter::defaultCenter().addObserver(
            PlayerItem::statusDidChangeNotification,
            weakBind(*this, [](Player& self, const Notification&) { self.itemStatusChanged(); }),
            m_item.get());
    }
    update();
}

void Player::setRate(float rate)
{
    KIT_ASSERT_MAIN_THREAD();
    const bool changed = rate != m_rate;
    // The rate is kept even when nothing can play yet; update() starts the clock once the item
    // becomes ready.
    m_rate = rate;
    update();
    if (changed)
        postRateChange();
}

void Player::postRateChange()
{
    NotificationCenter::defaultCenter().post(rateDidChangeNotification, m_rate, nullptr, this);
}

void Player::setVolume(float volume)
{
    KIT_ASSERT_MAIN_THREAD();
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void Player::setMuted(bool muted)
{
    KIT_ASSERT_MAIN_THREAD();
    m_muted = muted;
    applyVolume();
}

void Player::applyVolume()
{
    // Muting silences the stream but leaves m_volume alone, so unmuting brings the old volume
    // back.
    if (auto* stream = m_item ? m_item->stream() : nullptr)
        stream->setVolume(m_muted ? 0.0f : m_volume);
}

Player::Status Player::status() const
{
    if (!m_item)
        return Status::Unknown;
    switch (m_item->status()) {
    case PlayerItem::Status::ReadyToPlay:
        return Status::ReadyToPlay;
    case PlayerItem::Status::Failed:
        return Status::Failed;
    default:
        return Status::Unknown;
    }
}

std::optional<MediaError> Player::error() const
{
    return m_item ? m_item->error() : std::nullopt;
}

MediaTime Player::currentTime() const
{
    if (!m_item)
        return MediaTime::zero();
    MediaTime time = m_clock.time();
    MediaTime duration = m_item->duration();
    // The clock can run slightly past the end before the end timer fires: at 10.02 s of a 10 s
    // item this gives 10 s.
    if (duration.isNumeric() && time > duration)
        return duration;
    return time;
}

bool Player::isPlaying() const
{
    // A stalled player still counts as playing; code that needs a moving clock tests m_stalled
    // too.
    return m_rate != 0 && m_item && m_item->status() == PlayerItem::Status::ReadyToPlay && !m_atEnd;
}

void Player::seek(const MediaTime& time, OnceCallback<void(bool)> completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("Player::seek");
    // Only the latest seek can wait; an earlier one still pending completes with false.
    finishPendingSeek(false);
    if (!m_item || m_item->status() == PlayerItem::Status::Failed || !time.isNumeric()) {
        if (completion)
            mainQueue().async([completion = std::move(completion)]() mutable { completion(false); });
        return;
    }
    // The time is kept unclamped, since the duration is settled only when the item is ready.
    if (m_item->status() == PlayerItem::Status::Unknown) {
        m_pendingSeek = time;
        m_pendingSeekCompletion = std::move(completion);
        return;
    }
    // In a 10 s item, -3 s becomes 0 and 12 s becomes 10 s; without a numeric duration only the
    // lower limit applies.
    MediaTime target = maxTime(time, MediaTime::zero());
    MediaTime duration = m_item->duration();
    if (duration.isNumeric())
        target = minTime(target, duration);
    m_clock.setTime(target);
    m_atEnd = duration.isNumeric() && target >= duration && duration > MediaTime::zero();
    m_item->m_loadedFrom = target;
    if (auto* stream = m_item->stream())
        stream->seek(target.seconds());
    // The rate may be unchanged although the clock jumped, so resync forces the ticks to be set
    // for the new position.
    update(true);
    fireTimeObservers();
    if (completion)
        mainQueue().async([completion = std::move(completion)]() mutable { completion(true); });
}

void Player::finishPendingSeek(bool finished)
{
    m_pendingSeek.reset();
    if (auto completion = std::exchange(m_pendingSeekCompletion, nullptr))
        mainQueue().async([completion = std::move(completion), finished]() mutable { completion(finished); });
}

void Player::itemStatusChanged()
{
    if (!m_item)
        return;
    if (m_item->status() == PlayerItem::Status::ReadyToPlay && m_pendingSeek) {
        MediaTime target = *m_pendingSeek;
        // The pending seek is taken out before seek() is called, because seek() starts by failing
        // whatever is still pending.
        auto completion = std::exchange(m_pendingSeekCompletion, nullptr);
        m_pendingSeek.reset();
        seek(target, std::move(completion));
        return;
    }
    if (m_item->status() == PlayerItem::Status::Failed)
        finishPendingSeek(false);
    update();
}

void Player::update(bool resync)
{
    // Waiting for data still counts as playing: a pause key should pause it.
    PlaybackActivity::report(this, m_rate != 0 && m_item && m_item->status() != PlayerItem::Status::Failed && !m_atEnd);
    bool playing = isPlaying();
    if (!playing && m_stalled) {
        // Nothing waits for data while paused; the next play looks again.
        m_stalled = false;
        m_item->setBuffering(m_item->bufferedEnd() - currentTime().seconds() >= kResumeAhead || m_item->bufferReachedEnd(), false);
    }
    bool moving = playing && !m_stalled;
    m_clock.setRate(moving ? m_rate : 0);
    auto* stream = m_item ? m_item->stream() : nullptr;
    // Tells the observers the time at each start and stop. A stall does not count, as isPlaying()
    // stays true through it.
    if (playing != m_wasPlaying) {
        m_wasPlaying = playing;
        fireTimeObservers();
    }
    // The ticks follow the clock: set again whenever it starts, stops,
    // changes speed or jumps; while it runs on they chain themselves.
    const double tickRate = moving ? m_rate : 0;
    if (resync || tickRate != m_tickRate) {
        m_tickRate = tickRate;
        for (const auto& entry : m_observers)
            scheduleTick(entry.first);
    }

    // Both timers depend on position, rate and buffer, so each update drops them and sets them
    // afresh.
    m_endTimer.reset();
    m_stallTimer.reset();
    if (moving) {
        if (auto seconds = m_clock.secondsUntil(m_item->duration())) {
            m_endTimer = Timer::scheduled(*seconds, false, weakBind(*this, [](Player& self, Timer&) {
                self.reachedEnd();
            }));
        }
        if (!m_item->bufferReachedEnd()) {
            MediaTime bufferEnd = MediaTime::fromSeconds(m_item->bufferedEnd(), 600);
            // When the clock gives no time, the timer fires at once and stall() judges the buffer
            // again.
            double seconds = m_clock.secondsUntil(bufferEnd).value_or(0);
            m_stallTimer = Timer::scheduled(seconds, false, weakBind(*this, [](Player& self, Timer&) {
                self.stall();
            }));
        }
    }
    if (stream) {
        stream->setPosition(currentTime().seconds());
        stream->setAudioPlaying(moving);
    }
    if (moving && stream && !m_positionTimer) {
        // Quiet: it changes nothing that shows.
        m_positionTimer = Timer::scheduledQuiet(kPositionInterval, true, weakBind(*this, [](Player& self, Timer&) {
            if (self.m_item && self.m_item->stream())
                self.m_item->stream()->setPosition(self.currentTime().seconds());
        }));
    } else if (!moving) {
        m_positionTimer.reset();
    }
}

void Player::stall()
{
    if (!m_item || m_stalled || m_item->bufferReachedEnd())
        return;
    // The millisecond of tolerance keeps rounding of the buffer's end from passing as new data,
    // which would set the timer again instead of stalling.
    if (m_item->bufferedEnd() > currentTime().seconds() + 1e-3) {
        update(); // the buffer grew meanwhile
        return;
    }
    // Set before update(), which then stops the clock, so the notification finds the player
    // already halted.
    m_stalled = true;
    update();
    m_item->setBuffering(false, true);
    NotificationCenter::defaultCenter().post(PlayerItem::playbackStalledNotification, m_item->url(), nullptr, m_item.get());
}

void Player::bufferChanged()
{
    if (!m_item || m_item->status() != PlayerItem::Status::ReadyToPlay)
        return;
    double ahead = m_item->bufferedEnd() - currentTime().seconds();
    bool ended = m_item->bufferReachedEnd();
    if (m_stalled) {
        // Waiting for a full margin avoids stopping again at once: a stall at 12 s ends when the
        // buffer reaches 13 s, or when the input has ended.
        if (ahead < kResumeAhead && !ended)
            return;
        m_stalled = false;
        m_item->setBuffering(true, false);
    } else {
        m_item->setBuffering(ahead >= kResumeAhead || ended, ahead <= 0 && !ended);
    }
    update();
}

void Player::reachedEnd()
{
    if (!m_item)
        return;
    // An observer of the rate change may replace the item; this reference keeps the ended one
    // alive for its own notification.
    PlayerItemPtr item = m_item;
    m_clock.setTime(item->duration());
    m_atEnd = true;
    // The platform's default action at the end: pause.
    const bool changed = m_rate != 0;
    m_rate = 0;
    update();
    if (changed)
        postRateChange();
    NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, item->url(), nullptr, item.get());
}

PlayerObserverToken Player::addPeriodicTimeObserver(const MediaTime& interval, std::function<void(const MediaTime&)> block)
{
    KIT_ASSERT_MAIN_THREAD();
    uint64_t id = m_nextObserver++;
    TimeObserver observer;
    observer.block = std::move(block);
    // An interval that is not numeric or not above zero becomes one second, as scheduleTick()
    // divides by it.
    observer.interval = interval.isNumeric() && interval.seconds() > 0 ? interval.seconds() : 1.0;
    m_observers.emplace(id, std::move(observer));
    scheduleTick(id);
    return PlayerObserverToken(weak_from_this(), id);
}

void Player::scheduleTick(uint64_t id)
{
    auto found = m_observers.find(id);
    if (found == m_observers.end())
        return;
    TimeObserver& observer = found->second;
    observer.timer.reset();
    // No tick is set while the clock stands; update() schedules them again when it moves.
    if (!isPlaying() || m_stalled)
        return;
    // The next whole interval of the item's time: a tick at 2 s reads 2 s
    // however late playing started or long it waited for data.
    const double now = currentTime().seconds();
    // At 2.3 s with an interval of 0.5 s, floor(4.6) + 1 is 5, so the next tick is at 2.5 s. The
    // small addition makes a tick that fires a hair before 2 s count as the one at 2 s, not repeat
    // it.
    const double next = (std::floor(now / observer.interval + 1e-6) + 1) * observer.interval;
    auto seconds = m_clock.secondsUntil(MediaTime::fromSeconds(next, 600));
    if (!seconds)
        return;
    observer.timer = Timer::scheduled(*seconds, false, weakBind(*this, [id](Player& self, Timer&) {
        auto found = self.m_observers.find(id);
        if (found == self.m_observers.end())
            return;
        auto block = found->second.block; // the block may remove its own observer
        block(self.currentTime());
        // Looks the id up again, so the chain ends if the block removed its observer.
        self.scheduleTick(id);
    }));
}

void Player::fireTimeObservers()
{
    mainQueue().async(weakBind(*this, [](Player& self) {
        // The ids are copied first because a block may add or remove observers, which must not
        // happen while the map is being walked.
        std::vector<uint64_t> ids;
        for (const auto& [id, observer] : self.m_observers)
            ids.push_back(id);
        for (uint64_t id : ids) {
            auto found = self.m_observers.find(id); // an earlier block may have removed it
            if (found == self.m_observers.end())
                continue;
            auto block = found->second.block;
            block(self.currentTime());
        }
    }));
}

void Player::removeObserver(uint64_t id)
{
    m_observers.erase(id);
}

} // namespace kit
