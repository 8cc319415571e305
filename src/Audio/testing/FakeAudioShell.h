// FakeAudioShell: the audio screens' shell for tests, one settable call per
// operation.
//
// FakeAudioShell::installed() installs a fake in AudioShell (a fresh one
// whenever the installed services are not a fake's, e.g. after
// AudioShell::reset()) and returns it. A call the test has set runs; an
// unset one goes on to the service installed before the fake (the app's,
// in tests that link it), else answers the neutral value ("not
// downloaded" at once for a download). Main thread only.
#pragma once

#include "Audio/AudioShell.h"

#include <functional>
#include <memory>

// Stands in front of whatever services the shell held, so a test can replace single operations and
// leave the others working. installed() makes the fake, whose constructor first builds one
// Services object that remembers the earlier services and then installs that object in all five
// slots. A call through the shell reaches Services, which looks up the matching function here at
// that moment and otherwise forwards to the remembered service. The shell holds its services
// weakly, so the fake must stay alive for its calls to work; the static pointer in installed()
// sees to that.
class FakeAudioShell {
public:
    std::function<void(const RadioItem& item, const std::vector<RadioItem>& list, int index)> presentRadioPlayer;
    std::function<void(const MediaItem& item, const std::vector<MediaItem>& list, int index)> presentMediaPlayer;
    std::function<void()> presentAudioPlayer;
    std::function<std::shared_ptr<AudioPlayerViewController>()> audioPlayerVC;
    std::function<void(const RadioItem& item)> dismissAudioPlayer;
    std::function<void()> showMiniPlayer;
    std::function<void()> hideMiniPlayer;
    std::function<std::shared_ptr<AudioMiniPlayerView>()> miniPlayerView;
    std::function<bool()> hasInitMiniPlayerView;
    std::function<void(const RadioItem& item, const std::vector<RadioItem>& list, int index)> playInMiniPlayer;
    std::function<double()> tabbarHeight;
    std::function<bool(const RadioItem& item)> addFavourite;
    std::function<bool(const std::string& channelID)> removeFavourite;
    std::function<void()> resumeVideo;
    std::function<void()> pauseVideo;
    std::function<void()> playNextVideo;
    // A function set here takes over the duty to run done, since nothing else will answer the
    // caller.
    std::function<void(const std::string& url, AudioShell::SoundDownloaded done)> downloadSound;

