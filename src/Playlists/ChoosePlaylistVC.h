// ChoosePlaylistVC: the add-to-playlist chooser.
//
// Made from the storyboard "Vororovur"; the caller sets the video to add and
// whether the chooser dismisses itself when done. After adding the video it
// posts addVideoNotification. For now it carries what callers set; the list
// of playlists comes later. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/ui/ViewController.h"

#include <optional>

// A screen whose list shows videos that the chooser can add to a playlist
// (the video search, the category videos): it reloads its list when the app
// delegate hears that a video was added.
class VideoAddedReloading {
public:
    virtual ~VideoAddedReloading() = default;
    virtual void reloadAfterVideoAdded() = 0;
};

class ChoosePlaylistVC : public kit::ViewController {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "ChoosePlaylistVC";
    static constexpr const char* addVideoNotification = "AddVideoItemTpPlaylistNotify";

    // Registers the scene with its storyboard (start-up, tests).
    static void registerScene();

    bool isDismiss = false;
    std::optional<PlaylistItem> sectionItem;
    std::optional<VideoItem> addVideoItem;
};
