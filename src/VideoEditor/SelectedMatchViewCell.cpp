/*
 * Builds and lays out a numbered match row whose up and down buttons ask for a move. configure()
 * fills the row and keeps the match; a press goes through move(), which hands that match and
 * currentIndex to the delegate and logs the press. The row reorders nothing itself. configure()
 * leaves currentIndex alone, so whoever fills the row has to set it too.
 */
#include "VideoEditor/SelectedMatchViewCell.h"

#include "Core/AnaEvent.h"
#include "Sports/Rows/RowParts.h"
#include "VideoEditor/TimeZoneChoice.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"

SelectedMatchViewCell::SelectedMatchViewCell(std::string identifier)
    : MatchChoiceRow(std::move(identifier))
{
    leadingInset = 28;
}

void SelectedMatchViewCell::configure(const Match& match)
{
    // UTC needs both the choice and a timeUTC in the match; a match without one shows time_utc
    // even in UTC mode.
    const bool utc = TimeZoneChoice::isUseUTCTimeZone() && match.timeUTC;
    fill(match, utc ? match.timeUTC : match.time_utc);
    currentMatchItem = match;
}

void SelectedMatchViewCell::move(bool up)
{
    // With the delegate gone the press moves nothing but is still logged.
    if (auto target = delegate.lock())
        target->didMoveMatch(up, currentMatchItem, currentIndex);
    AnaEvent::logEvent(up ? "matches-cell-up-clicked" : "matches-cell-down-clicked");
}

void SelectedMatchViewCell::btnUp_Clicked() { move(true); }

void SelectedMatchViewCell::btnDown_Clicked() { move(false); }

std::shared_ptr<kit::View> SelectedMatchViewCell::loadNib()
{
    auto cell = std::make_shared<SelectedMatchViewCell>("matchItemIdentifier");
    cell->buildParts();
    // The chooser's check button has no part here.
    cell->btnChooseMatch()->setHidden(true);
    auto index = RowParts::label(appFont("-Bold", 15), kit::TextAlignment::Center);
    auto up = makeGlyphButton("chevron-up", 16, RowParts::textColor());
    auto down = makeGlyphButton("chevron-down", 16, RowParts::textColor());
    for (const auto& [view, name] : {std::pair<std::shared_ptr<kit::View>, const char*> {index, "lblIndex"},
             {up, "btnUp"}, {down, "btnDown"}}) {
        view->setIdentifier(name);
        cell->contentView()->addSubview(view);
    }
    // The row's content view holds the parts, so the members can stay weak.
    cell->m_lblIndex = index;
    cell->m_btnUp = up;
    cell->m_btnDown = down;
    SelectedMatchViewCell* raw = cell.get();
    // The buttons live in the row, so the row outlives their actions.
    up->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnUp_Clicked(); });
    down->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnDown_Clicked(); });
    return cell;
}

void SelectedMatchViewCell::layoutSubviews()
{
    MatchChoiceRow::layoutSubviews();
    const double width = contentView()->bounds().width();
    if (auto index = lblIndex())
        index->setFrame({8, (rowHeight - 24) / 2, 28, 24});
    if (auto up = btnUp())
        up->setFrame({width - 12 - 40, 14, 40, 40});
    // Mirrors the up button: both are 40 square and 12 from the right edge, one 14 from the top,
    // the other 14 from the bottom.
    if (auto down = btnDown())
        down->setFrame({width - 12 - 40, rowHeight - 14 - 40, 40, 40});
}