    // The reference is good until the fake is replaced. After a shell reset the next call destroys
    // the old fake with all its functions, so fetch it again and set them anew.
    static FakeAudioShell& installed()
    {
        static std::shared_ptr<FakeAudioShell> current;
        auto& shell = AudioShell::shared();
        // The Screens slot stands for all five, because the constructor installs the same object
        // in each. After a reset screens() is null, which differs from m_services, so a new fake
        // is made. Plain new is used because make_shared cannot reach the private constructor.
        if (!current || shell.screens() != current->m_services)
            current = std::shared_ptr<FakeAudioShell>(new FakeAudioShell(shell));
        return *current;
    }

private:
    // One object implements all five interfaces, so a single shared pointer keeps every slot
    // filled. The fake owns it, which is why it refers back by plain reference.
    class Services : public AudioShell::Screens,
                     public AudioShell::MiniBar,
                     public AudioShell::Favourites,
                     public AudioShell::VideoRemote,
                     public AudioShell::SoundFiles {
    public:
        // Must run before the fake is installed, or the slots read here would already hold this
        // object and an unset call would forward to itself. Only the reference to the fake is
        // stored; its functions are not touched yet.
        Services(FakeAudioShell& fake, const AudioShell& before)
            : m_fake(fake)
            , m_screens(before.screens())
            , m_miniBar(before.miniBar())
            , m_favourites(before.favourites())
            , m_videoRemote(before.videoRemote())
            , m_soundFiles(before.soundFiles())
        {
        }

        void presentRadioPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index) override
        {
            // The choice is made on every call, so a test may set or clear a function between two
            // calls. A set function replaces the service entirely; the service is not called as
            // well.
            if (m_fake.presentRadioPlayer)
                m_fake.presentRadioPlayer(item, list, index);
            else if (auto service = m_screens.lock())
                service->presentRadioPlayer(item, list, index);
        }
        void presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index) override
        {
            if (m_fake.presentMediaPlayer)
                m_fake.presentMediaPlayer(item, list, index);
            else if (auto service = m_screens.lock())
                service->presentMediaPlayer(item, list, index);
        }
        void presentAudioPlayer() override
        {
            if (m_fake.presentAudioPlayer)
                m_fake.presentAudioPlayer();
            else if (auto service = m_screens.lock())
                service->presentAudioPlayer();
        }
        std::shared_ptr<AudioPlayerViewController> audioPlayerVC() override
        {
            // The function's answer is final: a null it returns is passed on and does not fall
            // through to the service.
            if (m_fake.audioPlayerVC)
                return m_fake.audioPlayerVC();
            auto service = m_screens.lock();
            return service ? service->audioPlayerVC() : nullptr;
        }
        void dismissAudioPlayer(const RadioItem& item) override
        {
            if (m_fake.dismissAudioPlayer)
                m_fake.dismissAudioPlayer(item);
            else if (auto service = m_screens.lock())
                service->dismissAudioPlayer(item);
        }
        void showMiniPlayer() override
        {
            // Each operation is chosen by itself: with only hideMiniPlayer set, showing still goes
            // to the earlier mini bar.
            if (m_fake.showMiniPlayer)
                m_fake.showMiniPlayer();
            else if (auto service = m_miniBar.lock())
                service->showMiniPlayer();
        }
        void hideMiniPlayer() override
        {
            if (m_fake.hideMiniPlayer)
                m_fake.hideMiniPlayer();
            else if (auto service = m_miniBar.lock())
                service->hideMiniPlayer();
        }
        std::shared_ptr<AudioMiniPlayerView> miniPlayerView() override
        {
            if (m_fake.miniPlayerView)
                return m_fake.miniPlayerView();
            auto service = m_miniBar.lock();
            return service ? service->miniPlayerView() : nullptr;
        }
        bool hasInitMiniPlayerView() override
        {
            if (m_fake.hasInitMiniPlayerView)
                return m_fake.hasInitMiniPlayerView();
            auto service = m_miniBar.lock();
            // False when there is no earlier service, and the service is not asked in that case.
            return service && service->hasInitMiniPlayerView();
        }
        void playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index) override
        {
            if (m_fake.playInMiniPlayer)
                m_fake.playInMiniPlayer(item, list, index);
            else if (auto service = m_miniBar.lock())
                service->playInMiniPlayer(item, list, index);
        }
        double tabbarHeight() override
        {
            if (m_fake.tabbarHeight)
                return m_fake.tabbarHeight();
            auto service = m_miniBar.lock();
            return service ? service->tabbarHeight() : 0;
        }
        bool addFavourite(const RadioItem& item) override
        {
            // False from a set function means the store failed; the earlier favourites are not
            // tried afterwards.
            if (m_fake.addFavourite)
                return m_fake.addFavourite(item);
            auto service = m_favourites.lock();
            return service && service->addFavourite(item);
        }
        bool removeFavourite(const std::string& channelID) override
        {
            if (m_fake.removeFavourite)
                return m_fake.removeFavourite(channelID);
            auto service = m_favourites.lock();
            return service && service->removeFavourite(channelID);
        }
        void resumeVideo() override
        {
            if (m_fake.resumeVideo)
                m_fake.resumeVideo();
            else if (auto service = m_videoRemote.lock())
                service->resumeVideo();
        }
        void pauseVideo() override
        {
            if (m_fake.pauseVideo)
                m_fake.pauseVideo();
            else if (auto service = m_videoRemote.lock())
                service->pauseVideo();
        }
        void playNextVideo() override
        {
            if (m_fake.playNextVideo)
                m_fake.playNextVideo();
            else if (auto service = m_videoRemote.lock())
                service->playNextVideo();
        }
        void downloadSound(const std::string& url, AudioShell::SoundDownloaded done) override
        {
            // done can be moved only once, and just one branch runs, so it is handed on or
            // answered here, not both. The last branch answers before downloadSound returns, with
            // an empty file name.
            if (m_fake.downloadSound)
                m_fake.downloadSound(url, std::move(done));
            else if (auto service = m_soundFiles.lock())
                service->downloadSound(url, std::move(done));
            else
                done(false, {});
        }

    private:
        FakeAudioShell& m_fake;
        // Weak, so the fake does not prolong the life of the services it stands before. Once one
        // is gone, its unset calls give the neutral answer.
        std::weak_ptr<AudioShell::Screens> m_screens;
        std::weak_ptr<AudioShell::MiniBar> m_miniBar;
        std::weak_ptr<AudioShell::Favourites> m_favourites;
        std::weak_ptr<AudioShell::VideoRemote> m_videoRemote;
        std::weak_ptr<AudioShell::SoundFiles> m_soundFiles;
    };

    // m_services is built before the body runs, so it captures the earlier services while they are
    // still in the slots.
    explicit FakeAudioShell(AudioShell& shell)
        : m_services(std::make_shared<Services>(*this, shell))
    {
        // The conversion to a named base picks the install overload; m_services passed as it is
        // would match all five and not compile.
        shell.install(std::weak_ptr<AudioShell::Screens>(m_services));
        shell.install(std::weak_ptr<AudioShell::MiniBar>(m_services));
        shell.install(std::weak_ptr<AudioShell::Favourites>(m_services));
        shell.install(std::weak_ptr<AudioShell::VideoRemote>(m_services));
        shell.install(std::weak_ptr<AudioShell::SoundFiles>(m_services));
    }

    // The fake's own hold on the installed object. When the fake is destroyed and no caller still
    // holds the object, the shell's slots read null.
    std::shared_ptr<Services> m_services;
};
