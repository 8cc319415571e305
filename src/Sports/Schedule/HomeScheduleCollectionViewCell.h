// HomeScheduleCollectionViewCell: a fixture strip, the home feed's strip, a collection-view cell; tiles 290 by 110.
//
// The host dequeues it, assigns scheduleItems(), calls reloadData on
// scheduleCollectionView() and sets the delegate (held weakly), which hears
// tile taps. The inner row is made with the strip and placed by
// awakeFromNib, over the cell itself, at the screen width of that moment.
// Made from the nib "HomeScheduleCollectionViewCell". Main thread only.
#pragma once

#include "Sports/Schedule/HomeScheduleViewCellDelegate.h"
#include "Sports/Schedule/ScheduleStrip.h"
#include "kit/ui/CollectionViewCell.h"

#include <memory>

class HomeScheduleCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "HomeScheduleCollectionViewCell";
    static constexpr kit::Size tileSize { 290, 110 };

    HomeScheduleCollectionViewCell();

    const std::string& cellId() const { return m_strip->cellId; }
    MatchList& scheduleItems() { return m_strip->scheduleItems; }
    const std::shared_ptr<kit::CollectionView>& scheduleCollectionView() const { return m_strip->collectionView(); }
    std::weak_ptr<HomeScheduleViewCellDelegate> delegate;

    void awakeFromNib();
    // The reminder callback strips take from tiles.
    void didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem);

    static std::shared_ptr<kit::View> loadNib();

private:
    std::shared_ptr<ScheduleStrip> m_strip;
};
