/*
 * Wraps a ScheduleStrip in a collection-view cell. Taps travel outward from the strip's onSelect
 * to the cell's delegate, while reminder changes travel inward from the host to the strip's list.
 */
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"

#include "Core/Constant.h"

HomeScheduleCollectionViewCell::HomeScheduleCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, screenBounds().width(), tileSize.height })
    , m_strip(std::make_shared<ScheduleStrip>(tileSize))
{
}

void HomeScheduleCollectionViewCell::awakeFromNib()
{
    addSubview(m_strip->collectionView());
    m_strip->attach();
    // Captures the cell raw: the cell owns the strip, so a shared pointer stored here would form a
    // cycle.
    m_strip->onSelect = [this](const std::shared_ptr<Match>& match) {
        if (auto target = delegate.lock())
            target->didSelectedScheduleItemWithMatchItem(match);
    };
}

void HomeScheduleCollectionViewCell::didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem)
{
    m_strip->didSelectedScheduleAlertItemWithMatchItem(matchItem);
}

std::shared_ptr<kit::View> HomeScheduleCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<HomeScheduleCollectionViewCell>();
    cell->awakeFromNib();
    return cell;
}
