/*
 * Builds a chooser row whose check button keeps the ticked state in its tag, so a tap can read the
 * tag and ask the delegate for the opposite.
 */
#include "VideoEditor/ChooseMatchViewCell.h"

#include "kit/image/NamedImage.h"

ChooseMatchViewCell::ChooseMatchViewCell(std::string identifier)
    : MatchChoiceRow(std::move(identifier))
{
}

void ChooseMatchViewCell::configure(const Match& match) { fill(match, match.time_utc); }

void ChooseMatchViewCell::updateCheckButton(bool selected)
{
    auto check = btnChooseMatch();
    if (!check)
        return;
    check->setTag(selected ? 1 : 0);
    check->setImage(kit::namedImage(selected ? "checked.png" : "circle.png"), kit::ControlState::Normal);
}

void ChooseMatchViewCell::btnChooseMatch_Clicked()
{
    auto target = delegate.lock();
    auto check = btnChooseMatch();
    if (!target || !currMatch || !check)
        return;
    // Tag 0 sends true (tick) and tag 1 sends false; the tag itself is left alone here and changes
    // when updateCheckButton next runs.
    target->didSelectedOnMatch(*currMatch, check->tag() != 1);
}

std::shared_ptr<kit::View> ChooseMatchViewCell::loadNib()
{
    auto cell = std::make_shared<ChooseMatchViewCell>("matchCell");
    cell->buildParts();
    ChooseMatchViewCell* raw = cell.get();
    // The button lives in the row, so the row outlives its action.
    cell->btnChooseMatch()->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnChooseMatch_Clicked(); });
    return cell;
}
