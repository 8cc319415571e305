/*
 * Builds the views of a match row and fills them from a match. buildParts must run first: it
 * creates all ten views together, sized and aligned by a Look. fill then picks the texts by match
 * status, with the minute left to showMinute and the winner's colour to highlightWinner, and ends
 * with the logos and the league name. A cell may be filled again for another match, so fill also
 * resets what an earlier one changed, such as the score colours.
 */
#include "Sports/Rows/MatchRowCell.h"

#include "Core/CMSConfig.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"

#include <charconv>

namespace {

// The base-10 whole number a text holds, all of it; none for anything else.
std::optional<long long> wholeNumber(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    long long value = 0;
    // "2" gives 2, while "2-1" and "2 " stop before the end of the text and give none, as does a
    // number too large for long long.
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// Scores are compared as numbers, since as texts "9" would beat "10". A draw or a score that is
// not a number leaves both labels in the normal colour.
void highlightWinner(const Match& match, kit::Label& home, kit::Label& away)
{
    auto homeScore = wholeNumber(match.fs_A);
    auto awayScore = wholeNumber(match.fs_B);
    if (!homeScore || !awayScore || *homeScore == *awayScore)
        return;
    // Without a highlight colour in the theme, the winner looks like the loser.
    if (auto highlight = CMSConfig::settings().themeStyle.highlightColor)
        (*homeScore > *awayScore ? home : away).setTextColor(*highlight);
}

} // namespace

// Creates the bare cell only; the views come from buildParts.
MatchRowCell::MatchRowCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

void MatchRowCell::fill(const Match& match, const Fill& how)
{
    auto time = lblTime();
    auto home = lblScore();
    auto away = lblScoreB();
    // Only these three are checked; the other parts are used unchecked below, which holds because
    // buildParts sets them all together.
    if (!time || !home || !away)
        return;
    lblTeamA()->setText(match.team_A_name.value_or(""));
    lblTeamB()->setText(match.team_B_name.value_or(""));
    imvLive()->setHidden(true);
    kit::Color textColor = CMSConfig::settings().themeStyle.textColor.value_or(RowParts::textColor());
    // Clears a highlight left by the previous match, so it has to come before highlightWinner.
    home->setTextColor(textColor);
    away->setTextColor(textColor);

    const auto& status = match.status;
    // An absent status equals none of these texts and ends in the last branch.
    if (status == "Played") {
        time->setText("Full Time");
        home->setText(match.fs_A.value_or(""));
        away->setText(match.fs_B.value_or(""));
        lblLive()->setHidden(true);
        highlightWinner(match, *home, *away);
    } else if (status == "Playing" && how.followsPlay) {
        showMinute(match, *time);
        home->setText(match.fs_A.value_or(""));
        away->setText(match.fs_B.value_or(""));
        auto live = lblLive();
        live->setHidden(false);
        live->layer().cornerRadius = 3;
        live->layer().borderWidth = 1;
        live->layer().borderColor = kit::Color::rgba(1, 0, 0);
    } else if (status == "Cancelled") {
        time->setText("Postp.");
        home->setText("?");
        away->setText("?");
    } else {
        // Also reached by "Playing" in a row that does not follow play, which then shows "?" for
        // both scores instead of the running result.
        if (how.kickOffTime)
            time->setText(FootballUtils::shortTime(*how.kickOffTime));
        if (status) {
            home->setText("?");
            away->setText("?");
        }
    }
    loadLogos(match);
    lblLeagueName()->setText(match.leagueName.value_or(""));
    setNeedsLayout();
}

void MatchRowCell::showMinute(const Match& match, kit::Label& time) const
{
    // A minute that is not a whole number shows nothing rather than a guess.
    auto minute = wholeNumber(match.playingTime);
    if (!minute) {
        time.setText("");
        return;
    }
    // Minute "45" with numAutoMin 2 shows 47'. The last minute shown is 94; from 95 on the label
    // is empty.
    long long shown = *minute + match.numAutoMin;
    time.setText(shown > 94 ? "" : std::to_string(shown) + "'");
}

void MatchRowCell::loadLogos(const Match& match)
{
    const auto& settings = CMSConfig::settings();
    bool load = settings.isEnableLogo;
    if (!load) {
        // The favourites text doubles as a list of league ids: a plain substring
        // test, in which an empty id is found nowhere.
        const auto& favourites = settings.localize.favoriteTitle;
        const auto& league = match.leagueId;
        // The tests for presence come before the dereferences. The test for an empty id is needed
        // because find reports an empty text at position 0, which would count as a match.
        load = favourites && league && !league->empty() && favourites->find(*league) != std::string::npos;
    }
    auto iconA = imvIconA();
    auto iconB = imvIconB();
    if (load) {
        // The members keep what each load returns; the next fill replaces it.
        m_logoA = RowParts::loadTeamLogo(*iconA, match.team_A_logo);
        m_logoB = RowParts::loadTeamLogo(*iconB, match.team_B_logo);
        return;
    }
    // Lets go of what an earlier fill kept before the shields take the place of the logos.
    m_logoA = {};
    m_logoB = {};
    iconA->setImage(RowParts::shieldImage());
    iconB->setImage(RowParts::shieldImage());
}

// The Look carries what differs between kinds of rows, such as alignments, font sizes, team lines
// and the badge's first visibility; everything else is the same for all of them.
void MatchRowCell::buildParts(const Look& look, double height)
{
    setFrame({ 0, 0, 375, height });
    contentView()->setFrame(bounds());
    auto& content = *contentView();
    auto league = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    league->setTextColor(RowParts::textColor().withAlpha(0.6));
    auto time = RowParts::label(appFont("-Regular", 12), look.timeAlignment);
    auto teamA = RowParts::label(appFont("-Regular", look.teamFontSize), look.homeTeamAlignment);
    auto teamB = RowParts::label(appFont("-Regular", look.teamFontSize), kit::TextAlignment::Left);
    if (look.teamLines != 1) {
        teamA->setNumberOfLines(look.teamLines);
        teamB->setNumberOfLines(look.teamLines);
    }
    auto scoreA = RowParts::label(appFont("-Bold", look.scoreFontSize), kit::TextAlignment::Right);
    auto scoreB = RowParts::label(appFont("-Bold", look.scoreFontSize), look.awayScoreAlignment);
    auto liveBadge = RowParts::label(appFont("-Bold", 9), kit::TextAlignment::Center);
    liveBadge->setText("LIVE");
    liveBadge->setTextColor(kit::Color::rgba(1, 0.23, 0.19));
    liveBadge->setHidden(!look.liveBadgeShown);
    auto liveImage = std::make_shared<kit::ImageView>(kit::namedImage("live"));
    if (look.liveImageFits)
        liveImage->setContentMode(kit::ContentMode::ScaleAspectFit);
    liveImage->setHidden(true);
    auto iconA = RowParts::logoView();
    auto iconB = RowParts::logoView();

    // Held as plain views so that one loop can name and add labels and images alike. They are
    // added in this order, and each identifier matches the member that keeps the part.
    std::pair<std::shared_ptr<kit::View>, const char*> views[] = { { league, "lblLeagueName" }, { time, "lblTime" },
        { teamA, "lblTeamA" }, { teamB, "lblTeamB" }, { scoreA, "lblScore" }, { scoreB, "lblScoreB" },
        { liveBadge, "lblLive" }, { liveImage, "imvLive" }, { iconA, "imvIconA" }, { iconB, "imvIconB" } };
    for (auto& [view, name] : views) {
        view->setIdentifier(name);
        content.addSubview(view);
    }
    // The typed pointers are kept because fill needs label and image calls that the plain views in
    // the array do not offer.
    m_lblLeagueName = league;
    m_lblTime = time;
    m_lblTeamA = teamA;
    m_lblTeamB = teamB;
    m_lblScore = scoreA;
    m_lblScoreB = scoreB;
    m_lblLive = liveBadge;
    m_imvLive = liveImage;
    m_imvIconA = iconA;
    m_imvIconB = iconB;
    contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
}
