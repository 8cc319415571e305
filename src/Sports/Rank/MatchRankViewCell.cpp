/*
 * Draws one match as a time line above a row of team, logo, score, logo and team. loadNib builds
 * the views once; configure then fills them for each match the cell is reused for, choosing time,
 * score and background by the match's status and ending with loadLogos. layoutSubviews places
 * everything outward from the centre, so both sides mirror each other.
 */
#include "Sports/Rank/MatchRankViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"

namespace {

constexpr const char* unknownScore = "? - ?";

// "20:00:00" → "20:00"; none when the text has fewer than two parts.
std::optional<std::string> hoursAndMinutes(const std::optional<std::string>& time)
{
    if (!time)
        return std::nullopt;
    size_t first = time->find(':');
    if (first == std::string::npos)
        return std::nullopt;
    size_t second = time->find(':', first + 1);
    // For "20:00:00" the colons are at 2 and 5, so two characters are taken from position 3. For
    // "20:00" there is no second colon and the rest of the text is taken.
    return time->substr(0, first) + ":" + time->substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// One missing score is enough to make the whole result unknown; "2" and "1" give "2 - 1".
std::string scoreText(const Match& match)
{
    if (!match.fs_A || !match.fs_B)
        return unknownScore;
    return *match.fs_A + " - " + *match.fs_B;
}

} // namespace

MatchRankViewCell::MatchRankViewCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

// Also called by configure, where it undoes the half-transparent background that a "total" row
// left on a reused cell.
void MatchRankViewCell::awakeFromNib()
{
    // Clear, so a half-transparent content background shows the table behind it.
    setBackgroundColor(kit::Color::clear());
    contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
}

void MatchRankViewCell::configure(const std::shared_ptr<Match>& match)
{
    currMatch = match;
    auto time = lblTime();
    auto score = lblScore();
    // With no match the cell keeps its earlier texts. The check also guards loadLogos, which reads
    // currMatch without testing it.
    if (!match || !time || !score)
        return;
    awakeFromNib();
    // Cleared first, so a status not handled below leaves both texts blank instead of showing
    // those of the previous match.
    time->setText("");
    score->setText("");
    lblTeamA()->setText(match->team_A_name.value_or(""));
    lblTeamB()->setText(match->team_B_name.value_or(""));
    if (auto highlight = btnHighlight())
        highlight->setHidden(true);

    // Needs both date and time; if either is missing the time label stays blank.
    auto kickOff = [&] {
        if (match->date_utc && match->time_utc)
            time->setText(FootballUtils::shortTime(*match->time_utc) + " " + FootballUtils::dayTitle(*match->date_utc));
    };
    const auto& status = match->status;
    if (!status) {
        // Without a status only the hours and minutes are shown, cut from the time text as it
        // stands, and the score stays blank.
        if (auto shown = hoursAndMinutes(match->time_utc))
            time->setText(*shown);
    } else if (*status == "Played") {
        kickOff();
        score->setText(scoreText(*match));
    } else if (*status == "Fixture") {
        kickOff();
        score->setText("vs");
    } else if (*status == "total") {
        time->setText("Total");
        // A total of 0 and 0 is treated as not known yet and shows "? - ?", while 1 and 0 shows "1
        // - 0". A missing score is not equal to "0", but scoreText turns it into the same unknown
        // text.
        bool goalless = match->fs_A == "0" && match->fs_B == "0";
        score->setText(goalless ? unknownScore : scoreText(*match));
        auto background = CMSConfig::settings().themeStyle.bgColor;
        contentView()->setBackgroundColor(background ? std::optional(background->withAlpha(0.5)) : std::nullopt);
    } else if (*status == "Cancelled") {
        time->setText("Postp.");
        score->setText(unknownScore);
    }
    loadLogos();
}

void MatchRankViewCell::loadLogos()
{
    // The shield is the placeholder for both logos; until it is available neither icon is touched.
    if (!RowParts::shieldImage())
        return;
    const auto& settings = CMSConfig::settings();
    bool load = settings.isEnableLogo;
    if (!load) {
        // The sub-menu title doubles as a list of league ids; a plain substring test.
        const auto& leagues = settings.localize.subMenuHeaderTitle;
        const auto& league = currMatch->leagueId;
        // Ids of one or two characters are refused because they would turn up inside longer ones.
        // An id such as "123" matches in "45,123", but also in "51234".
        load = leagues && league && league->size() > 2 && leagues->find(*league) != std::string::npos;
    }
    auto iconA = imvIconA();
    auto iconB = imvIconB();
    if (!iconA || !iconB)
        return;
    if (load) {
        m_logoA = RowParts::loadTeamLogo(*iconA, currMatch->team_A_logo);
        m_logoB = RowParts::loadTeamLogo(*iconB, currMatch->team_B_logo);
        return;
    }
    // Let go of what loadTeamLogo returned for an earlier match before the shields go in.
    m_logoA = {};
    m_logoB = {};
    iconA->setImage(RowParts::shieldImage());
    iconB->setImage(RowParts::shieldImage());
}

// On a phone at 375 by 45, the time line takes round(16.2) = 16 points and the row below it 27.
// The score spans 159.5 to 215.5, the 20-point logos start at 131.5 and 223.5, and each name gets
// 107.5 points. The logo size is capped by the row height, so a low cell shrinks the logos.
void MatchRankViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    double width = bounds.width();
    double height = bounds.height();
    double center = width / 2;
    constexpr double margin = 16, gap = 8;
    double timeHeight = std::round(height * 0.36);
    double rowY = timeHeight;
    double rowHeight = height - timeHeight - 2;
    double logo = std::min(20.0 * (isIPad() ? 1.4 : 1), rowHeight);
    double scoreWidth = isIPad() ? 72 : 56;
    if (auto time = lblTime())
        time->setFrame({ margin, 2, width - 2 * margin, timeHeight - 2 });
    if (auto highlight = btnHighlight())
        highlight->setFrame({ width - 44, 0, 44, height });
    if (auto score = lblScore())
        score->setFrame({ center - scoreWidth / 2, rowY, scoreWidth, rowHeight });
    double logoY = rowY + (rowHeight - logo) / 2;
    double homeLogoX = center - scoreWidth / 2 - gap - logo;
    double awayLogoX = center + scoreWidth / 2 + gap;
    if (auto iconA = imvIconA())
        iconA->setFrame({ homeLogoX, logoY, logo, logo });
    if (auto iconB = imvIconB())
        iconB->setFrame({ awayLogoX, logoY, logo, logo });
    // In a narrow cell the space left for a name can fall below zero; it is then held at zero, as
    // for the other team.
    if (auto teamA = lblTeamA())
        teamA->setFrame({ margin, rowY, std::max(0.0, homeLogoX - gap - margin), rowHeight });
    double awayNameX = awayLogoX + logo + gap;
    if (auto teamB = lblTeamB())
        teamB->setFrame({ awayNameX, rowY, std::max(0.0, width - margin - awayNameX), rowHeight });
}

