// SectionGrid: the grid of typed sections that the home feed, the playlists
// screen, a playlist's screen and the add-to-playlists chooser show, as
// their collection view's data source and delegate. Each section is a settings item whose type says what
// it holds. The grid serves the types those screens show alike: "menuItem"
// the category tiles, "nativeAd" and "deepLink" one card each. Every other
// type's rows are the screen's: how many, the cell of one, its size and a
// tap on it. A section's header shows its title when its priority is 20 or
// more (and its icon is not "gone" and the screen shows it), with "more" for
// the types the screen names (the carousel, playlist, related and channel
// types unless it says otherwise).
//
// A screen (or the object it hands its grid to) derives from it, fills
// `categoryItems`, says where its sections are, lays the collection out with
// applyFlowLayout, registers the grid's cells with registerGridCells and its
// own under its own identifiers. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SectionCollectionReusableViewDelegate;

class SectionGrid : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    std::string cellCateID = "categoryCell";
    std::string headerID = "sectionCollectionReusableView";
    std::string nativeAdCellID = "nativeAdCellID";
    std::string deepLinkCellId = "deepLinkCell";
    // The category tile's size: 100 × 70 until registerGridCells meets a
    // "menuItem" section, then three to a row.
    double cellCategoryWidth = 100;
    double cellCategoryHeight = 70;
    // A full-width row's size (the cards' width and the ad's height).
    double cellWidth = 0;
    double cellHeight = 0;
    std::vector<PlaylistItem> categoryItems;

    static constexpr int numberOfColumn = 3;
    static constexpr double padding = 5;

    // The vertical flow these screens share: rows 5 apart, sections inset.
    static void applyFlowLayout(kit::CollectionView&);
    // Registers the cells of the grid's types that the sections name, and
    // the section header.
    void registerGridCells(kit::CollectionView&);
    // The section at an index; none out of range.
    const PlaylistItem* sectionAt(int section) const;

    int numberOfSections(kit::CollectionView&) final { return static_cast<int>(sections().size()); }
    int numberOfItems(kit::CollectionView&, int section) final;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) final;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) final;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) final;
    std::shared_ptr<kit::ReusableView> viewForSupplementaryElement(kit::CollectionView&, const std::string& kind,
        kit::IndexPath) final;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView&, int section) final;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) final;

protected:
    virtual const std::vector<PlaylistItem>& sections() const = 0;
    // The rows of a section of any other type: how many, the cell of one,
    // its size and a tap on it.
    virtual int rowCount(const PlaylistItem& section, int index) const = 0;
    virtual std::shared_ptr<kit::CollectionViewCell> rowCell(kit::CollectionView&, kit::IndexPath,
        const PlaylistItem& section) = 0;
    virtual kit::Size rowSize(kit::IndexPath, const PlaylistItem& section) const = 0;
    virtual void didSelectRow(kit::IndexPath, const PlaylistItem& section) = 0;
    // A tap on a category tile or a link card; nothing unless the screen says.
    virtual void didSelectCategory(const PlaylistItem&) { }
    virtual void didSelectDeepLink(const PlaylistItem&) { }
    // Whether a section's header shows (its priority and icon allowing).
    virtual bool showsHeader(const PlaylistItem&) const { return true; }
    virtual bool hasMoreButton(const std::string& type) const;
    // Who hears a header's "more"; none keeps the header without a delegate.
    virtual std::shared_ptr<SectionCollectionReusableViewDelegate> headerDelegate() { return nullptr; }
    virtual kit::Size nativeAdSize(const PlaylistItem&) const { return { cellWidth, cellHeight }; }
};
