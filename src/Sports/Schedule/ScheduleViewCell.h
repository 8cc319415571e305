// ScheduleViewCell: a fixture strip, the same strip as a table-view cell; tiles 290 by 90.
//
// The host dequeues it, assigns scheduleItems(), calls reloadData on
// scheduleCollectionView() and sets the delegate (held weakly), which hears
// tile taps. The inner row is made with the strip and placed by
// awakeFromNib, over the cell itself, at the screen width of that moment.
// Made from the nib "ScheduleViewCell". Main thread only.
#pragma once

#include "Sports/Schedule/ScheduleViewCellDelegate.h"
#include "Sports/Schedule/ScheduleStrip.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class ScheduleViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "ScheduleViewCell";
    static constexpr kit::Size tileSize { 290, 90 };

    ScheduleViewCell();

    const std::string& cellId() const { return m_strip->cellId; }
    MatchList& scheduleItems() { return m_strip->scheduleItems; }
    const std::shared_ptr<kit::CollectionView>& scheduleCollectionView() const { return m_strip->collectionView(); }
    std::weak_ptr<ScheduleViewCellDelegate> delegate;

    void awakeFromNib();
    void setSelected(bool selected, bool animated = false) override;
    // The reminder callback strips take from tiles.
    void didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem);

    static std::shared_ptr<kit::View> loadNib();

private:
    std::shared_ptr<ScheduleStrip> m_strip;
};
