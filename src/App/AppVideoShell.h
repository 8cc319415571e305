// AppVideoShell: the app's side of the video screens' shell: the
// add-to-playlists chooser (presented on the top screen; when a video is
// added, the list under it reloads while that screen still exists), the
// rating helper's one review request, and the window around the platform
// player: the mini player gives way and the banner pauses for five seconds
// when it opens, and both come back when it closes. install() puts a
// fresh instance in VideoShell (the one before it is dropped). Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Video/VideoShell.h"
#include "kit/base/NotificationCenter.h"

#include <memory>
#include <vector>

class AppVideoShell final : public VideoShell::Services, public std::enable_shared_from_this<AppVideoShell> {
public:
    static constexpr double systemPlayerBannerPause = 5;

    static void install();

    void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) override;
    void requestReviewOnce() override;
    void systemPlayerWillOpen() override;
    void systemPlayerWillDisappear() override;

    // The window banner back as the settings have it.
    static void restoreBanner();

private:
    std::vector<kit::ObserverToken> m_chooserObservers;
    DelayedBlocks m_delays;
};
