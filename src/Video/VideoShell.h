// VideoShell: what the video player's detail cells and menus ask of the app
// shell, installed by the app at launch (tests install recorders).
//
// The shell presents the add-to-playlists chooser and asks for a store
// review at most once. An unset member does nothing. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"

#include <functional>
#include <optional>

struct VideoShell {
    std::function<void(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video)>
        presentChoosePlaylist;
    std::function<void()> requestReviewOnce;

    static VideoShell& shared();
    // Back to no members (tests).
    static void reset();

    void choosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) const;
    void reviewOnce() const;
};
