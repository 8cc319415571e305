// SearchResultTable: the video search screen's one table and what a tap on
// it does.
//
// Its layout follows the current segment's type: video results, playlists,
// radio channels, sounds or sound categories, or the keyword list while the
// hint list shows. Every result sits in a section of its own with one row.
// It is the table's data source and delegate and the playlist rows'
// delegate; a scroll folds the segment bar (after asking for a further page
// near the end). The screen owns this object and outlives it. Main thread
// only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Home/PlaylistViewCell.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <optional>
#include <vector>

class SearchVideoViewController;

class SearchResultTable : public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public PlaylistViewCellDelegate,
                          public std::enable_shared_from_this<SearchResultTable> {
public:
    static constexpr double hintRowHeight = 44;

    explicit SearchResultTable(SearchVideoViewController& screen);

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;
    bool canEditRow(kit::TableView&, kit::IndexPath) override;
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath) override;
    void didLoadShufflePlaylist(const std::vector<VideoItem>& videos, const PlaylistItem& playlist) override;
    std::shared_ptr<kit::View> shuffleOverlayView() override;
    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;

private:
    std::shared_ptr<kit::TableViewCell> keywordRow(kit::TableView& table, kit::IndexPath path, int index);
    void didSelectVideoRow(size_t section);
    // A category list of the playlist, pushed on the screen's navigation.
    void openPlaylist(const PlaylistItem& playlist);
    void playRadioChannel(int index);
    void playSound(const RadioItem& item, int index);
    void openSoundCategory(const PlaylistItem& item);

    SearchVideoViewController& m_screen;
};
