/*
 * A check-mark row whose look, layout and flipping are done by CheckRowParts; the cell supplies
 * its views and its team. Button taps and touches on the row both end in toggle().
 */
#include "Sports/Rank/TeamViewCell.h"

#include "Sports/Rank/CheckRowParts.h"

TeamViewCell::TeamViewCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

void TeamViewCell::awakeFromNib() { CheckRowParts::paint(*this); }

void TeamViewCell::toggle()
{
    if (currTeam)
        CheckRowParts::toggle(currTeam->isSelected, btnCheck().get());
}

void TeamViewCell::checkClickedWithSender(kit::Button&) { toggle(); }

void TeamViewCell::touchesEnded(const std::vector<kit::Touch*>&) { toggle(); }

void TeamViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // The locked pointers live until this call ends, so the raw ones stay valid throughout it; one
    // is null if its view is gone.
    CheckRowParts::layout(*this, imgThumbnail().get(), lblTitle().get(), btnCheck().get());
}

std::shared_ptr<kit::View> TeamViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<TeamViewCell>();
    auto parts = CheckRowParts::build(*cell);
    cell->m_imgThumbnail = parts.thumbnail;
    cell->m_lblTitle = parts.title;
    cell->m_btnCheck = parts.check;
    // Captured raw because a shared pointer would form a cycle, with the cell holding the button
    // and the button's action holding the cell.
    TeamViewCell* raw = cell.get();
    // The button is inside the cell, so the cell outlives its taps.
    parts.check->addAction(kit::ControlEvent::TouchUpInside,
        [raw](kit::Control& sender) { raw->checkClickedWithSender(static_cast<kit::Button&>(sender)); });
    cell->awakeFromNib();
    return cell;
}
