// PlaylistViewCell: a remote playlist in the video search results (nib
// "PlaylistViewCell"): thumbnail, title, subtitle and a shuffle-play
// button.
//
// configure() shows the title, the thumbnail (the bundle's "default.png"
// when the playlist has none) and the note, or "Playlist". The shuffle
// button covers the delegate's view for a second and asks the video client
// for the playlist's first 20 videos; the answer goes to the delegate
// (held weakly), which decides what to play. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <vector>

class YoutubeModel;

class PlaylistViewCellDelegate {
public:
    virtual ~PlaylistViewCellDelegate() = default;
    virtual void didLoadShufflePlaylist(const std::vector<VideoItem>& videos, const PlaylistItem& playlist) = 0;
    // The view the loading cover goes over (the delegate's screen).
    virtual std::shared_ptr<kit::View> shuffleOverlayView() = 0;
};

class PlaylistViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "PlaylistViewCell";

    PlaylistViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const PlaylistItem& item);
    void shufflePlay();
    void prepareForReuse() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblSubtitle;
    std::weak_ptr<kit::Button> btnShufflePlay;
    std::weak_ptr<PlaylistViewCellDelegate> delegate;
    std::optional<PlaylistItem> currentPlaylistItem;
    // The video client asked (the app's shared one unless a test sets it).
    std::shared_ptr<YoutubeModel> videoClient;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    kit::RequestToken m_thumbnailLoad;
};
