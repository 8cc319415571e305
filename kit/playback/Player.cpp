#include "kit/playback/Player.h"

#include "kit/playback/PlaybackActivity.h"
#include "kit/playback/detail/PlaybackFeeder.h"

#include <algorithm>
#include <utility>

namespace kit {

PlayerObserverToken& PlayerObserverToken::operator=(PlayerObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_player = std::move(other.m_player);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void PlayerObserverToken::reset()
{
    if (auto player = m_player.lock(); player && m_id)
        player->removeObserver(m_id);
    m_player.reset();
    m_id = 0;
}

std::shared_ptr<Player> Player::make(PlayerItemPtr item, std::unique_ptr<AudioOutput> output)
{
    auto player = std::shared_ptr<Player>(new Player(output ? std::move(output) : AudioOutput::makeDefault()));
    if (item)
        player->replaceCurrentItem(std::move(item));
    return player;
}

std::shared_ptr<Player> Player::make(const std::string& url)
{
    return make(PlayerItem::make(url));
}

Player::Player(std::unique_ptr<AudioOutput> output) : m_output(std::move(output)) {}

Player::~Player()
{
    PlaybackActivity::report(this, false);
    m_feeder.reset();
    if (m_pendingSeekCompletion)
        finishPendingSeek(false);
}

void Player::replaceCurrentItem(PlayerItemPtr item)
{
    if (item == m_item)
        return;
    if (m_item)
        m_item->m_time = currentTime();
    m_endTimer.reset();
    m_feeder.reset();
    m_feederPlaying = false;
    m_statusObserver.reset();
    finishPendingSeek(false);
    m_item = std::move(item);
    m_atEnd = false;
    m_clock = PlayerClock();
    m_clock.setTime(MediaTime::zero());
    if (m_item) {
        std::weak_ptr<Player> weak = weak_from_this();
        m_statusObserver = NotificationCenter::defaultCenter().addObserver(
            PlayerItem::statusDidChangeNotification,
            [weak](const Notification&) {
                if (auto self = weak.lock())
                    self->itemStatusChanged();
            },
            m_item.get());
    }
    update();
}

void Player::setRate(float rate)
{
    m_rate = rate;
    update();
}

void Player::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void Player::setMuted(bool muted)
{
    m_muted = muted;
    applyVolume();
}

void Player::applyVolume()
{
    if (m_feeder)
        m_feeder->setVolume(m_muted ? 0.0f : m_volume);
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
    if (duration.isNumeric() && time > duration)
        return duration;
    return time;
}

bool Player::isPlaying() const
{
    return m_rate != 0 && m_item && m_item->status() == PlayerItem::Status::ReadyToPlay && !m_atEnd;
}

void Player::seek(const MediaTime& time, std::function<void(bool)> completion)
{
    finishPendingSeek(false);
    if (!m_item || m_item->status() == PlayerItem::Status::Failed || !time.isNumeric()) {
        if (completion)
            mainQueue().async([completion] { completion(false); });
        return;
    }
    if (m_item->status() == PlayerItem::Status::Unknown) {
        m_pendingSeek = time;
        m_pendingSeekCompletion = std::move(completion);
        return;
    }
    MediaTime target = maxTime(time, MediaTime::zero());
    MediaTime duration = m_item->duration();
    if (duration.isNumeric())
        target = minTime(target, duration);
    m_clock.setTime(target);
    m_atEnd = duration.isNumeric() && target >= duration && duration > MediaTime::zero();
    update(true);
    if (completion)
        mainQueue().async([completion] { completion(true); });
}

void Player::finishPendingSeek(bool finished)
{
    m_pendingSeek.reset();
    if (auto completion = std::exchange(m_pendingSeekCompletion, nullptr))
        mainQueue().async([completion, finished] { completion(finished); });
}

void Player::itemStatusChanged()
{
    if (!m_item)
        return;
    if (m_item->status() == PlayerItem::Status::ReadyToPlay && m_pendingSeek) {
        MediaTime target = *m_pendingSeek;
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
    m_clock.setRate(playing ? m_rate : 0);

    m_endTimer.reset();
    if (playing) {
        if (auto seconds = m_clock.secondsUntil(m_item->duration())) {
            std::weak_ptr<Player> weak = weak_from_this();
            m_endTimer = Timer::scheduled(*seconds, false, [weak](Timer&) {
                if (auto self = weak.lock())
                    self->reachedEnd();
            });
        }
    }

    bool wantsSound = m_output->isDevice() && m_item && m_item->status() == PlayerItem::Status::ReadyToPlay
        && m_item->hasAudio();
    if (wantsSound && !m_feeder) {
        std::weak_ptr<Player> weak = weak_from_this();
        m_feeder = std::make_unique<media_detail::PlaybackFeeder>(m_item->url(), *m_output, [weak](bool empty) {
            auto self = weak.lock();
            if (!self || !self->m_item)
                return;
            self->m_item->setBuffering(!empty, empty);
            if (empty)
                NotificationCenter::defaultCenter().post(
                    PlayerItem::playbackStalledNotification, self->m_item->url(), nullptr, self->m_item.get());
        });
        applyVolume();
    }
    if (m_feeder) {
        if (playing && (!m_feederPlaying || resync))
            m_feeder->play(currentTime().seconds());
        else if (!playing && m_feederPlaying)
            m_feeder->pause();
        m_feederPlaying = playing;
    }
}

void Player::reachedEnd()
{
    if (!m_item)
        return;
    PlayerItemPtr item = m_item;
    m_clock.setTime(item->duration());
    m_atEnd = true;
    // The platform's default action at the end: pause.
    m_rate = 0;
    update();
    NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, item->url(), nullptr, item.get());
}

PlayerObserverToken Player::addPeriodicTimeObserver(const MediaTime& interval, std::function<void(const MediaTime&)> block)
{
    double seconds = interval.isNumeric() && interval.seconds() > 0 ? interval.seconds() : 1.0;
    uint64_t id = m_nextObserver++;
    std::weak_ptr<Player> weak = weak_from_this();
    TimeObserver observer;
    observer.block = std::move(block);
    observer.timer = Timer::scheduled(seconds, true, [weak, id](Timer&) {
        auto self = weak.lock();
        if (!self || !self->isPlaying())
            return;
        auto found = self->m_observers.find(id);
        if (found == self->m_observers.end())
            return;
        auto block = found->second.block; // the block may remove its own observer
        block(self->currentTime());
    });
    m_observers.emplace(id, std::move(observer));
    return PlayerObserverToken(weak, id);
}

void Player::removeObserver(uint64_t id)
{
    m_observers.erase(id);
}

} // namespace kit
