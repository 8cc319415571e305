/*
 * Chains the resolver, a PlayerItem and a Player, and turns their events into one State. load()
 * clears the previous video through stop() and asks the resolver; resolved() picks an address and
 * hands an observed item to the player; itemStatusChanged() then settles Loading into Ready or
 * Error. Failures on the way meet in fail(), and state changes pass through setState(), which
 * ignores repeats.
 */
#include "kit/playback/EmbeddedVideoPlayer.h"

namespace kit {

std::shared_ptr<EmbeddedVideoPlayer> EmbeddedVideoPlayer::make(StreamResolver resolver, std::unique_ptr<AudioOutput> output)
{
    KIT_ASSERT_MAIN_THREAD();
    return std::shared_ptr<EmbeddedVideoPlayer>(new EmbeddedVideoPlayer(std::move(resolver), std::move(output)));
}

EmbeddedVideoPlayer::EmbeddedVideoPlayer(StreamResolver resolver, std::unique_ptr<AudioOutput> output)
    : m_resolver(std::move(resolver)), m_player(Player::make(nullptr, std::move(output)))
{
}

std::string EmbeddedVideoPlayer::chooseStream(const VideoStreams& streams)
{
    // The order of this list decides, not the map's: streams with keys 22 and 36 give the address
    // of 22.
    for (auto key : {"18", "22", VideoStreams::liveStreamKey, "36"}) {
        auto found = streams.streamURLs.find(key);
        if (found != streams.streamURLs.end())
            return found->second;
    }
    return {};
}

void EmbeddedVideoPlayer::load(const std::string& videoId)
{
    KIT_ASSERT_MAIN_THREAD();
    // Also brings the state back to Unstarted, so a load() during playback reports Unstarted and
    // then Loading.
    stop();
    m_videoId = videoId;
    setState(State::Loading);
    m_request = m_resolver.resolve(videoId, weakBind(*this, [](EmbeddedVideoPlayer& self, std::optional<VideoStreams> streams, std::optional<MediaError> error) {
        self.resolved(std::move(streams), std::move(error));
    }));
}

void EmbeddedVideoPlayer::resolved(std::optional<VideoStreams> streams, std::optional<MediaError> error)
{
    if (!streams) {
        fail(error.value_or(MediaError{MediaError::Code::Unknown, "The video could not be resolved", 0}));
        return;
    }
    m_streamURL = chooseStream(*streams);
    if (m_streamURL.empty()) {
        fail(MediaError{MediaError::Code::NotSupported, "The video offers no stream to play: " + m_videoId, 0});
        return;
    }
    auto item = PlayerItem::make(m_streamURL);
    auto& center = NotificationCenter::defaultCenter();
    // Both observers are tied to this item and are in place before the player gets it, so a status
    // change during the hand-over is not missed.
    m_statusObserver = center.addObserver(
        PlayerItem::statusDidChangeNotification,
        weakBind(*this, [](EmbeddedVideoPlayer& self, const Notification&) { self.itemStatusChanged(); }),
        item.get());
    m_endObserver = center.addObserver(
        PlayerItem::didPlayToEndTimeNotification,
        weakBind(*this, [](EmbeddedVideoPlayer& self, const Notification&) { self.setState(State::Ended); }),
        item.get());
    m_player->replaceCurrentItem(item);
}

void EmbeddedVideoPlayer::itemStatusChanged()
{
    auto item = m_player->currentItem();
    // Only a verdict reached while Loading counts, which keeps later status changes from running
    // onReady again.
    if (!item || m_state != State::Loading)
        return;
    if (item->status() == PlayerItem::Status::ReadyToPlay) {
        // The state is Ready before onReady runs, so that callback may call play() and have it
        // accepted.
        setState(State::Ready);
        if (onReady)
            onReady();
    } else if (item->status() == PlayerItem::Status::Failed) {
        fail(item->error().value_or(MediaError{}));
    }
}

void EmbeddedVideoPlayer::fail(const MediaError& error)
{
    m_player->replaceCurrentItem(nullptr);
    setState(State::Error);
    if (onError)
        onError(error);
}

void EmbeddedVideoPlayer::play()
{
    KIT_ASSERT_MAIN_THREAD();
    // In other states the call is dropped, not remembered: play() during Loading does not start
    // the video once it is ready.
    if (m_state == State::Ready || m_state == State::Paused || m_state == State::Ended) {
        // The player still stands at its end here, and its clock would not move until a seek takes
        // it back.
        if (m_state == State::Ended)
            m_player->seek(MediaTime::zero());
        m_player->play();
        setState(State::Playing);
    }
}

void EmbeddedVideoPlayer::pause()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_state == State::Playing) {
        m_player->pause();
        setState(State::Paused);
    }
}

void EmbeddedVideoPlayer::stop()
{
    KIT_ASSERT_MAIN_THREAD();
    m_request.cancel();
    // The observers go before the item is taken out, so the old video cannot change the state any
    // more.
    m_statusObserver.reset();
    m_endObserver.reset();
    m_player->pause();
    m_player->replaceCurrentItem(nullptr);
    m_streamURL.clear();
    if (m_state != State::Unstarted)
        setState(State::Unstarted);
}

void EmbeddedVideoPlayer::setState(State state)
{
    if (state == m_state)
        return;
    // Stored before the callback, which may read state() or call back into the player.
    m_state = state;
    if (onStateChange)
        onStateChange(state);
}

} // namespace kit
