// AudioPlayer: the app's one shared audio player (`sharedAudioPlayer`).
//
// Sounds, radio channels, downloaded sounds and local files all play
// through its one media player. A load checks the asset first ("playable",
// no protected content) and then installs it paused; it announces the
// outcome with "readyToLoadAudioNotification", whose object is the item's
// duration in seconds (NaN for a live stream) or -1 when loading failed. A
// later load supersedes an earlier one still loading: the earlier result is
// dropped unseen. While an item plays, "progressAudioNotification" carries
// the item's own elapsed time to the nearest second (never past its whole
// length), about once a second: a seek to 42.7 s posts 43 on its first tick.
//
// Addresses go through kit's media access rules (files only from the app's
// folders, remote media only over http(s)); text that is not a URL is
// ignored without a notice. `play` never plays over a video: while the
// video player is minimized or full screen it pauses and logs
// "force-pause-audio-vid-inplay". The end-of-item notice is offered only for
// the item this player installed. Main thread only.
#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/media/Asset.h"
#include "kit/playback/Player.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    static constexpr const char* readyToLoadAudioNotification = "readyToLoadAudioNotification";
    static constexpr const char* progressAudioNotification = "progressAudioNotification";
    static constexpr int64_t loadAudioFailStatus = -1;

    static AudioPlayer& shared();
    // A fresh player in place of the shared one (tests).
    static void resetShared();

    // The media player in use; made by the first load (callers that set one
    // of their own keep it).
    kit::PlayerPtr player;
    // The asset of the last load request and the item installed last.
    kit::AssetPtr asset;
    kit::PlayerItemPtr playerItem;
    // The last elapsed whole second posted with "progressAudioNotification".
    int64_t progressValue = 0;
    bool hasInitPlayer = false;

    // Loads a URL text (remote or file URL); text that is not a URL does
    // nothing at all.
    void loadAudio(const std::string& urlText);
    void loadLocalAudio(const std::filesystem::path& file);
    // Plays Documents/<fileName> (".mp3" added to a name without a dot) when
    // it exists, else the URL text when there is one. A name that is not one
    // safe file name is not looked up.
    void playLocalOrRemote(const std::string& fileName, const std::optional<std::string>& urlText);

    // A rate other than 0 and no error.
    bool isPlaying() const;
    void pause();
    // Resumes only while the video player is hidden.
    void play();
    // Seeks the current item; a playing item goes on playing (through play).
    void seek(float seconds);
    void releaseTimeObserver();

    // Calls `handler` when the item this player installed plays to its end;
    // other items ending (videos, radio streams) are not heard.
    [[nodiscard]] kit::ObserverToken observeEndOfItem(std::function<void()> handler);
    // Calls the handler after every change of the player's rate (a play, a
    // pause from anywhere, the pause at an item's end), on the main queue.
    [[nodiscard]] kit::ObserverToken observeRate(std::function<void()> handler);

private:
    void startLoading(const std::string& url);
    void assetLoaded(const kit::AssetPtr& loaded);
    void install(const kit::AssetPtr& loaded);
    void postReady(kit::Json object);

    kit::PlayerObserverToken m_timeObserverToken;
    // The second last posted with the progress notice.
    std::optional<int64_t> m_postedSecond;
};
