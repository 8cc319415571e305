// SearchResultTable: the video search screen's one table and what a tap on
// it does.
//
// Its layout follows the current segment's type: video results, playlists,
// radio channels, sounds or sound categories, or the keyword list while the
// hint list shows. Every result sits in a section of its own with one row.
// It is the table's data source and delegate and the playlist rows'
// delegate; a scroll folds the segment bar (after asking for a further page
// near the end). It reads the searches' results and the keyword list it is
// given, and asks its delegate (the screen, held weakly) for the screen's
// state and to open what a row opens. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Home/PlaylistViewCell.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SearchKeywordList;
class SearchSegmentFolding;
class SearchVideoResults;

class SearchResultTableDelegate {
public:
    virtual ~SearchResultTableDelegate() = default;
    // The current segment's type; empty without a segment.
    virtual std::string segmentType() const = 0;
    // Keywords instead of results.
    virtual bool isShowingHints() const = 0;
    virtual const std::vector<PlaylistItem>& soundCategoryItems() const = 0;
    virtual void reloadTable() = 0;
    // Shows a screen a row opens, above the search.
    virtual void openScreen(const std::shared_ptr<kit::ViewController>& screen) = 0;
    // The view a playlist's shuffle covers while its videos load.
    virtual std::shared_ptr<kit::View> shuffleCoverView() = 0;
};

class SearchResultTable : public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public PlaylistViewCellDelegate,
                          public std::enable_shared_from_this<SearchResultTable> {
public:
    static constexpr double hintRowHeight = 44;

    // The rows' reuse identifiers, whether video rows show their add mark and the sound rows' height.
    struct Rows {
        std::string videoId, hintId, playlistId, radioId, soundId, soundCategoryId;
        bool showsAddMark;
        double soundHeight;
    };

    SearchResultTable(std::shared_ptr<SearchVideoResults> results, std::shared_ptr<SearchKeywordList> keywords,
        SearchSegmentFolding& folding, Rows rows);

    std::weak_ptr<SearchResultTableDelegate> delegate;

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
    std::string segmentType() const;
    bool isShowingHints() const;
    const std::vector<PlaylistItem>& soundCategoryItems() const;
    void reload();

    std::shared_ptr<SearchVideoResults> m_results;
    std::shared_ptr<SearchKeywordList> m_keywords;
    SearchSegmentFolding& m_folding; // the screen's, which owns this table too
    const Rows m_rows;
};
