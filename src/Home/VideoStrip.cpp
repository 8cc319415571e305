/*
 * Runs a horizontal strip of videos as data source and delegate of its own collection view. The
 * shape fixes sizes and spacing, the configure function fills a tile, and rows are indexes into
 * videoItems, read afresh on each request.
 */
#include "Home/VideoStrip.h"

#include "Core/ShellOperations.h"
#include "Core/Constant.h"
#include "Video/VideoPlayer.h"

VideoStrip::VideoStrip(Shape shape, Configure configure)
    : m_shape(std::move(shape))
    , m_configure(std::move(configure))
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout->minimumInteritemSpacing = 0;
    // In a layout that scrolls sideways, line spacing is the gap between neighbouring tiles of a
    // single row.
    layout->minimumLineSpacing = m_shape.lineSpacing;
    layout->sectionInset = m_shape.insets;
    layout->itemSize = m_shape.tileSize;
    m_collectionView = std::make_shared<kit::CollectionView>(kit::Rect { 0, 0, screenBounds().width(), m_shape.height }, layout);
    m_collectionView->setBackgroundColor(kit::Color::clear());
    m_collectionView->showsHorizontalScrollIndicator = false;
}

void VideoStrip::attach(kit::View& cell)
{
    cell.addSubview(m_collectionView);
    // weak_from_this is empty until a shared pointer owns the strip, so this wiring can't move
    // into the constructor.
    m_collectionView->setDataSource(weak_from_this());
    m_collectionView->setDelegate(weak_from_this());
    m_collectionView->registerNib(m_shape.tileNib, cellId);
}

int VideoStrip::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(videoItems.size()); }

std::shared_ptr<kit::CollectionViewCell> VideoStrip::cellForItem(kit::CollectionView& collection, kit::IndexPath path)
{
    auto cell = collection.dequeueReusableCell(cellId, path);
    // The negative test comes before the cast, which would turn -1 into a huge index. A row
    // outside the list returns its cell unfilled.
    if (cell && path.row >= 0 && static_cast<size_t>(path.row) < videoItems.size())
        m_configure(*cell, videoItems[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<kit::Size> VideoStrip::sizeForItem(kit::CollectionView&, kit::IndexPath) { return m_shape.tileSize; }

void VideoStrip::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    if (path.row < 0 || static_cast<size_t>(path.row) >= videoItems.size())
        return;
    // A copy: the player may outlive this strip's list.
    const std::vector<VideoItem> list = videoItems;
    VideoPlayer::shared()->play(list[static_cast<size_t>(path.row)], list, std::nullopt);
}
