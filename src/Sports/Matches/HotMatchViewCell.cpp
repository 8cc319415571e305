/*
 * Builds a table row for one football match in code, in place of a nib file. loadNib lays out the
 * subviews for a width of 375, stores them in the cell's weak outlets and then calls awakeFromNib,
 * which applies theme colours and fonts. That order matters, because awakeFromNib skips outlets
 * that are still empty. The content view keeps the subviews alive.
 */
#include "Sports/Matches/HotMatchViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"

HotMatchViewCell::HotMatchViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void HotMatchViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    contentView()->setBackgroundColor(theme.bgColor);
    if (auto line = lineView.lock())
        line->setBackgroundColor(theme.bgColor);
    if (auto container = containerView.lock(); container && theme.gradientBackgoundColor)
        container->setBackgroundColor(theme.gradientBackgoundColor);
    // The braces copy the weak pointers, not the labels, so the colour reaches the labels on show.
    // Without a theme text colour they keep the one they have.
    for (auto& weakLabel : { lblTime, lblTeamA, lblTeamB, lblScore })
        if (auto label = weakLabel.lock(); label && theme.textColor)
            label->setTextColor(*theme.textColor);
    if (auto button = btnHighlight.lock())
        button->setHidden(true);
    if (auto score = lblScore.lock())
        score->setFont(kit::Font::bold(12));
    for (auto& weakLabel : { lblTeamA, lblTeamB, lblTime })
        if (auto label = weakLabel.lock())
            label->setFont(appFont("-Regular", 13));
}

void HotMatchViewCell::highlightClicked()
{
    // Taps count only for a match with status "Played"; a cell without a match ignores them.
    if (currMatch && currMatch->status == "Played")
        AnaEvent::logEvent("HighlightClicked");
}

std::shared_ptr<kit::View> HotMatchViewCell::loadNib()
{
    auto cell = std::make_shared<HotMatchViewCell>();
    cell->setFrame({ 0, 0, 375, rowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto& content = *cell->contentView();
    constexpr unsigned stretch = kit::Autoresizing::FlexibleWidth;
    // Views with this mask keep their width, and the space on both sides takes up a change in the
    // container's width.
    constexpr unsigned middle = kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin;

    // The card leaves 8 on each side (8 + 359 + 8 = 375), 4 above and 5 below, the last of which
    // holds the line.
    auto container = std::make_shared<kit::View>(kit::Rect { 8, 4, 359, rowHeight - 9 });
    container->layer().cornerRadius = 8;
    container->setAutoresizingMask(stretch);
    auto line = std::make_shared<kit::View>(kit::Rect { 0, rowHeight - 1, 375, 1 });
    line->setAutoresizingMask(stretch | kit::Autoresizing::FlexibleTopMargin);
    auto league = RowParts::label(appFont("-Semibold", 12), kit::TextAlignment::Left);
    league->setFrame({ 12, 6, 335, 16 });
    league->setAutoresizingMask(stretch);
    auto time = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Left);
    time->setFrame({ 12, 30, 52, 24 });
    auto live = std::make_shared<kit::ImageView>(kit::Rect { 12, 54, 14, 10 });
    auto teamA = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Right);
    // The match runs left to right without overlap up to the second logo: team 64 to 148, logo 152
    // to 176, score 176 to 216, logo 216 to 240.
    teamA->setFrame({ 64, 30, 84, 24 });
    auto iconA = RowParts::logoView();
    iconA->setFrame({ 152, 30, 24, 24 });
    auto score = RowParts::label(kit::Font::bold(12), kit::TextAlignment::Center);
    score->setFrame({ 176, 30, 40, 24 });
    auto iconB = RowParts::logoView();
    iconB->setFrame({ 216, 30, 24, 24 });
    auto teamB = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Left);
    teamB->setFrame({ 244, 30, 72, 24 });
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { teamA, iconA, score, iconB, teamB })
        view->setAutoresizingMask(middle);
    auto button = kit::Button::withTitle("Highlights");
    button->setFrame({ 315, 24, 44, 36 });
    button->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);

    content.addSubview(line);
    container->addSubview(league);
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { time, live, teamA, iconA, score, iconB, teamB, button })
        container->addSubview(view);
    content.addSubview(container);

    cell->containerView = container;
    cell->lineView = line;
    cell->imvLive = live;
    cell->lblTime = time;
    cell->btnHighlight = button;
    cell->lblLeageName = league;
    cell->imvIconA = iconA;
    cell->imvIconB = iconB;
    cell->lblTeamA = teamA;
    cell->lblTeamB = teamB;
    cell->lblScore = score;
    // The action keeps a plain pointer because the cell owns the button through its views; a
    // shared pointer would make the cell keep itself alive.
    HotMatchViewCell* raw = cell.get();
    button->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->highlightClicked(); });
    cell->awakeFromNib();
    return cell;
}
