/*
 * Adds a choose button to the shared match row and gives the row its own layout. The base class
 * makes and fills the labels and icons, buildParts puts the button on top of them, and
 * layoutSubviews places whatever parts exist. The fixed offsets fit one row height, so that height
 * and the offsets have to change together.
 */
#include "VideoEditor/MatchChoiceRow.h"

#include "kit/image/NamedImage.h"

MatchChoiceRow::MatchChoiceRow(std::string identifier)
    : MatchRowCell(std::move(identifier))
{
}

void MatchChoiceRow::fill(const Match& match, const std::optional<std::string>& kickOffTime)
{
    currMatch = match;
    MatchRowCell::fill(match, { kickOffTime, false });
}

void MatchChoiceRow::buildParts()
{
    MatchRowCell::buildParts({ .timeAlignment = kit::TextAlignment::Center,
                                 .teamFontSize = 14,
                                 .homeTeamAlignment = kit::TextAlignment::Left,
                                 .teamLines = 1,
                                 .scoreFontSize = 16,
                                 .awayScoreAlignment = kit::TextAlignment::Right,
                                 .liveBadgeShown = false,
                                 .liveImageFits = true },
        rowHeight);
    auto check = kit::Button::make();
    check->setImage(kit::namedImage("circle.png"), kit::ControlState::Normal);
    check->setIdentifier("btnChooseMatch");
    contentView()->addSubview(check);
    m_btnChooseMatch = check;
}

void MatchChoiceRow::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double left = 12 + leadingInset;
    const double timeWidth = 64;
    // Right limit of the texts, which keeps them clear of the button. With a width of 375 they end
    // at 319 and the button starts at 323. The leading inset moves only the left side, so it
    // narrows the names and not the button.
    const double right = width - 12 - 44;
    if (auto league = lblLeagueName())
        league->setFrame({left, 8, right - left, 18});
    if (auto time = lblTime())
        time->setFrame({left, 44, timeWidth, 20});
    // The live label and the live image are both centred under the 64-point time column, at left +
    // 32.
    if (auto live = lblLive())
        live->setFrame({left + 14, 68, 36, 14});
    if (auto live = imvLive())
        live->setFrame({left + 16, 68, 32, 12});
    const double logo = 24, teamsLeft = left + timeWidth + 8;
    if (auto iconA = imvIconA())
        iconA->setFrame({teamsLeft, 34, logo, logo});
    if (auto iconB = imvIconB())
        iconB->setFrame({teamsLeft, 70, logo, logo});
    // Names get what remains between icon and score: at width 375 without an inset, 319 - 116 - 32
    // = 171.
    const double nameLeft = teamsLeft + logo + 8, scoreWidth = 32;
    if (auto teamA = lblTeamA())
        teamA->setFrame({nameLeft, 34, right - nameLeft - scoreWidth, logo});
    if (auto teamB = lblTeamB())
        teamB->setFrame({nameLeft, 70, right - nameLeft - scoreWidth, logo});
    if (auto scoreA = lblScore())
        scoreA->setFrame({right - scoreWidth, 34, scoreWidth, logo});
    if (auto scoreB = lblScoreB())
        scoreB->setFrame({right - scoreWidth, 70, scoreWidth, logo});
    // Centred by rowHeight, not by the cell's bounds, so the table has to give the row that
    // height.
    if (auto check = btnChooseMatch())
        check->setFrame({width - 12 - 40, (rowHeight - 40) / 2, 40, 40});
}
