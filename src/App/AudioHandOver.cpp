#include "App/AudioHandOver.h"

#include "App/AppDelegate.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/ui/Window.h"

AudioHandOver::AudioHandOver(AppDelegate& app)
    : m_app(app)
{
}

void AudioHandOver::presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    KIT_ASSERT_MAIN_THREAD();
    auto screen = m_app.audioPlayerVC();
    screen->setMediaItems(item, list, index);
    if (m_hasInitMiniPlayerView) {
        if (auto channel = m_app.miniPlayerView()->channelItem())
            screen->setupChannel(*channel);
        if (m_app.currentRadioChannel())
            m_app.miniPlayerView()->clearItems();
    }
    presentAudioPlayer();
}

void AudioHandOver::presentRadioPlayer(const RadioItem& channel, const std::vector<RadioItem>& list, int index)
{
    KIT_ASSERT_MAIN_THREAD();
    auto screen = m_app.audioPlayerVC();
    screen->setChannelItems(channel, list, index);
    if (m_hasInitMiniPlayerView) {
        if (m_app.miniPlayerView()->channelItem())
            screen->setupChannel(channel);
        if (m_app.currentRadioChannel())
            m_app.miniPlayerView()->clearItems();
    }
    presentAudioPlayer();
}

void AudioHandOver::presentAudioPlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_hasInitMiniPlayerView)
        hideMiniPlayer();
    if (VideoPlayer::shared()->screen()->state() == stateOfVC::minimized)
        VideoPlayer::shared()->screen()->closePlayer();
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    top->present(m_app.audioPlayerVC(), true);
}

void AudioHandOver::dismissAudioPlayer(const RadioItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    m_app.audioPlayerVC()->dismiss(true, [item] {
        appDelegate().showMiniPlayer();
        appDelegate().miniPlayerView()->setPlayingChannel(item);
    });
}

void AudioHandOver::showMiniPlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_app.window() || !m_app.currentRadioChannel())
        return;
    if (AppDelegate::topViewController() == m_app.audioPlayerVC())
        return;
    if (VideoPlayer::shared()->screen()->state() != stateOfVC::hidden || m_app.isShowingFullAd())
        return;
    if (!m_hasInitMiniPlayerView) {
        m_hasInitMiniPlayerView = true;
        addMiniPlayerToWindow();
    }
    auto mini = m_app.miniPlayerView();
    mini->setHidden(false);
    mini->updatePlayButton();
    m_app.placeOverlayPlayers();
    m_app.window()->bringSubviewToFront(mini.get());
    if (m_app.isRadioPlaying())
        mini->playCurrentChannel();
    m_app.overlaysDidChange();
}

void AudioHandOver::addMiniPlayerToWindow()
{
    KIT_ASSERT_MAIN_THREAD();
    auto mini = m_app.miniPlayerView();
    mini->setHidden(true);
    if (m_app.window())
        m_app.window()->addSubview(mini);
}

void AudioHandOver::hideMiniPlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_hasInitMiniPlayerView || !m_app.currentRadioChannel())
        return;
    KIT_LOG_INFO() << "hide mini player OK";
    auto mini = m_app.miniPlayerView();
    mini->setHidden(true);
    m_app.setRadioPlaying(AudioPlayer::shared().isPlaying());
    AudioPlayer::shared().pause();
    mini->updatePlayButton();
    mini->removeAudioObservers();
    m_app.overlaysDidChange();
}
