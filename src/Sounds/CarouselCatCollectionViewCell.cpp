/*
 * Shows a list of categories as tiles in a nested horizontal collection view, for which the cell
 * is both data source and delegate. configure stores the list and reloads the carousel, which then
 * asks back for the count, the tiles and their size. A tap takes the opposite way, from the
 * carousel through didSelectItem to the cell's own delegate. All these answers read catItems, so
 * the list and the reload belong together.
 */
#include "Sounds/CarouselCatCollectionViewCell.h"

#include "Core/Constant.h"
#include "Sounds/SoundCetegoryCollectionViewCell.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"

CarouselCatCollectionViewCell::CarouselCatCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, screenBounds().width(), carouselItemSize().height })
{
}

std::shared_ptr<kit::View> CarouselCatCollectionViewCell::loadNib(kit::Responder*)
{
    // awakeFromNib needs a shared pointer to this cell, so it can run only once make_shared has
    // returned, not in the constructor.
    auto cell = std::make_shared<CarouselCatCollectionViewCell>();
    cell->awakeFromNib();
    return cell;
}

std::shared_ptr<kit::CollectionView> CarouselCatCollectionViewCell::carouselCollectionView()
{
    // Built at the first call and kept, so awakeFromNib and every later reload work on the same
    // view.
    if (!m_carousel) {
        auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
        layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
        layout->minimumInteritemSpacing = 0;
        layout->minimumLineSpacing = 5;
        layout->sectionInset = { 0, 0, 10, 0 };
        m_carousel = std::make_shared<kit::CollectionView>(
            kit::Rect { 0, 0, screenBounds().width(), carouselItemSize().height }, layout);
        m_carousel->setBackgroundColor(kit::Color::clear());
        m_carousel->showsHorizontalScrollIndicator = false;
    }
    return m_carousel;
}

void CarouselCatCollectionViewCell::awakeFromNib()
{
    auto carousel = carouselCollectionView();
    addSubview(carousel);
    auto self = std::dynamic_pointer_cast<CarouselCatCollectionViewCell>(sharedView());
    carousel->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    carousel->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    setBackgroundColor(kit::Color::clear());
    carousel->registerNib(SoundCetegoryCollectionViewCell::nibName, cellId);
}

void CarouselCatCollectionViewCell::configure(const std::vector<PlaylistItem>& items, const PlaylistItem& section)
{
    // The block holds its own copies, so the caller's list may change or go before it runs.
    // catItems is set ahead of reloadData because the reload counts and fills tiles from it.
    kit::mainQueue().async(kit::weakBind(*this, [items, section](CarouselCatCollectionViewCell& self) {
        self.sectionItem = section;
        self.catItems = items;
        self.carouselCollectionView()->reloadData();
    }));
}

int CarouselCatCollectionViewCell::numberOfItems(kit::CollectionView&, int)
{
    return static_cast<int>(catItems.size());
}

std::shared_ptr<kit::CollectionViewCell> CarouselCatCollectionViewCell::cellForItem(kit::CollectionView& collection,
    kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SoundCetegoryCollectionViewCell>(collection.dequeueReusableCell(cellId, path));
    // With three items, paths 0 to 2 are filled; any other path gets its dequeued tile back
    // without being configured.
    if (cell && path.item() >= 0 && path.item() < static_cast<int>(catItems.size()))
        cell->configure(catItems[static_cast<size_t>(path.item())]);
    return cell;
}

std::optional<kit::Size> CarouselCatCollectionViewCell::sizeForItem(kit::CollectionView&, kit::IndexPath)
{
    return carouselItemSize();
}

void CarouselCatCollectionViewCell::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    // A path outside the current list is dropped before it is used as an index.
    if (path.item() < 0 || path.item() >= static_cast<int>(catItems.size()))
        return;
    if (auto owner = delegate.lock())
        owner->openCategory(catItems[static_cast<size_t>(path.item())]);
}
