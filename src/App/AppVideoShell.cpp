#include "App/AppVideoShell.h"

#include "App/AppDelegate.h"
#include "App/RateAppUtils.h"
#include "Video/VideoShell.h"

void installVideoShell()
{
    auto& shell = VideoShell::shared();
    shell.presentChoosePlaylist = [](const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) {
        appDelegate().presentChoosePlaylist(section, video);
    };
    shell.requestReviewOnce = [] { RateAppUtils::requestReviewOnce(); };
}
