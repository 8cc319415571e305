/*
 * Moves audio between the full player screen and the mini player so that one gives way to the
 * other. The present calls load the screen with its items, then hide the bar and put the screen on
 * top; dismissal runs the other way. The playing flag in AudioPlaybackModel links the two halves:
 * hiding the bar records whether audio was running, and showing it again resumes from that record.
 * The flag m_hasInitMiniPlayerView tells whether the bar has joined the window yet.
 */
#include "App/AudioHandOver.h"

#include "App/AppDelegate.h"
#include "App/InterstitialController.h"
#include "App/WindowOverlays.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/ui/Window.h"

AudioHandOver::AudioHandOver(AppDelegate& app, const InterstitialController& interstitials, WindowOverlays& overlays)
    : m_app(app)
    , m_interstitials(interstitials)
    , m_overlays(overlays)
{
}

std::shared_ptr<AudioPlayerViewController> AudioHandOver::audioPlayerVC()
{
    // The first call builds the screen and later calls return the same one, so its state survives
    // between presentations.
    KIT_ASSERT_MAIN_THREAD();
    if (!m_audioPlayerVC) {
        m_audioPlayerVC = AudioPlayerViewController::instantiateFromNib();
        m_audioPlayerVC->modalPresentationStyle = kit::ModalPresentationStyle::OverFullScreen;
    }
    return m_audioPlayerVC;
}

std::shared_ptr<AudioMiniPlayerView> AudioHandOver::miniPlayerView()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_miniPlayerView)
        m_miniPlayerView = std::make_shared<AudioMiniPlayerView>();
    return m_miniPlayerView;
}

void AudioHandOver::presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    KIT_ASSERT_MAIN_THREAD();
    auto screen = audioPlayerVC();
    screen->setMediaItems(item, list, index);
    // Until the bar has been shown once there is nothing to take over, and this check avoids
    // making it just to find that out.
    if (m_hasInitMiniPlayerView) {
        // Read before clearItems() below, since the screen takes over the channel that the bar was
        // holding.
        if (auto channel = miniPlayerView()->channelItem())
            screen->setupChannel(*channel);
        if (AudioPlaybackModel::shared().nowPlaying())
            miniPlayerView()->clearItems();
    }
    presentAudioPlayer();
}

void AudioHandOver::presentRadioPlayer(const RadioItem& channel, const std::vector<RadioItem>& list, int index)
{
    KIT_ASSERT_MAIN_THREAD();
    auto screen = audioPlayerVC();
    screen->setChannelItems(channel, list, index);
    if (m_hasInitMiniPlayerView) {
        // The bar's channel only decides whether to set up; the screen gets the newly chosen
        // channel, not the bar's old one.
        if (miniPlayerView()->channelItem())
            screen->setupChannel(channel);
        if (AudioPlaybackModel::shared().nowPlaying())
            miniPlayerView()->clearItems();
    }
    presentAudioPlayer();
}

void AudioHandOver::presentAudioPlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    // Hiding also pauses the audio and notes whether it was playing, so it has to come before the
    // screen is presented.
    if (m_hasInitMiniPlayerView)
        hideMiniPlayer();
    if (VideoPlayer::shared()->state() == stateOfVC::minimized)
        VideoPlayer::shared()->close();
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    top->present(audioPlayerVC(), true);
}

void AudioHandOver::dismissAudioPlayer(const RadioItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    // The bar is shown from the completion because showMiniPlayer() returns early while the player
    // screen is still on top. The block fetches the hand-over through the app delegate instead of
    // capturing this object.
    audioPlayerVC()->dismiss(true, [item] {
        auto& audio = appDelegate().audioHandOver();
        audio.showMiniPlayer();
        audio.miniPlayerView()->setPlayingChannel(item);
    });
}

void AudioHandOver::showMiniPlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& model = AudioPlaybackModel::shared();
    if (!m_app.window() || !model.nowPlaying())
        return;
    if (AppDelegate::topViewController() == audioPlayerVC())
        return;
    if (VideoPlayer::shared()->state() != stateOfVC::hidden || m_interstitials.isShowing())
        return;
    if (!m_hasInitMiniPlayerView) {
        // Set once and never cleared: later showings reuse the bar already in the window and
        // merely unhide it.
        m_hasInitMiniPlayerView = true;
        addMiniPlayerToWindow();
    }
    auto mini = miniPlayerView();
    mini->setHidden(false);
    // Hiding took the bar off the player; it hears it again before the
    // channel resumes, so its button and progress follow what plays.
    mini->addAudioObservers();
    mini->updatePlayButton();
    m_overlays.placePlayers();
    m_app.window()->bringSubviewToFront(mini.get());
    // Resumes only what hideMiniPlayer() recorded as playing; audio paused by the user stays
    // paused.
    if (model.isPlaying())
        mini->playCurrentChannel();
    WindowOverlays::didChange();
}

void AudioHandOver::addMiniPlayerToWindow()
{
    KIT_ASSERT_MAIN_THREAD();
    auto mini = miniPlayerView();
    mini->setHidden(true);
    if (m_app.window())
        m_app.window()->addSubview(mini);
}

void AudioHandOver::hideMiniPlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    auto& model = AudioPlaybackModel::shared();
    if (!m_hasInitMiniPlayerView || !model.nowPlaying())
        return;
    KIT_LOG_INFO() << "hide mini player OK";
    auto mini = miniPlayerView();
    mini->setHidden(true);
    // Must come before pause(). Afterwards isPlaying() would report false, and the next
    // showMiniPlayer() would not resume the audio.
    model.setPlaying(AudioPlayer::shared().isPlaying());
    AudioPlayer::shared().pause();
    mini->updatePlayButton();
    mini->removeAudioObservers();
    WindowOverlays::didChange();
}

void AudioHandOver::playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    KIT_ASSERT_MAIN_THREAD();
    showMiniPlayer();
    auto mini = miniPlayerView();
    mini->setChannelItems(item, list, index);
    mini->setPlayingChannel(item);
    AudioPlaybackModel::shared().setNowPlaying(item, AudioPlaybackModel::Player::MiniBar);
}

void AudioHandOver::willEnterForeground()
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& channel = AudioPlaybackModel::shared().nowPlaying();
    // Without a channel there is nothing to refresh, and returning here avoids making either view
    // for nothing.
    if (!channel)
        return;
    auto screen = audioPlayerVC();
    screen->updatePlayButton();
    screen->reloadChannelInfo();
    auto mini = miniPlayerView();
    mini->updatePlayButton();
    mini->setPlayingChannel(*channel);
}
