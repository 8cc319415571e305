// MusicLibaryViewCell: a row of the library (nib "MusicLibaryViewCell"):
// thumbnail, title and a more button whose arrow menu offers "Play" and
// "Remove" for the row's video.
//
// configure() fills the row and keeps the video as currentVideoItem; the
// menu reports the video of the moment it opened, with the chosen row's
// index, to the delegate (held weakly). Thumbnails load through the shared
// image loader; a reused row drops the load it had. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class MusicLibaryViewCellDelegate {
public:
    virtual ~MusicLibaryViewCellDelegate() = default;
    virtual void didSelectMoreAction(int index, const VideoItem& video) = 0;
};

// The more menu's rows: "Play" ("play"), then "Remove" ("trash").
DPArrowMenuViewModels libraryMoreActionItems();

class MusicLibaryViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "MusicLibaryViewCell";
    static constexpr double height = 50;

    MusicLibaryViewCell();
    // Registers the nib once.
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& video);
    void btnMore_Clicked();
    void prepareForReuse() override;

    std::weak_ptr<kit::ImageView> imvThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Button> btnMore;
    std::weak_ptr<MusicLibaryViewCellDelegate> delegate;
    std::optional<VideoItem> currentVideoItem;

private:
    kit::RequestToken m_thumbnailLoad;
};
