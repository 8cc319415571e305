// SectionGrid: the grid of typed sections that the playlists screen and a
// playlist's screen both show, as their collection view's data source and
// delegate. Each section is a settings item whose type says what it holds:
// "menuItem" the category tiles, "lcplaylist" the screen's own rows (its
// playlists, or a playlist's videos), "nativeAd" and "deepLink" one card
// each; any other type is empty. A section's header shows its title when
// its priority is 20 or more (and its icon is not "gone"), with "more" for
// the carousel, playlist, related and channel types.
//
// A screen derives from it, fills `sectionsItems` and `categoryItems`,
// registers the cells under the identifiers below and says through the
// hooks what its own rows are and what a tap on them does. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SectionGrid : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    // The type of the sections that hold the screen's own rows.
    static constexpr const char* ownSectionType = "lcplaylist";

    std::string cellCateID = "categoryCell";
    std::string headerID = "sectionCollectionReusableView";
    std::string nativeAdCellID = "nativeAdCellID";
    std::string deepLinkCellId = "deepLinkCell";
    double cellCategoryWidth = 100;
    double cellCategoryHeight = 70;
    double cellWidth = 0;
    double cellHeight = 0;
    std::vector<PlaylistItem> sectionsItems;
    std::vector<PlaylistItem> categoryItems;

    int numberOfSections(kit::CollectionView&) final { return static_cast<int>(sectionsItems.size()); }
    int numberOfItems(kit::CollectionView&, int section) final;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) final;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) final;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) final;
    std::shared_ptr<kit::ReusableView> viewForSupplementaryElement(kit::CollectionView&, const std::string& kind,
        kit::IndexPath) final;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView&, int section) final;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) final;

protected:
    // The screen's own rows: how many, the cell of one, its size and a tap on it.
    virtual size_t ownRowCount() const = 0;
    virtual std::shared_ptr<kit::CollectionViewCell> ownRowCell(kit::CollectionView&, kit::IndexPath, size_t row) = 0;
    virtual kit::Size ownRowSize() const = 0;
    virtual void didSelectOwnRow(size_t row) = 0;
    // A tap on a category tile; nothing unless the screen says.
    virtual void didSelectCategory(const PlaylistItem&) { }
    // Whether the headers show at all.
    virtual bool showsHeaders() const { return true; }

    std::optional<std::string> sectionType(int section) const;
};