std::shared_ptr<kit::View> MatchRankViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<MatchRankViewCell>();
    // A starting size only; matchCell fits the content to the real cell later.
    cell->setFrame({ 0, 0, 375, 45 });
    cell->contentView()->setFrame(cell->bounds());
    auto& content = *cell->contentView();
    double size = isIPad() ? 16 : 13;

    auto time = RowParts::label(appFont("-Regular", size - 2), kit::TextAlignment::Center);
    time->setTextColor(RowParts::textColor().withAlpha(0.6));
    // Team A is aligned right and team B left, so both names sit against their logos.
    auto teamA = RowParts::label(appFont("-Regular", size), kit::TextAlignment::Right);
    auto teamB = RowParts::label(appFont("-Regular", size), kit::TextAlignment::Left);
    auto score = RowParts::label(appFont("-Bold", size + 1), kit::TextAlignment::Center);
    auto iconA = RowParts::logoView();
    auto iconB = RowParts::logoView();
    auto highlight = kit::Button::make();
    highlight->setHidden(true);

    std::pair<std::shared_ptr<kit::View>, const char*> views[] = { { time, "lblTime" }, { teamA, "lblTeamA" },
        { teamB, "lblTeamB" }, { score, "lblScore" }, { iconA, "imvIconA" }, { iconB, "imvIconB" },
        { highlight, "btnHighlight" } };
    // The order of the list is the stacking order, which puts the highlight button on top.
    for (auto& [view, identifier] : views) {
        view->setIdentifier(identifier);
        content.addSubview(view);
    }
    cell->m_lblTime = time;
    cell->m_lblTeamA = teamA;
    cell->m_lblTeamB = teamB;
    cell->m_lblScore = score;
    cell->m_imvIconA = iconA;
    cell->m_imvIconB = iconB;
    cell->m_btnHighlight = highlight;
    cell->awakeFromNib();
    return cell;
}
