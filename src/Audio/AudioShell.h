// AudioShell: what the audio screens ask of the app shell, one small
// interface per service, installed by the app at launch (tests install
// fakes).
//
// The app places the full audio player (Screens) and shows and hides the
// mini bar (MiniBar) in its window; it owns the video player, to which
// remote controls go while it is active (VideoRemote); the radio's data
// layer keeps the favourites (Favourites); the sound boards download a
// sound's file (SoundFiles). What is playing is not the app's: it is
// AudioPlaybackModel's, in this library.
//
// AudioShell::shared() holds each service weakly. While one is not
// installed its calls do nothing and its readers answer the neutral value
// (no screen, no tab bar, no favourite stored, "not downloaded" at once).
// Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "kit/base/OnceCallback.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioMiniPlayerView;
class AudioPlayerViewController;

class AudioShell {
public:
    // The one full audio player screen.
    class Screens {
    public:
        virtual ~Screens() = default;
        virtual void presentRadioPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index) = 0;
        virtual void presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index) = 0;
        virtual void presentAudioPlayer() = 0;
        // Made on first use.
        virtual std::shared_ptr<AudioPlayerViewController> audioPlayerVC() = 0;
        // Dismisses the full player, then shows the mini bar playing the item.
        virtual void dismissAudioPlayer(const RadioItem& item) = 0;
    };

    // The app's one mini bar over the tab bar.
    class MiniBar {
    public:
        virtual ~MiniBar() = default;
        virtual void showMiniPlayer() = 0;
        virtual void hideMiniPlayer() = 0;
        // Made on first use, and whether it has been put into the window yet.
        virtual std::shared_ptr<AudioMiniPlayerView> miniPlayerView() = 0;
        virtual bool hasInitMiniPlayerView() = 0;
        // Shows the bar and has it play the item of the list (it becomes
        // the item now playing).
        virtual void playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index) = 0;
        // The tab bar's own height.
        virtual double tabbarHeight() = 0;
    };

    // The radio's favourites: store one, remove every row of a channel;
    // each answers whether it worked.
    class Favourites {
    public:
        virtual ~Favourites() = default;
        virtual bool addFavourite(const RadioItem& item) = 0;
        virtual bool removeFavourite(const std::string& channelID) = 0;
    };

    // The video player while it is active: resume (clearing its forced
    // pause), pause and go on to the next video.
    class VideoRemote {
    public:
        virtual ~VideoRemote() = default;
        virtual void resumeVideo() = 0;
        virtual void pauseVideo() = 0;
        virtual void playNextVideo() = 0;
    };

    // The sound boards' download of a sound's file, for the mini bar's
    // menu: answers once on the main queue with the stored file name.
    using SoundDownloaded = kit::OnceCallback<void(bool success, std::string fileName)>;
    class SoundFiles {
    public:
        virtual ~SoundFiles() = default;
        virtual void downloadSound(const std::string& url, SoundDownloaded done) = 0;
    };

    static AudioShell& shared();
    // Back to no services (tests).
    static void reset();

    void install(std::weak_ptr<Screens> service) { m_screens = std::move(service); }
    void install(std::weak_ptr<MiniBar> service) { m_miniBar = std::move(service); }
    void install(std::weak_ptr<Favourites> service) { m_favourites = std::move(service); }
    void install(std::weak_ptr<VideoRemote> service) { m_videoRemote = std::move(service); }
    void install(std::weak_ptr<SoundFiles> service) { m_soundFiles = std::move(service); }

    // The services installed now (null while none is).
    std::shared_ptr<Screens> screens() const { return m_screens.lock(); }
    std::shared_ptr<MiniBar> miniBar() const { return m_miniBar.lock(); }
    std::shared_ptr<Favourites> favourites() const { return m_favourites.lock(); }
    std::shared_ptr<VideoRemote> videoRemote() const { return m_videoRemote.lock(); }
    std::shared_ptr<SoundFiles> soundFiles() const { return m_soundFiles.lock(); }

    void presentRadio(const RadioItem& item, const std::vector<RadioItem>& list, int index) const;
    void presentMedia(const MediaItem& item, const std::vector<MediaItem>& list, int index) const;
    void presentAudioPlayer() const;
    std::shared_ptr<AudioPlayerViewController> fullPlayer() const;
    void dismissAudioPlayer(const RadioItem& item) const;

    void showMiniPlayer() const;
    void hideMiniPlayer() const;
    std::shared_ptr<AudioMiniPlayerView> miniBarView() const;
    bool miniBarInWindow() const;
    void playInMiniBar(const RadioItem& item, const std::vector<RadioItem>& list, int index) const;
    double tabbarHeight() const;

    bool addFavourite(const RadioItem& item) const;
    bool removeFavourite(const std::string& channelID) const;

    void resumeVideo() const;
    void pauseVideo() const;
    void playNextVideo() const;

    void download(const std::string& url, SoundDownloaded done) const;

private:
    std::weak_ptr<Screens> m_screens;
    std::weak_ptr<MiniBar> m_miniBar;
    std::weak_ptr<Favourites> m_favourites;
    std::weak_ptr<VideoRemote> m_videoRemote;
    std::weak_ptr<SoundFiles> m_soundFiles;
};
