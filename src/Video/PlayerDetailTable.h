// PlayerDetailTable: the table below the video.
//
// Its sections come from the settings list videoRelatedSections, copied at
// first use ("videoInfo", "control", "playlist", "related", "asset"); its
// header is the segment bar (or a 1-point empty view); it lists the info
// row, the control row, the up-next videos and the photo-library rows. The
// favourite switch of the info and header rows marks the current video. It
// is the data source and delegate of the table and of the detail rows.
//
// The screen owns this object and hands it the table (held weakly). What
// the rows show is read from PlayerDetailRows; a tapped video or asset, a
// chosen segment and the rows' more, export, frame and share buttons go to
// PlayerDetailTableDelegate; the screen implements both, held weakly, and
// the control rows' delegate, which the table hands each row. Main thread
// only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "Video/VideoHeaderViewCell.h"
#include "Video/VideoInfoViewCell.h"
#include "Video/VideoSegmentView.h"
#include "kit/services/PhotoAsset.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the rows show, read each time the table asks.
class PlayerDetailRows {
public:
    virtual ~PlayerDetailRows() = default;
    // The item playing (the info row), the up-next videos and the camera-roll videos.
    virtual const std::optional<VideoItem>& detailItem() const = 0;
    virtual const std::vector<VideoItem>& detailVideoItems() const = 0;
    virtual const std::vector<kit::PhotoAsset>& detailAssetItems() const = 0;
    // The chosen segment of the header: "related" lists the videos in the playlist section.
    virtual const std::optional<PlaylistItem>& detailSegment() const = 0;
    // The info row's channel, once looked up, and its busy mark while the audio downloads.
    virtual const std::optional<ChannelItem>& detailChannel() const = 0;
    virtual bool detailIsDownloading() const = 0;
};

// What the rows ask for.
class PlayerDetailTableDelegate {
public:
    virtual ~PlayerDetailTableDelegate() = default;
    virtual void detailTableDidSelectVideo(const VideoItem& item) = 0;
    virtual void detailTableDidSelectAsset(size_t index) = 0;
    // A segment was chosen: `load` fills the up-next list from it now.
    virtual void detailTableDidChooseSegment(const PlaylistItem& segment, bool load) = 0;
    // The info row's more button, the header row's export and capture buttons.
    virtual void detailTableDidTapMore(const std::shared_ptr<kit::Button>& sender) = 0;
    virtual void detailTableDidTapExport(const std::shared_ptr<kit::Button>& sender) = 0;
    virtual void detailTableDidTapCapture() = 0;
    // The info or header row's share button.
    virtual void detailTableDidTapShare() = 0;
};

class PlayerDetailTable : public std::enable_shared_from_this<PlayerDetailTable>,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public VideoSegmentViewDelegate,
                          public VideoInfoViewCellDelegate,
                          public VideoHeaderViewCellDelegate {
public:
    std::weak_ptr<PlayerDetailRows> rows;
    std::weak_ptr<PlayerDetailTableDelegate> delegate;
    // Handed to every control row.
    std::weak_ptr<VideoControlPlayerViewCellDelegate> controlRow;
    // The table shown, held weakly (the screen's view owns it).
    void attach(const std::shared_ptr<kit::TableView>& table) { m_table = table; }

    // The settings' section list, copied at first use.
    const std::vector<PlaylistItem>& videoRelatedSections();
    const std::shared_ptr<VideoSegmentView>& videoSegmentView();
    const std::shared_ptr<kit::View>& emptyView();
    // The last info row handed out, while the table keeps it.
    std::shared_ptr<VideoInfoViewCell> videoInfoHeader() const { return m_videoInfoHeader.lock(); }
    void setTableHeader(const std::shared_ptr<kit::View>& header);
    void reloadDetail();
    // Scrolls to the table's top: a new item shows its title and controls first.
    void showFromTop();
    // While off, the table lists no rows (an item just opened, whose rows
    // fill in on the next turn: the rows of the one before must not show).
    void setRowsShown(bool shown) { m_rowsShown = shown; }
    bool rowsShown() const { return m_rowsShown; }

    // Whether the current video is a favourite, and the add-to-playlist
    // setting's copy; both set for every item.
    bool isFavoritesVideo() const { return m_isFavoritesVideo; }
    bool isShouldShowMore() const { return m_isShouldShowMore; }
    void setVideoMarks(bool isFavoritesVideo, bool isShouldShowMore);
    // Marks or unmarks the current video as a favourite ("video" or "local").
    void favouriteVideo(bool isFavourite, const std::string& source);

    // Table data source and delegate.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    // The detail rows' delegates.
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void videoInfoDidChangeFavorite(bool isFavorite) override;
    void videoInfoDidTapMore(const std::shared_ptr<kit::Button>& sender) override;
    void videoInfoDidTapChannel() override;
    void videoInfoDidTapShare() override;
    void videoHeaderDidChangeFavorite(bool isFavorite) override;
    void videoHeaderDidTapExportAudio(const std::shared_ptr<kit::Button>& sender) override;
    void videoHeaderDidTapCaptureFrame() override;
    void videoHeaderDidTapGetFrame() override;
    void videoHeaderDidTapShare() override;

private:
    std::string sectionType(int section);
    std::shared_ptr<kit::TableViewCell> dequeueCell(kit::TableView& table, const std::string& type, const std::string& nib);
    std::shared_ptr<kit::TableViewCell> infoCell(kit::TableView& table);
    const std::optional<VideoItem>& playingItem() const;
    const std::vector<VideoItem>& videoItems() const;
    const std::vector<kit::PhotoAsset>& assetItems() const;

    std::weak_ptr<kit::TableView> m_table;
    std::optional<std::vector<PlaylistItem>> m_videoRelatedSections;
    std::shared_ptr<VideoSegmentView> m_videoSegmentView;
    std::shared_ptr<kit::View> m_emptyView;
    std::weak_ptr<VideoInfoViewCell> m_videoInfoHeader;
    bool m_isFavoritesVideo = false;
    bool m_isShouldShowMore = true;
    bool m_rowsShown = true;
};
