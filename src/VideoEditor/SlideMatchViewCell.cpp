/*
 * Shows one match as a themed card in a table row. The owner sets currMatch and then calls
 * configure(), which writes the texts, loads or resets the logos and asks for a new layout.
 * loadNib() has to build the view tree first: the part accessors lock weak pointers into that tree
 * and give null without it, so each part is checked before use. Colours and fonts are set once, in
 * awakeFromNib(), not per match.
 */
#include "VideoEditor/SlideMatchViewCell.h"

#include "Core/CMSConfig.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"

#include "kit/image/NamedImage.h"

SlideMatchViewCell::SlideMatchViewCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

// Runs at the end of loadNib(), once the members are set; any earlier the accessors would give
// null and the parts would miss their theme.
void SlideMatchViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    contentView()->setBackgroundColor(theme.bgColor);
    if (auto line = lineView())
        line->setBackgroundColor(theme.bgColor);
    if (auto container = containerView(); container && theme.gradientBackgoundColor)
        container->setBackgroundColor(*theme.gradientBackgoundColor);
    // The theme's text colour falls back to the rows' common one. The league label is left out of
    // the loop and keeps the 60% opacity colour from loadNib().
    kit::Color text = theme.textColor.value_or(RowParts::textColor());
    for (const auto& label : {lblTime(), lblTeamA(), lblTeamB(), lblScore()})
        if (label)
            label->setTextColor(text);
    setupFonts();
}

void SlideMatchViewCell::setupFonts()
{
    if (auto score = lblScore())
        score->setFont(kit::Font::bold(12));
    for (const auto& label : {lblTeamA(), lblTeamB(), lblTime()})
        if (label)
            label->setFont(appFont("-Regular", 13));
}

void SlideMatchViewCell::configure()
{
    // Without a match the row keeps whatever it showed before.
    if (!currMatch)
        return;
    const Match& match = *currMatch;
    if (auto league = lblLeageName())
        league->setText(match.leagueName.value_or(""));
    if (auto teamA = lblTeamA())
        teamA->setText(match.team_A_name.value_or(""));
    if (auto teamB = lblTeamB())
        teamB->setText(match.team_B_name.value_or(""));
    // A missing time or date writes an empty text, so a reused row can't keep the last match's.
    // lblScore carries the day title, not a score.
    if (auto time = lblTime())
        time->setText(match.time_utc ? FootballUtils::shortTime(*match.time_utc) : "");
    if (auto score = lblScore())
        score->setText(match.date_utc ? FootballUtils::dayTitle(*match.date_utc) : "");
    loadLogos();
    setNeedsLayout();
}

// Picks team logos or the shield for both sides. With isEnableLogo on, every league gets logos;
// with it off, only a league whose id occurs in the sub-menu title does. Needs currMatch, which
// configure() has checked.
void SlideMatchViewCell::loadLogos()
{
    const auto& settings = CMSConfig::settings();
    bool load = settings.isEnableLogo;
    if (!load) {
        // The sub-menu title doubles as a list of league ids; ids of one or two characters never match.
        const auto& leagues = settings.localize.subMenuHeaderTitle;
        const auto& league = currMatch->leagueId;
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
    // Giving up the old tokens first keeps a late logo of the previous match from replacing the
    // shield.
    m_logoA = {};
    m_logoB = {};
    iconA->setImage(RowParts::shieldImage());
    iconB->setImage(RowParts::shieldImage());
}

std::shared_ptr<kit::View> SlideMatchViewCell::loadNib()
{
    auto cell = std::make_shared<SlideMatchViewCell>();
    cell->setFrame({0, 0, 375, rowHeight});
    cell->contentView()->setFrame(cell->bounds());
    auto& content = *cell->contentView();

    auto container = std::make_shared<kit::View>();
    container->layer().cornerRadius = 6;
    auto line = std::make_shared<kit::View>();
    auto league = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    league->setTextColor(RowParts::textColor().withAlpha(0.6));
    auto time = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Center);
    auto teamA = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Right);
    auto teamB = RowParts::label(appFont("-Regular", 13), kit::TextAlignment::Left);
    teamA->setNumberOfLines(2);
    teamB->setNumberOfLines(2);
    auto score = RowParts::label(kit::Font::bold(12), kit::TextAlignment::Center);
    auto live = std::make_shared<kit::ImageView>(kit::namedImage("live"));
    live->setContentMode(kit::ContentMode::ScaleAspectFit);
    live->setHidden(true);
    auto iconA = RowParts::logoView();
    auto iconB = RowParts::logoView();
    auto highlight = kit::Button::make();

    content.addSubview(container);
    std::pair<std::shared_ptr<kit::View>, const char*> views[] = {{line, "lineView"}, {league, "lblLeageName"},
        {time, "lblTime"}, {teamA, "lblTeamA"}, {teamB, "lblTeamB"}, {score, "lblScore"}, {live, "imvLive"},
        {iconA, "imvIconA"}, {iconB, "imvIconB"}, {highlight, "btnHighlight"}};
    for (auto& [view, name] : views) {
        view->setIdentifier(name);
        container->addSubview(view);
    }
    container->setIdentifier("containerView");
    // The view tree owns the parts and the members only watch them, so each part has to be in the
    // tree before the local pointers go out of scope.
    cell->m_containerView = container;
    cell->m_lineView = line;
    cell->m_lblLeageName = league;
    cell->m_lblTime = time;
    cell->m_lblTeamA = teamA;
    cell->m_lblTeamB = teamB;
    cell->m_lblScore = score;
    cell->m_imvLive = live;
    cell->m_imvIconA = iconA;
    cell->m_imvIconB = iconB;
    cell->m_btnHighlight = highlight;
    cell->awakeFromNib();
    return cell;
}

void SlideMatchViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect bounds = contentView()->bounds();
    auto container = containerView();
    if (!container)
        return;
    container->setFrame(bounds.insetBy(8, 4));
    const double width = container->bounds().width(), height = container->bounds().height();
    if (auto line = lineView())
        line->setFrame({0, height - 1, width, 1});
    if (auto league = lblLeageName())
        league->setFrame({10, 4, width - 20, 18});
    // The middle column is 120 wide with a logo on each side. In a container 359 wide, centre is
    // 179.5: the score spans 119.5 to 239.5, the left logo 87.5 to 119.5 and the right one 239.5
    // to 271.5.
    const double centre = width / 2, top = 26, logo = 32;
    if (auto score = lblScore())
        score->setFrame({centre - 60, top, 120, 18});
    if (auto time = lblTime())
        time->setFrame({centre - 40, top + 20, 80, 20});
    if (auto live = imvLive())
        live->setFrame({centre - 16, top + 44, 32, 12});
    if (auto iconA = imvIconA())
        iconA->setFrame({centre - 60 - logo, top + 4, logo, logo});
    if (auto iconB = imvIconB())
        iconB->setFrame({centre + 60, top + 4, logo, logo});
    // The 16 is the left margin of 10 plus a gap of 6 to the logo: at 359 the name is 71.5 wide
    // and ends at 81.5, the logo starting at 87.5. The right name runs from 277.5 to 349, again 10
    // from the edge.
    if (auto teamA = lblTeamA())
        teamA->setFrame({10, top, centre - 60 - logo - 16, 40});
    if (auto teamB = lblTeamB())
        teamB->setFrame({centre + 60 + logo + 6, top, centre - 60 - logo - 16, 40});
}
