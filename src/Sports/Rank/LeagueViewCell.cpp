/*
 * Builds a check-mark row and flips the selection of its league when the button is tapped, with
 * painting, layout and toggling left to CheckRowParts. loadNib creates the parts and stores them
 * in the cell, which layoutSubviews needs in order to place them.
 */
#include "Sports/Rank/LeagueViewCell.h"

#include "Sports/Rank/CheckRowParts.h"
#include "kit/base/Log.h"


LeagueViewCell::LeagueViewCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

void LeagueViewCell::awakeFromNib() { CheckRowParts::paint(*this); }

// The flip is written straight into the shared League, and the button is passed along with it. The
// delegate is not told.
void LeagueViewCell::checkClickedWithSender(kit::Button&)
{
    if (currLeague)
        CheckRowParts::toggle(currLeague->isSelected, btnCheck().get());
}

void LeagueViewCell::testWithSender(kit::Button&) { KIT_LOG_INFO() << "test"; }

void LeagueViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    CheckRowParts::layout(*this, imgThumbnail().get(), lblTitle().get(), btnCheck().get());
}

std::shared_ptr<kit::View> LeagueViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<LeagueViewCell>();
    auto parts = CheckRowParts::build(*cell);
    cell->m_imgThumbnail = parts.thumbnail;
    cell->m_lblTitle = parts.title;
    cell->m_btnCheck = parts.check;
    // A raw pointer, because a shared one would make the cell own itself through its button's
    // action and never be freed.
    LeagueViewCell* raw = cell.get();
    // The button is inside the cell, so the cell outlives its taps.
    parts.check->addAction(kit::ControlEvent::TouchUpInside,
        [raw](kit::Control& sender) { raw->checkClickedWithSender(static_cast<kit::Button&>(sender)); });
    cell->awakeFromNib();
    return cell;
}
