#include "App/AppVideoShell.h"

#include "App/AppDelegate.h"
#include "App/RateAppUtils.h"
#include "App/VideoHandOver.h"

void AppVideoShell::install()
{
    static const auto shell = std::make_shared<AppVideoShell>();
    VideoShell::shared().install(shell);
}

void AppVideoShell::presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video)
{
    appDelegate().presentChoosePlaylist(section, video);
}

void AppVideoShell::requestReviewOnce() { RateAppUtils::requestReviewOnce(); }

void AppVideoShell::systemPlayerWillDisappear()
{
    VideoHandOver::restoreBanner();
    appDelegate().audioHandOver().showMiniPlayer();
}
