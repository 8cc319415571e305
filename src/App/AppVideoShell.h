// AppVideoShell: the app's side of the video cells' shell: the app
// delegate's add-to-playlists chooser and the rating helper's one review
// request. install() puts the process's one instance in VideoShell.
#pragma once

#include "Video/VideoShell.h"

class AppVideoShell final : public VideoShell::Services {
public:
    static void install();

    void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) override;
    void requestReviewOnce() override;
};
