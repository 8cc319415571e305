#include "Sports/Matches/MatchViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/base/UserDefaults.h"
#include "kit/image/NamedImage.h"

#include <charconv>

namespace {

// The whole number a text holds, all of it; none for anything else.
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

void setScore(kit::Label& label, const std::optional<std::string>& score) { label.setText(score.value_or("")); }

} // namespace

MatchViewCell::MatchViewCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

void MatchViewCell::awakeFromNib()
{
    contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    if (auto predict = imvPredict())
        predict->setHidden(true);
}

void MatchViewCell::configure(const std::shared_ptr<Match>& match)
{
    currMatch = match;
    if (!match)
        return;
    const auto& theme = CMSConfig::settings().themeStyle;
    auto time = lblTime();
    auto home = lblScore();
    auto away = lblScoreB();
    if (!time || !home || !away)
        return;
    lblTeamA()->setText(match->team_A_name.value_or(""));
    lblTeamB()->setText(match->team_B_name.value_or(""));
    imvLive()->setHidden(true);
    kit::Color textColor = theme.textColor.value_or(RowParts::textColor());
    home->setTextColor(textColor);
    away->setTextColor(textColor);

    const auto& status = match->status;
    if (status == "Played") {
        time->setText("Full Time");
        setScore(*home, match->fs_A);
        setScore(*away, match->fs_B);
        lblLive()->setHidden(true);
        highlightWinner(*home, *away);
    } else if (status == "Playing") {
        showMinute(*time);
        setScore(*home, match->fs_A);
        setScore(*away, match->fs_B);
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
        if (match->time_utc)
            time->setText(FootballUtils::shortTime(*match->time_utc));
        if (status) {
            home->setText("?");
            away->setText("?");
        }
    }

    loadLogos();
    setNeedsLayout();
    lblLeagueName()->setText(match->leagueName.value_or(""));
    bool guessed = match->matchId && !match->matchId->empty()
        && kit::UserDefaults::standard().stringForKey(*match->matchId).has_value();
    imvPredict()->setHidden(!guessed);
}

void MatchViewCell::showMinute(kit::Label& time) const
{
    // A minute that is not a whole number shows nothing rather than a guess.
    auto minute = wholeNumber(currMatch->playingTime);
    if (!minute) {
        time.setText("");
        return;
    }
    long long shown = *minute + currMatch->numAutoMin;
    time.setText(shown > 94 ? "" : std::to_string(shown) + "'");
}

void MatchViewCell::highlightWinner(kit::Label& home, kit::Label& away) const
{
    auto homeScore = wholeNumber(currMatch->fs_A);
    auto awayScore = wholeNumber(currMatch->fs_B);
    if (!homeScore || !awayScore || *homeScore == *awayScore)
        return;
    auto highlight = CMSConfig::settings().themeStyle.highlightColor;
    if (!highlight)
        return;
    (*homeScore > *awayScore ? home : away).setTextColor(*highlight);
}

void MatchViewCell::loadLogos()
{
    const auto& settings = CMSConfig::settings();
    bool load = settings.isEnableLogo;
    if (!load) {
        // The favourites text doubles as a list of league ids; a plain substring test.
        const auto& favourites = settings.localize.favoriteTitle;
        const auto& league = currMatch->leagueId;
        load = favourites && league && !league->empty() && favourites->find(*league) != std::string::npos;
    }
    auto iconA = imvIconA();
    auto iconB = imvIconB();
    if (load) {
        m_logoA = RowParts::loadTeamLogo(*iconA, currMatch->team_A_logo);
        m_logoB = RowParts::loadTeamLogo(*iconB, currMatch->team_B_logo);
    } else {
        m_logoA = {};
        m_logoB = {};
        iconA->setImage(RowParts::shieldImage());
        iconB->setImage(RowParts::shieldImage());
    }
}

void MatchViewCell::highlightClicked()
{
    auto match = currMatch;
    if (!match || match->status == "Played")
        return;
    static const MatchReminderBell::Actions actions { "ScheduleAlertTurnOn", "ScheduleAlertTurnOff" };
    if (match->isAddedNoti) {
        MatchReminderBell::turnOff(match, actions, nullptr);
        return;
    }
    if (auto target = delegate.lock()) {
        match->isAddedNoti = true;
        target->matchViewCellDidSetNotiWithMatch(match);
        AnaEvent::logEvent(actions.turnedOn);
        return;
    }
    MatchReminderBell::tap(match, actions, nullptr);
}

void MatchViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    double width = bounds.width();
    constexpr double margin = 16, gap = 6, logo = 24, timeWidth = 58, scoreWidth = 28, badgeHeight = 14;
    if (auto league = lblLeagueName())
        league->setFrame({ margin, 6, width - 2 * margin - 20, 16 });
    if (auto predict = imvPredict())
        predict->setFrame({ width - margin - 16, 6, 16, 16 });
    double rowY = 28, rowHeight = 40;
    auto live = lblLive();
    bool badge = live && !live->isHidden();
    if (auto time = lblTime())
        time->setFrame({ margin, rowY, timeWidth, badge ? rowHeight - badgeHeight : rowHeight });
    if (live)
        live->setFrame({ margin, rowY + rowHeight - badgeHeight, 36, badgeHeight });
    if (auto liveImage = imvLive())
        liveImage->setFrame({ margin + 40, rowY + rowHeight - badgeHeight, badgeHeight, badgeHeight });
    if (auto toggle = btnNotify())
        toggle->setFrame({ 0, rowY - 2, margin + timeWidth, rowHeight + 4 });
    // The score sits in the middle of the space right of the time column.
    double start = margin + timeWidth + 8;
    double center = start + (width - margin - start) / 2;
    if (auto home = lblScore())
        home->setFrame({ center - 4 - scoreWidth, rowY, scoreWidth, rowHeight });
    if (auto away = lblScoreB())
        away->setFrame({ center + 4, rowY, scoreWidth, rowHeight });
    double logoY = rowY + (rowHeight - logo) / 2;
    double homeLogoX = center - 4 - scoreWidth - gap - logo;
    double awayLogoX = center + 4 + scoreWidth + gap;
    if (auto iconA = imvIconA())
        iconA->setFrame({ homeLogoX, logoY, logo, logo });
    if (auto iconB = imvIconB())
        iconB->setFrame({ awayLogoX, logoY, logo, logo });
    if (auto teamA = lblTeamA())
        teamA->setFrame({ start, rowY, std::max(0.0, homeLogoX - gap - start), rowHeight });
    double awayNameX = awayLogoX + logo + gap;
    if (auto teamB = lblTeamB())
        teamB->setFrame({ awayNameX, rowY, std::max(0.0, width - margin - awayNameX), rowHeight });
}

std::shared_ptr<kit::View> MatchViewCell::loadNib(bool live)
{
    auto cell = std::make_shared<MatchViewCell>(live ? liveReuseIdentifier : reuseIdentifier);
    cell->setFrame({ 0, 0, 375, rowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto& content = *cell->contentView();
    kit::Color secondary = RowParts::textColor().withAlpha(0.6);

    auto league = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    league->setTextColor(secondary);
    auto time = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    auto teamA = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Right);
    auto teamB = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Left);
    teamA->setNumberOfLines(2);
    teamB->setNumberOfLines(2);
    auto scoreA = RowParts::label(appFont("-Bold", 20), kit::TextAlignment::Right);
    auto scoreB = RowParts::label(appFont("-Bold", 20), kit::TextAlignment::Left);
    auto liveBadge = RowParts::label(appFont("-Bold", 9), kit::TextAlignment::Center);
    liveBadge->setText("LIVE");
    liveBadge->setTextColor(kit::Color::rgba(1, 0.23, 0.19));
    liveBadge->setHidden(!live);
    auto liveImage = std::make_shared<kit::ImageView>(kit::namedImage("live"));
    liveImage->setHidden(true);
    auto iconA = RowParts::logoView();
    auto iconB = RowParts::logoView();
    auto predict = std::make_shared<kit::ImageView>(kit::namedImage("ticked"));
    predict->setContentMode(kit::ContentMode::ScaleAspectFit);
    auto toggle = kit::Button::make();

    std::pair<std::shared_ptr<kit::View>, const char*> views[] = { { league, "lblLeagueName" }, { time, "lblTime" },
        { teamA, "lblTeamA" }, { teamB, "lblTeamB" }, { scoreA, "lblScore" }, { scoreB, "lblScoreB" },
        { liveBadge, "lblLive" }, { liveImage, "imvLive" }, { iconA, "imvIconA" }, { iconB, "imvIconB" },
        { predict, "imvPredict" }, { toggle, "btnNotify" } };
    for (auto& [view, name] : views) {
        view->setIdentifier(name);
        content.addSubview(view);
    }
    cell->m_lblLeagueName = league;
    cell->m_lblTime = time;
    cell->m_lblTeamA = teamA;
    cell->m_lblTeamB = teamB;
    cell->m_lblScore = scoreA;
    cell->m_lblScoreB = scoreB;
    cell->m_lblLive = liveBadge;
    cell->m_imvLive = liveImage;
    cell->m_imvIconA = iconA;
    cell->m_imvIconB = iconB;
    cell->m_imvPredict = predict;
    cell->m_btnNotify = toggle;
    MatchViewCell* raw = cell.get();
    toggle->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->highlightClicked(); });
    cell->awakeFromNib();
    return cell;
}
