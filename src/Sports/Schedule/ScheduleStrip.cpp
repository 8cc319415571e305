/*
 * Feeds a horizontal collection from scheduleItems, one tile per match. After construction the
 * owner calls attach, then fills the list and reloads the collection; from then on the collection
 * asks for counts, sizes and tiles by row. Tiles share the list's Match objects, so a flag changed
 * on one is seen by both.
 */
#include "Sports/Schedule/ScheduleStrip.h"

#include "Core/Constant.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleRowNibs.h"
#include "kit/base/Log.h"


ScheduleStrip::ScheduleStrip(kit::Size tileSize)
    : m_tileSize(tileSize)
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout->minimumInteritemSpacing = 0;
    // The collection is one tile high, so in a horizontal flow each tile is a line of its own and
    // line spacing is the gap between tiles. With 290-point tiles and the left margin, the second
    // begins at 1 + 290 + 1 = 292.
    layout->minimumLineSpacing = 1;
    layout->sectionInset = { 0, 0, 0, 1 };
    m_collectionView = std::make_shared<kit::CollectionView>(kit::Rect { 0, 0, screenBounds().width(), tileSize.height }, layout);
    m_collectionView->setBackgroundColor(kit::Color::clear());
}

void ScheduleStrip::attach()
{
    // Hosts made from code may come before the app's start-up registration.
    registerScheduleRowNibs();
    // weak_from_this is empty until a shared_ptr owns the strip, so this cannot move into the
    // constructor.
    m_collectionView->setDataSource(weak_from_this());
    m_collectionView->setDelegate(weak_from_this());
    m_collectionView->registerNib(ScheduleCollectionViewCell::nibName, cellId);
}

int ScheduleStrip::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(scheduleItems.size()); }

std::shared_ptr<kit::CollectionViewCell> ScheduleStrip::cellForItem(kit::CollectionView& collection, kit::IndexPath path)
{
    auto cell = collection.dequeueReusableCell(cellId, path);
    auto tile = std::dynamic_pointer_cast<ScheduleCollectionViewCell>(cell);
    // The sign is tested before the cast, since a negative row would turn into a huge size_t. A
    // row past the end still gets its cell, only unconfigured.
    if (tile && path.row >= 0 && static_cast<size_t>(path.row) < scheduleItems.size()) {
        tile->configure(scheduleItems[path.row]);
        tile->delegate = weak_from_this();
    }
    return cell;
}

std::optional<kit::Size> ScheduleStrip::sizeForItem(kit::CollectionView&, kit::IndexPath) { return m_tileSize; }

std::optional<kit::EdgeInsets> ScheduleStrip::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets { 0, 1, 0, 0 };
}

void ScheduleStrip::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    if (onSelect && path.row >= 0 && static_cast<size_t>(path.row) < scheduleItems.size())
        onSelect(scheduleItems[path.row]);
}

void ScheduleStrip::didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem)
{
    if (!matchItem)
        return;
    // Matching goes by id because the caller may hold a different object for the same fixture.
    // Only the list changes; no tile is redrawn here.
    for (auto& match : scheduleItems) {
        if (match && match->matchId == matchItem->matchId) {
            match->isAddedNoti = matchItem->isAddedNoti;
            KIT_LOG_INFO() << "schedule reminder " << match->matchId.value_or("") << ": " << match->isAddedNoti << "\n";
            return;
        }
    }
}
