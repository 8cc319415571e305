// VideoCollectionViewCell: a video tile of the feed grids and of a local
// playlist (nib "VideoCollectionViewCell"): thumbnail with the duration or
// live badge, title, view count, and a more button. A cell at least twice
// as wide as it is high lays out as a row, the thumbnail at its leading edge.
//
// configure() fills the views from a VideoItem (the client's texts as they
// are). The owner sets currentVideoItem and the delegate (held weakly)
// itself; the more button then opens the arrow menu of the playlist detail
// ("Remove") and reports the chosen row with the video current at the tap.
// Without a delegate or a video the button does nothing. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>

class VideoCollectionViewCellDelegate {
public:
    virtual ~VideoCollectionViewCellDelegate() = default;
    virtual void didSelectMoreAction(int index, const VideoItem& item) = 0;
};

class VideoCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "VideoCollectionViewCell";

    VideoCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item);
    void btnMore_Clicked();
    void prepareForReuse() override;
    void layoutSubviews() override;

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblDuration;
    std::weak_ptr<kit::Label> lblLive;
    std::weak_ptr<kit::Label> lblViews;
    std::weak_ptr<kit::Label> lblPublishDate;
    std::weak_ptr<kit::View> containerView;
    std::weak_ptr<kit::Button> btnMore;
    std::weak_ptr<VideoCollectionViewCellDelegate> delegate;
    std::optional<VideoItem> currentVideoItem;

private:
    kit::RequestToken m_thumbnailLoad;
};

// The duration and live badges of a video row or tile: a duration shows
// and hides the live badge; a live video without one shows the live badge;
// neither leaves the live badge as it was. The view count hides when empty.
void applyVideoBadges(const VideoItem& item, kit::Label* duration, kit::Label* live, kit::Label* views);
