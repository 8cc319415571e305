/*
 * Builds a tile with a title on the left and a mark on the right, and places both again at every
 * layout pass. The content view owns the labels; the cell holds them weakly.
 */
#include "Home/RoundTileCell.h"

#include "Home/HomeCellParts.h"
#include "Views/AppFont.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Nib.h"

#include <algorithm>

namespace {
constexpr double inset = 12;
constexpr double markWidth = 20;
} // namespace

RoundTileCell::RoundTileCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 320, 50 })
{
}

void RoundTileCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> RoundTileCell::loadNib()
{
    auto cell = std::make_shared<RoundTileCell>();
    cell->contentView()->setBackgroundColor(themeBackgroundColor());
    cell->layer().cornerRadius = 8;
    cell->setClipsToBounds(true);
    auto title = makeCellLabel(appFont("-Semibold", 15), themeTextColor());
    auto mark = makeCellLabel(kit::IconFont::uiFont(kit::IconStyle::Solid, 14), themeHighlightColor());
    // A plain ">" stands in when the icon font has no such glyph.
    mark->setText(kit::IconFont::glyph("chevron-right", kit::IconStyle::Solid).value_or(">"));
    mark->setTextAlignment(kit::TextAlignment::Right);
    cell->contentView()->addSubview(title);
    cell->contentView()->addSubview(mark);
    cell->lblTitle = title;
    cell->lblMark = mark;
    return cell;
}

void RoundTileCell::configure(const PlaylistItem& round)
{
    if (auto title = lblTitle.lock())
        title->setText(round.title);
}

void RoundTileCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // In a tile 320 wide the title gets 320 - 24 - 20 = 276 points from x = 12 and ends at 288,
    // where the mark begins. Below 44 wide the subtraction turns negative, so the width is held at
    // 0.
    if (auto title = lblTitle.lock())
        title->setFrame({ inset, 0, std::max(0.0, area.width() - 2 * inset - markWidth), area.height() });
    if (auto mark = lblMark.lock())
        mark->setFrame({ area.width() - inset - markWidth, 0, markWidth, area.height() });
}
