#include "Video/PlayerBackgroundPlay.h"

#include "Core/CMSConfig.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"


PlayerBackgroundPlay::PlayerBackgroundPlay(PlayerViewController& player)
    : m_player(player)
{
}

void PlayerBackgroundPlay::appMovedToBackground()
{
    KIT_ASSERT_MAIN_THREAD();
    KIT_LOG_INFO() << "appMovedToBackground";
    auto container = m_player.playerContainerView();
    if (!container)
        return;
    bool playing = container->isPlaying();
    if (playing)
        m_isPlayingInBGMode = true;
    else
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    if (!CMSConfig::settings().isEnablePlayInBackground && playing)
        m_player.pauseVideo();
}

void PlayerBackgroundPlay::appDidBecomeActive()
{
    if (m_isPlayingInBGMode)
        m_isPlayingInBGMode = false;
    auto container = m_player.playerContainerView();
    if (CMSConfig::settings().isEnablePlayInBackground || !container)
        return;
    container->pauseByRequest();
}

void PlayerBackgroundPlay::updateNowPlayingInfo()
{
    auto container = m_player.playerContainerView();
    const auto& item = m_player.currentItem();
    if (!container || !item || !item->videoThumbnail || item->videoThumbnail->empty())
        return;
    std::string title = item->videoTitle.value_or("");
    // Bound to the player, which owns this helper and its token.
    m_artworkToken = kit::ImageLoader::shared().load(*item->videoThumbnail,
        kit::weakBind(m_player, [title](PlayerViewController& player, kit::ImagePtr image) {
            auto later = player.playerContainerView();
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
