#include "VideoEditor/MatchChoiceRow.h"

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
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

} // namespace

MatchChoiceRow::MatchChoiceRow(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

void MatchChoiceRow::awakeFromNib() { contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor); }

void MatchChoiceRow::fill(const Match& match, const std::optional<std::string>& kickOffTime)
{
    currMatch = match;
    auto time = lblTime();
    auto home = lblScore();
    auto away = lblScoreB();
    if (!time || !home || !away)
        return;
    lblTeamA()->setText(match.team_A_name.value_or(""));
    lblTeamB()->setText(match.team_B_name.value_or(""));
    imvLive()->setHidden(true);
    kit::Color text = CMSConfig::settings().themeStyle.textColor.value_or(RowParts::textColor());
    home->setTextColor(text);
    away->setTextColor(text);

    const auto& status = match.status;
    if (status == "Played") {
        time->setText("Full Time");
        home->setText(match.fs_A.value_or(""));
        away->setText(match.fs_B.value_or(""));
        lblLive()->setHidden(true);
        highlightWinner(*home, *away);
    } else if (status == "Cancelled") {
        time->setText("Postp.");
        home->setText("?");
        away->setText("?");
    } else {
        if (kickOffTime)
            time->setText(FootballUtils::shortTime(*kickOffTime));
        if (status) {
            home->setText("?");
            away->setText("?");
        }
    }
    loadLogos();
    lblLeagueName()->setText(match.leagueName.value_or(""));
    setNeedsLayout();
}

void MatchChoiceRow::highlightWinner(kit::Label& home, kit::Label& away) const
{
    auto homeScore = wholeNumber(currMatch->fs_A);
    auto awayScore = wholeNumber(currMatch->fs_B);
    if (!homeScore || !awayScore || *homeScore == *awayScore)
        return;
    if (auto highlight = CMSConfig::settings().themeStyle.highlightColor)
        (*homeScore > *awayScore ? home : away).setTextColor(*highlight);
}

void MatchChoiceRow::loadLogos()
{
    const auto& settings = CMSConfig::settings();
    bool load = settings.isEnableLogo;
    if (!load) {
        // The favourites text doubles as a list of league ids: a plain substring test.
        const auto& favourites = settings.localize.favoriteTitle;
        const auto& league = currMatch->leagueId;
        load = favourites && league && favourites->find(*league) != std::string::npos;
    }
    auto iconA = imvIconA();
    auto iconB = imvIconB();
    if (load) {
        m_logoA = RowParts::loadTeamLogo(*iconA, currMatch->team_A_logo);
        m_logoB = RowParts::loadTeamLogo(*iconB, currMatch->team_B_logo);
        return;
    }
    m_logoA = {};
    m_logoB = {};
    iconA->setImage(RowParts::shieldImage());
    iconB->setImage(RowParts::shieldImage());
}

void MatchChoiceRow::buildParts()
{
    setFrame({0, 0, 375, rowHeight});
    contentView()->setFrame(bounds());
    auto& content = *contentView();
    auto league = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    league->setTextColor(RowParts::textColor().withAlpha(0.6));
    auto time = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Center);
    auto teamA = RowParts::label(appFont("-Regular", 14), kit::TextAlignment::Left);
    auto teamB = RowParts::label(appFont("-Regular", 14), kit::TextAlignment::Left);
    auto scoreA = RowParts::label(appFont("-Bold", 16), kit::TextAlignment::Right);
    auto scoreB = RowParts::label(appFont("-Bold", 16), kit::TextAlignment::Right);
    auto liveBadge = RowParts::label(appFont("-Bold", 9), kit::TextAlignment::Center);
    liveBadge->setText("LIVE");
    liveBadge->setTextColor(kit::Color::rgba(1, 0.23, 0.19));
    liveBadge->setHidden(true);
    auto liveImage = std::make_shared<kit::ImageView>(kit::namedImage("live"));
    liveImage->setContentMode(kit::ContentMode::ScaleAspectFit);
    liveImage->setHidden(true);
    auto iconA = RowParts::logoView();
    auto iconB = RowParts::logoView();
    auto check = kit::Button::make();
    check->setImage(kit::namedImage("circle.png"), kit::ControlState::Normal);

    std::pair<std::shared_ptr<kit::View>, const char*> views[] = {{league, "lblLeagueName"}, {time, "lblTime"},
        {teamA, "lblTeamA"}, {teamB, "lblTeamB"}, {scoreA, "lblScore"}, {scoreB, "lblScoreB"}, {liveBadge, "lblLive"},
        {liveImage, "imvLive"}, {iconA, "imvIconA"}, {iconB, "imvIconB"}, {check, "btnChooseMatch"}};
    for (auto& [view, name] : views) {
        view->setIdentifier(name);
        content.addSubview(view);
    }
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
    m_btnChooseMatch = check;
}

void MatchChoiceRow::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double left = 12 + leadingInset;
    const double timeWidth = 64;
    const double right = width - 12 - 44;
    if (auto league = lblLeagueName())
        league->setFrame({left, 8, right - left, 18});
    if (auto time = lblTime())
        time->setFrame({left, 44, timeWidth, 20});
    if (auto live = lblLive())
        live->setFrame({left + 14, 68, 36, 14});
    if (auto live = imvLive())
        live->setFrame({left + 16, 68, 32, 12});
    const double logo = 24, teamsLeft = left + timeWidth + 8;
    if (auto iconA = imvIconA())
        iconA->setFrame({teamsLeft, 34, logo, logo});
    if (auto iconB = imvIconB())
        iconB->setFrame({teamsLeft, 70, logo, logo});
    const double nameLeft = teamsLeft + logo + 8, scoreWidth = 32;
    if (auto teamA = lblTeamA())
        teamA->setFrame({nameLeft, 34, right - nameLeft - scoreWidth, logo});
    if (auto teamB = lblTeamB())
        teamB->setFrame({nameLeft, 70, right - nameLeft - scoreWidth, logo});
    if (auto scoreA = lblScore())
        scoreA->setFrame({right - scoreWidth, 34, scoreWidth, logo});
    if (auto scoreB = lblScoreB())
        scoreB->setFrame({right - scoreWidth, 70, scoreWidth, logo});
    if (auto check = btnChooseMatch())
        check->setFrame({width - 12 - 40, (rowHeight - 40) / 2, 40, 40});
}
