/*
 * Lets the video screens ask the app for things without knowing its classes: each request is
 * passed on to the app delegate's overlays and audio hand-over, the rating helper or the playlist
 * chooser. The installed instance holds what has to outlast a call, the chooser's observer tokens
 * and the delayed banner block. Opening and closing the platform player form a pair.
 */
#include "App/AppVideoShell.h"

#include "App/AppDelegate.h"
#include "App/RateAppUtils.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Storyboard.h"

void AppVideoShell::install()
{
    // A fresh one each time, so a banner pause of an earlier install ends with it.
    static std::shared_ptr<AppVideoShell> shell;
    shell = std::make_shared<AppVideoShell>();
    VideoShell::shared().install(shell);
}

// Reads the setting at the moment of the call, so with banners switched off this keeps the banner
// hidden.
void AppVideoShell::restoreBanner() { appDelegate().overlays().setBannerHidden(!CMSConfig::settings().admob.isEnableBanner); }

void AppVideoShell::presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video)
{
    KIT_ASSERT_MAIN_THREAD();
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    auto chooser = kit::Storyboard(ChoosePlaylistVC::storyboardName).instantiate<ChoosePlaylistVC>(ChoosePlaylistVC::identifier);
    if (!chooser)
        return;
    chooser->isDismiss = true;
    chooser->sectionItem = section;
    chooser->addVideoItem = video;
    // Weak, because the observer made below is stored in this object and would otherwise keep the
    // screen alive.
    std::weak_ptr<kit::ViewController> under = top;
    top->present(chooser, true, kit::weakBind(*this, [under](AppVideoShell& self) {
        // The token is ours and the screen is held weakly, so a screen that
        // is gone is never called.
        self.m_chooserObservers.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            ChoosePlaylistVC::addVideoNotification, kit::weakBind(under, [](kit::ViewController& screen, const kit::Notification&) {
                // A screen that does not implement VideoAddedReloading ignores the notification.
                if (auto* list = dynamic_cast<VideoAddedReloading*>(&screen))
                    list->reloadAfterVideoAdded();
            })));
    }));
}

void AppVideoShell::requestReviewOnce() { RateAppUtils::requestReviewOnce(); }

void AppVideoShell::systemPlayerWillOpen()
{
    KIT_ASSERT_MAIN_THREAD();
    auto& app = appDelegate();
    app.audioHandOver().hideMiniPlayer();
    app.overlays().setBannerHidden(true);
    m_delays.add(Utils::delay(systemPlayerBannerPause, restoreBanner));
}

void AppVideoShell::systemPlayerWillDisappear()
{
    // The delayed block may have run already; asking again applies the same setting.
    restoreBanner();
    appDelegate().audioHandOver().showMiniPlayer();
}
