/*
 * Fills the slots of the shared HomeHandOver services object with lambdas, so the home screens can
 * drive playback, ads, the side menu and match screens without knowing the app delegate. The
 * lambdas capture nothing: they look up the delegate or the shared player when called, so
 * installing them creates no player. Radio playback also updates the delegate's
 * currentRadioChannel, which other slots read and set.
 */
#include "App/AppHomeHandOvers.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/NativeAdCollectionViewCell.h"
#include "App/SideMenuPresenter.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Home/HomeHandOver.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "kit/services/BannerView.h"

void installHomeHandOvers()
{
    // Bound by reference: the assignments must reach the shared object, not a copy.
    auto& services = HomeHandOver::services();
    services.playVideo = [](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                             const std::optional<PlaylistItem>& related) { appDelegate().playVideo(item, list, related); };
    services.playVideosShuffled = [](const std::vector<VideoItem>& list) { appDelegate().playVideosShuffled(list); };
    services.playVideoInSystemPlayer = [](const VideoItem& item) { appDelegate().playVideoInSystemPlayer(item); };
    services.presentChoosePlaylist = [](const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) {
        appDelegate().presentChoosePlaylist(section, video);
    };
    services.hasInitMiniPlayerView = [] { return appDelegate().hasInitMiniPlayerView; };
    services.currentRadioChannel = [] { return appDelegate().currentRadioChannel; };
    services.setCurrentRadioChannel = [](const RadioItem& item) { appDelegate().currentRadioChannel = item; };
    // The bar is shown and its old items cleared before the new item, list and index go in, so the
    // clearing cannot touch them. setPlayingChannel comes after those fields are set. The
    // delegate's currentRadioChannel is updated as well, because willEnterForeground refreshes the
    // audio views from it.
    services.playInMiniPlayer = [](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        auto& app = appDelegate();
        app.showMiniPlayer();
        auto mini = app.miniPlayerView();
        mini->clearItems();
        mini->channelItem = item;
        mini->radioItems = list;
        mini->currentIndex = index;
        mini->setPlayingChannel(item);
        app.currentRadioChannel = item;
    };
    services.presentRadioPlayer = [](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        appDelegate().presentRadioPlayer(item, list, index);
    };
    services.resumeAudio = [] { AudioPlayer::shared().play(); };
    services.pauseAudio = [] { AudioPlayer::shared().pause(); };
    // Returns false when the player has no container view, which tells the caller that nothing was
    // resumed. The forced pause is lifted before play() is called.
    services.resumeVideo = [] {
        auto container = appDelegate().playerVC()->playerContainerView();
        if (!container)
            return false;
        container->isForcePaused = false;
        container->play();
        return true;
    };
    services.pauseVideo = [] { appDelegate().playerVC()->pause(); };
    services.togglePlayPause = [] { appDelegate().playerVC()->togglePlayPause(); };
    services.playNextVideo = [] { appDelegate().playerVC()->playNext(); };
    // Does nothing when no item is current or when the player names no earlier one.
    services.playPreviousVideo = [] {
        auto player = appDelegate().playerVC();
        if (!player->currentItem())
            return;
        if (auto previous = player->previousVideoItem(*player->currentItem()))
            player->playVideoItem(*previous);
    };
    services.configureNativeAd = [](kit::CollectionViewCell& cell, const PlaylistItem& section) {
        // The cast gives null for any other kind of cell, which is then left untouched.
        auto* ad = dynamic_cast<NativeAdCollectionViewCell*>(&cell);
        if (!ad)
            return;
        ad->setAdSize(section);
        if (!ad->isLoadedAd && ad->bannerView)
            ad->bannerView->load(kit::AdRequest {});
    };
    services.showSideMenu = [](kit::ViewController& screen) { SideMenuPresenter::shared().showMenu(screen); };
    // The return type is spelled out because the two branches return pointers to different screen
    // classes, from which a lambda could not deduce one type. A screen that could not be made
    // comes back as null.
    services.makeMatchScreen = [](const std::shared_ptr<Match>& match, bool detail) -> std::shared_ptr<kit::ViewController> {
        if (detail) {
            auto screen = MatchDetailViewController::instantiateFromNib();
            if (screen)
                screen->currMatch = match;
            return screen;
        }
        auto screen = GuessScoreNumberViewController::instantiateFromNib();
        if (screen)
            screen->currMatch = match;
        return screen;
    };
    services.placeBannerAboveTabBar = [] {
        auto banner = appDelegate().bannerAdView();
        // The flag is set before updatePosition, so the banner is placed with the tab bar already
        // taken into account.
        banner->isTabbarEnable = true;
        banner->updatePosition(true);
    };
}
