/*
 * Wraps a ScheduleStrip in a table-view cell, so that a table can show a sideways-scrolling row of
 * fixtures. loadNib makes the cell and awakeFromNib connects it: tile taps go out through the weak
 * delegate, and reminder changes come in to the strip's list.
 */
#include "Sports/Schedule/ScheduleViewCell.h"

#include "Core/Constant.h"
#include "kit/base/Log.h"


ScheduleViewCell::ScheduleViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
    , m_strip(std::make_shared<ScheduleStrip>(tileSize))
{
    // The base constructor takes a style and an identifier but no frame, so the size is set here,
    // equal to that of the strip's collection.
    setFrame({ 0, 0, screenBounds().width(), tileSize.height });
}

void ScheduleViewCell::awakeFromNib()
{
    addSubview(m_strip->collectionView());
    m_strip->attach();
    m_strip->onSelect = [this](const std::shared_ptr<Match>& match) {
        if (auto target = delegate.lock())
            target->didSelectedScheduleItemWithMatchItem(match);
    };
}

void ScheduleViewCell::setSelected(bool selected, bool animated)
{
    kit::TableViewCell::setSelected(selected, animated);
    KIT_LOG_INFO() << "CollectionViewCell setSelected\n";
}

void ScheduleViewCell::didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem)
{
    m_strip->didSelectedScheduleAlertItemWithMatchItem(matchItem);
}

std::shared_ptr<kit::View> ScheduleViewCell::loadNib()
{
    auto cell = std::make_shared<ScheduleViewCell>();
    cell->awakeFromNib();
    return cell;
}
