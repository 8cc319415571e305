/*
 * Decides what happens to playback when the app leaves and returns, and fills the lock screen's
 * information. It keeps the background mark itself and reaches the player through the weakly held
 * screen, so without a screen or player frame nothing is paused or shown.
 */
#include "Video/PlayerBackgroundPlay.h"

#include "Core/CMSConfig.h"
#include "Video/PlayerContainerView.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"


void PlayerBackgroundPlay::appMovedToBackground()
{
    KIT_ASSERT_MAIN_THREAD();
    KIT_LOG_INFO() << "appMovedToBackground";
    auto screen = m_screen.lock();
    auto container = screen ? screen->playingFrame() : nullptr;
    if (!container)
        return;
    // Read once before the pause below, which would change the answer; the mark is therefore set
    // even when the video is then paused.
    bool playing = container->isPlaying();
    if (playing)
        m_isPlayingInBGMode = true;
    else
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    if (!CMSConfig::settings().isEnablePlayInBackground && playing)
        screen->pausePlaying();
}

void PlayerBackgroundPlay::appDidBecomeActive()
{
    // Cleared before the checks below, so the mark goes even without a player frame.
    if (m_isPlayingInBGMode)
        m_isPlayingInBGMode = false;
    auto screen = m_screen.lock();
    auto container = screen ? screen->playingFrame() : nullptr;
    if (CMSConfig::settings().isEnablePlayInBackground || !container)
        return;
    container->pauseByRequest();
}

void PlayerBackgroundPlay::updateNowPlayingInfo()
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    auto container = screen->playingFrame();
    const auto& item = screen->playingItem();
    // Without a thumbnail address the lock screen's information is left as it was.
    if (!container || !item || !item->videoThumbnail || item->videoThumbnail->empty())
        return;
    std::string title = item->videoTitle.value_or("");
    m_artworkToken = kit::ImageLoader::shared().load(*item->videoThumbnail,
        kit::weakBind(*this, [title](PlayerBackgroundPlay& self, kit::ImagePtr image) {
            // The player frame is looked up again because it may have gone while the image loaded.
            // The duration is the one known now, while the title was taken when the load began.
            auto screen = self.m_screen.lock();
            auto later = screen ? screen->playingFrame() : nullptr;
            if (image && later) {
                kit::NowPlayingInfo info;
                info.title = title;
                info.artwork = std::make_shared<kit::Image>(*image);
                info.duration = later->durationSeconds();
                kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
            }
            KIT_LOG_INFO() << "MPNowPlayingInfoCenter Info";
        }));
}
