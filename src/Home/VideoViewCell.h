// VideoViewCell: the video table row (nib "VideoViewCell"): thumbnail at
// the leading edge with the duration over its corner, then the title, the
// live mark and the view count.
//
// configure() fills the row from a VideoItem; the thumbnail loads through
// the shared image loader and a reused row drops the load it had. The
// row's own rules for the home feed belong to the video browsing screens.
// Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class VideoViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "VideoViewCell";

    VideoViewCell();

    // Registers the nib (once; a test's stand-in is left alone).
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item);
    void prepareForReuse() override;

    std::weak_ptr<kit::ImageView> imvThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblDuration;
    std::weak_ptr<kit::Label> lblLive;
    std::weak_ptr<kit::Label> lblViews;
    std::weak_ptr<kit::Label> lblDate;

private:
    kit::RequestToken m_thumbnailLoad;
};
