// AppVideoShell: the app's side of the video screens' shell: the app
// delegate's add-to-playlists chooser, the rating helper's one review
// request, and the banner and mini player given back when a platform
// player screen closes. install() puts the process's one instance in
// VideoShell.
#pragma once

#include "Video/VideoShell.h"

class AppVideoShell final : public VideoShell::Services {
public:
    static void install();

    void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) override;
    void requestReviewOnce() override;
    void systemPlayerWillDisappear() override;
};
