/*
 * Wraps one video strip in a table row, which loadNib hands out already attached but with no list
 * yet.
 */
#include "Home/VideoTableViewCell.h"

#include "Core/Constant.h"
#include "Home/VideoItemCollectionViewCell.h"
#include "kit/ui/Nib.h"

namespace {

VideoStrip::Shape shape()
{
    // The row is the tile plus its bottom inset of 10: a tile 90 high gives 100. The constructor's
    // frame repeats this sum, so the two must change together.
    const kit::Size tile { videoGridItemWidth(), videoGridItemHeight() };
    return { VideoItemCollectionViewCell::nibName, tile, { 0, 0, 10, 0 }, 10, tile.height + 10 };
}

void fill(kit::CollectionViewCell& cell, const VideoItem& item)
{
    // A cell of another class is left unfilled.
    if (auto* tile = dynamic_cast<VideoItemCollectionViewCell*>(&cell))
        tile->configure(item);
}

} // namespace

VideoTableViewCell::VideoTableViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
    , m_strip(std::make_shared<VideoStrip>(shape(), fill))
{
    setFrame({ 0, 0, screenBounds().width(), videoGridItemHeight() + 10 });
}

void VideoTableViewCell::registerNib()
{
    // Runs even when the row's own nib is already known, since the strip needs the tile nib.
    VideoItemCollectionViewCell::registerNib();
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoTableViewCell::loadNib()
{
    auto cell = std::make_shared<VideoTableViewCell>();
    cell->awakeFromNib();
    return cell;
}

void VideoTableViewCell::awakeFromNib()
{
    m_strip->attach(*this);
    setBackgroundColor(kit::Color::clear());
}
