/*
 * Builds a match row in code and runs its reminder bell. The builder lays the views out for a
 * 375-point row, stores them in weak outlets, connects the bell's tap to watchLiveClicked() and
 * finishes with awakeFromNib(), which sets the fonts. A tap then works on currMatch, whose
 * isAddedNoti flag decides whether the reminder goes off or on. Turning on goes to the delegate if
 * there is one, otherwise to the shared reminder code.
 */
#include "Sports/Matches/MatchLiveCell.h"

#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"

MatchLiveCell::MatchLiveCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void MatchLiveCell::awakeFromNib()
{
    if (auto score = lblScore.lock())
        score->setFont(kit::Font::bold(14));
    // The list holds copies of the weak pointers, but each copy still leads to the same label.
    for (auto& weakLabel : { lblTeamA, lblTeamB, lblTime })
        if (auto label = weakLabel.lock())
            label->setFont(appFont("-Regular", 12));
    if (auto league = lblLeageName.lock())
        league->setFont(appFont("-Semibold", 12));
}

void MatchLiveCell::watchLiveClicked()
{
    // The local pointer keeps this match alive and unchanged for the whole tap, even if a callee
    // replaces currMatch.
    auto match = currMatch;
    if (!match || match->status == "Played")
        return;
    // Bound to a weak pointer, so the callback does not keep the button alive by itself.
    auto bell = kit::weakBind(std::weak_ptr<kit::Button>(btnHighlight), [](kit::Button& button, bool lit) { RowParts::showBell(button, lit); });
    const MatchReminderBell::Actions noActions;
    // Tested before the delegate, so turning off takes the same path with or without one, and the
    // delegate is not told.
    if (match->isAddedNoti) {
        MatchReminderBell::turnOff(match, noActions, bell);
        return;
    }
    if (auto target = delegate.lock()) {
        // The flag is set and the bell lit before the call, so the delegate receives a match
        // already marked as on.
        match->isAddedNoti = true;
        bell(true);
        target->matchViewCellDidSetNotiWithMatch(match);
        return;
    }
    MatchReminderBell::tap(match, noActions, bell);
}

std::shared_ptr<kit::View> MatchLiveCell::loadNib()
{
    auto cell = std::make_shared<MatchLiveCell>();
    cell->setFrame({ 0, 0, 375, rowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto& content = *cell->contentView();
    // The row sets no colours of its own: it shows what lies under it.
    cell->setBackgroundColor(kit::Color::clear());
    content.setBackgroundColor(kit::Color::clear());
    constexpr unsigned middle = kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin;

    auto league = RowParts::label(appFont("-Semibold", 12), kit::TextAlignment::Left);
    // Ends at 315, 8 points short of the bell at 323.
    league->setFrame({ 16, 6, 299, 16 });
    league->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto time = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    time->setFrame({ 16, 32, 48, 24 });
    auto live = std::make_shared<kit::ImageView>(kit::Rect { 16, 56, 14, 10 });
    auto teamA = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Right);
    teamA->setFrame({ 64, 32, 84, 24 });
    auto iconA = RowParts::logoView();
    iconA->setFrame({ 152, 32, 24, 24 });
    auto score = RowParts::label(kit::Font::bold(14), kit::TextAlignment::Center);
    score->setFrame({ 176, 32, 40, 24 });
    auto iconB = RowParts::logoView();
    iconB->setFrame({ 216, 32, 24, 24 });
    auto teamB = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    teamB->setFrame({ 244, 32, 75, 24 });
    // Both side margins flex while the widths stay fixed, so the teams, logos and score move as
    // one group when the row is wider than 375.
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { teamA, iconA, score, iconB, teamB })
        view->setAutoresizingMask(middle);
    auto bell = kit::Button::make();
    bell->setFrame({ 323, 22, 44, 44 });
    bell->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    RowParts::showBell(*bell, false);

    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { league, time, live, teamA, iconA, score, iconB, teamB, bell })
        content.addSubview(view);
    cell->imvLive = live;
    cell->lblTime = time;
    cell->lblLeageName = league;
    cell->btnHighlight = bell;
    cell->imvIconA = iconA;
    cell->imvIconB = iconB;
    cell->lblTeamA = teamA;
    cell->lblTeamB = teamB;
    cell->lblScore = score;
    // A shared pointer here would make a cycle: the cell holds the bell and the bell's action
    // would hold the cell. The raw pointer is good only while the cell lives, so the bell must not
    // outlast it.
    MatchLiveCell* raw = cell.get();
    bell->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->watchLiveClicked(); });
    cell->awakeFromNib();
    return cell;
}
