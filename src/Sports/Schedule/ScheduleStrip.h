// ScheduleStrip: the inner row of a fixture strip: one horizontal, scrolling
// collection of fixture tiles, one per match of `scheduleItems`, all tiles
// of one size, 1 point apart after a 1-point left margin.
//
// Both strip cells own one and expose its parts. It is the collection's data
// source and delegate (the collection holds it weakly, the strip strongly).
// The collection keeps the screen width it was made with. A tile tap goes
// to `onSelect` with that row's match; without one nothing happens.
// Main thread only.
#pragma once

#include "Sports/Data/MatchListParsing.h"
#include "Sports/Schedule/ScheduleCollectionCellViewDelegate.h"
#include "kit/ui/CollectionView.h"

#include <functional>
#include <memory>
#include <string>

class ScheduleStrip : public kit::CollectionViewDataSource,
                      public kit::CollectionViewDelegate,
                      public ScheduleCollectionCellViewDelegate,
                      public std::enable_shared_from_this<ScheduleStrip> {
public:
    explicit ScheduleStrip(kit::Size tileSize);

    std::string cellId = "scheduleCell";
    MatchList scheduleItems;
    std::function<void(const std::shared_ptr<Match>&)> onSelect;
    const std::shared_ptr<kit::CollectionView>& collectionView() const { return m_collectionView; }
    kit::Size tileSize() const { return m_tileSize; }

    // Becomes the collection's data source and delegate and registers the
    // tile nib under `cellId` (the strips' awakeFromNib).
    void attach();

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;
    // Copies the reminder flag into the first match with the same id.
    void didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem) override;

private:
    kit::Size m_tileSize;
    std::shared_ptr<kit::CollectionView> m_collectionView;
};
