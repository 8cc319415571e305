/*
 * Builds, colours and lays out a check-mark row and flips its selection, through free functions
 * that keep no state of their own. build puts three views into the cell's content view but gives
 * them no frames, so layout has to run afterwards and again when the row's size changes. The
 * selection belongs to the caller, who passes it to toggle by reference.
 */
#include "Sports/Rank/CheckRowParts.h"

#include "Core/CMSConfig.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"

namespace CheckRowParts {

void toggle(std::optional<bool>& isSelected, kit::Button* check)
{
    if (!isSelected)
        return;
    // The flip comes first so that the picture shows the new state; without a button the value
    // still changes.
    isSelected = !*isSelected;
    if (check)
        check->setImage(kit::namedImage(*isSelected ? "ticked" : "circle"), kit::ControlState::Normal);
}

void paint(kit::TableViewCell& cell)
{
    auto background = CMSConfig::settings().themeStyle.bgColor;
    cell.setBackgroundColor(background);
    cell.contentView()->setBackgroundColor(background);
}

Parts build(kit::TableViewCell& cell)
{
    cell.setFrame({ 0, 0, 375, 56 });
    cell.contentView()->setFrame(cell.bounds());
    Parts parts;
    parts.thumbnail = std::make_shared<kit::ImageView>(RowParts::shieldImage());
    parts.thumbnail->setContentMode(kit::ContentMode::ScaleAspectFit);
    parts.thumbnail->setIdentifier("imgThumbnail");
    parts.title = RowParts::label(appFont("-Regular", 15), kit::TextAlignment::Left);
    parts.title->setIdentifier("lblTitle");
    parts.check = kit::Button::make();
    // A new row starts with the empty circle, so the caller has to set the picture for an item
    // that is already selected.
    parts.check->setImage(kit::namedImage("circle"), kit::ControlState::Normal);
    parts.check->setIdentifier("btnCheck");
    for (const std::shared_ptr<kit::View>& view : { std::shared_ptr<kit::View>(parts.thumbnail),
             std::shared_ptr<kit::View>(parts.title), std::shared_ptr<kit::View>(parts.check) })
        cell.contentView()->addSubview(view);
    return parts;
}

void layout(kit::TableViewCell& cell, kit::ImageView* thumbnail, kit::Label* title, kit::Button* check)
{
    kit::Rect bounds = cell.contentView()->bounds();
    constexpr double margin = 16, gap = 12, logo = 40, touch = 44;
    double height = bounds.height();
    if (thumbnail)
        thumbnail->setFrame({ margin, (height - logo) / 2, logo, logo });
    if (check)
        check->setFrame({ bounds.width() - margin / 2 - touch, (height - touch) / 2, touch, touch });
    // In a row 375 wide the title starts at 68 and is 247 wide, ending at 315, 8 points before the
    // button at 323; the clamp to 0 keeps a very narrow row from giving a negative width.
    double titleX = margin + logo + gap;
    if (title)
        title->setFrame({ titleX, 0, std::max(0.0, bounds.width() - titleX - touch - margin), height });
}

} // namespace CheckRowParts
