// EmbeddedVideoPlayer: the stand-in for the site's embedded web player. It
// takes a video id, finds a stream with the StreamResolver (format 18, then
// 22, the live playlist, then 36) and plays it with a Player, reporting the
// web player's states.
//
// load() moves to Loading, then to Ready (onReady) or Error (onError, once
// per load). play() and pause() move between Playing and Paused once
// ready; the end of the video gives Ended. Every state change calls
// onStateChange. A new load() drops the previous video and its callbacks.
// No page script is ever run. Main-thread type.
#pragma once

#include "kit/playback/Player.h"
#include "kit/playback/StreamResolver.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class EmbeddedVideoPlayer : public std::enable_shared_from_this<EmbeddedVideoPlayer> {
public:
    enum class State { Unstarted, Loading, Ready, Playing, Paused, Ended, Error };

    static std::shared_ptr<EmbeddedVideoPlayer> make(StreamResolver resolver = StreamResolver(),
        std::unique_ptr<AudioOutput> output = nullptr);

    void load(const std::string& videoId);
    void play();
    void pause();
    void stop();

    State state() const { return m_state; }
    const std::string& videoId() const { return m_videoId; }
    // The chosen stream address (empty until resolved).
    const std::string& streamURL() const { return m_streamURL; }
    // The player underneath, for a view that shows its pictures.
    const PlayerPtr& player() const { return m_player; }
    MediaTime currentTime() const { return m_player->currentTime(); }

    std::function<void()> onReady;
    std::function<void(State)> onStateChange;
    std::function<void(const MediaError&)> onError;

    // The address to play from resolved streams: 18, 22, live, 36; empty when none.
    static std::string chooseStream(const VideoStreams& streams);

private:
    EmbeddedVideoPlayer(StreamResolver resolver, std::unique_ptr<AudioOutput> output);
    void setState(State state);
    void resolved(std::optional<VideoStreams> streams, std::optional<MediaError> error);
    void itemStatusChanged();
    void fail(const MediaError& error);

    StreamResolver m_resolver;
    PlayerPtr m_player;
    State m_state = State::Unstarted;
    std::string m_videoId;
    std::string m_streamURL;
    RequestToken m_request;
    ObserverToken m_statusObserver;
    ObserverToken m_endObserver;
};

} // namespace kit
