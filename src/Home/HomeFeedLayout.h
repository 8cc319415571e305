// HomeFeedLayout: the home feed's data source and flow layout, owned by the
// screen: which cells each section type registers, its items, cells, sizes
// and section headers. It reads the screen's feed and category tiles, keeps
// the menu tile's size (100 × 70 until a "menuItem" section is registered)
// and hands the feed's listener to the headers and cells that call back.
// Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/ui/CollectionView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HomeFeedListener;
class HomeViewController;

class HomeFeedLayout {
public:
    explicit HomeFeedLayout(HomeViewController& screen);

    // The collection's flow layout and the screen's background.
    void setupLayout();
    void registerSectionCells();

    kit::Size categoryCellSize() const { return m_categoryCellSize; }
    // The title bar's, the section headers' and the cells' delegate, made on
    // first use (the screen must be owned by a shared_ptr by then).
    const std::shared_ptr<HomeFeedListener>& listener();

    const PlaylistItem* sectionItem(int section) const;
    const std::vector<VideoItem>& videoItems(int section) const;

    int numberOfSections() const;
    int numberOfItems(int section) const;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, kit::IndexPath path);
    std::optional<kit::Size> sizeForItem(kit::IndexPath path) const;
    std::optional<kit::Size> referenceSizeForHeader(int section) const;
    std::shared_ptr<kit::ReusableView> viewForSupplementaryElement(kit::CollectionView& view, const std::string& kind,
        kit::IndexPath path);

private:
    HomeViewController& m_screen;
    kit::Size m_categoryCellSize { 100, 70 };
    std::shared_ptr<HomeFeedListener> m_listener;
};
