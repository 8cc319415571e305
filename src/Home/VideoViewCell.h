// VideoViewCell: the video table row (nib "VideoViewCell"): thumbnail with
// the duration or live badge, title, view count, a highlight view and a
// more button. It is also the player's up-next row (VideoRowCell).
//
// configure() fills the row from a VideoItem, hides the highlight and keeps
// the video as currentVideo. The more button is set up after configure:
// setShowMore shows it as the more icon, setShowAddMark as "✓" when the
// video sits in one of the user's playlists (its playlistID names a stored
// playlist that holds it), else "+". A tap opens the add-to-playlists
// chooser for currentVideo. Thumbnails load through the shared image
// loader; a reused row drops the load it had. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Video/VideoRowCell.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class VideoViewCell : public kit::TableViewCell, public VideoRowCell {
public:
    static constexpr const char* nibName = "VideoViewCell";
    // The same row under the name the player's up-next list loads.
    static constexpr const char* itemNibName = "VideoItemViewCell";

    VideoViewCell();

    // Registers the nib (once; a test's stand-in is left alone).
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item) override;
    void setShowMore(bool show) override;
    void showHighlight(kit::Color color) override;
    void setShowAddMark(bool show);
    void btnMore_Clicked();
    void prepareForReuse() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblDuration;
    std::weak_ptr<kit::Label> lblLive;
    std::weak_ptr<kit::Label> lblViews;
    std::weak_ptr<kit::Label> lblPublishDate;
    std::weak_ptr<kit::View> containerView;
    std::weak_ptr<kit::View> highlightView;
    std::weak_ptr<kit::View> vLine;
    std::weak_ptr<kit::Button> btnMore;
    std::optional<VideoItem> currentVideo;

private:
    kit::RequestToken m_thumbnailLoad;
};
