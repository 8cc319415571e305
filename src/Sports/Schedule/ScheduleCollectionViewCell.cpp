/*
 * Draws one fixture as a tile and handles its reminder bell. loadNib builds the view tree, fills
 * the weak outlets and then runs awakeFromNib for the theme; configure fills the tile for a match
 * and may run again on each reuse. The match kept in currentShedule is what a later bell tap acts
 * on, and the two logo tokens tie running downloads to the match now shown.
 */
#include "Sports/Schedule/ScheduleCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"

ScheduleCollectionViewCell::ScheduleCollectionViewCell(const kit::Rect& frame)
    : kit::CollectionViewCell(frame)
{
}

// Reads the outlets, so it has to run after loadNib has set them. Without a theme text colour the
// labels keep the colours they were built with.
void ScheduleCollectionViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto container = containerView())
        container->setBackgroundColor(theme.bgColor);
    for (auto& label : { lblLeageName(), lblHomeTeam(), lblGuestTeam(), lblTime(), lblDate() })
        if (label && theme.textColor)
            label->setTextColor(*theme.textColor);
}

// Repaints the container in the theme background, unless a selectedBackgroundView is set; then the
// container is left as it is.
void ScheduleCollectionViewCell::keepContainerColour()
{
    if (selectedBackgroundView())
        return;
    if (auto container = containerView())
        container->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
}

void ScheduleCollectionViewCell::setHighlighted(bool highlighted)
{
    keepContainerColour();
    kit::CollectionViewCell::setHighlighted(highlighted);
}

void ScheduleCollectionViewCell::setSelected(bool selected)
{
    keepContainerColour();
    kit::CollectionViewCell::setSelected(selected);
}

// Uses the outlets unchecked, so the tile must come from loadNib, not from the constructor alone.
// A null match changes nothing: the earlier texts, logos and currentShedule stay.
void ScheduleCollectionViewCell::configure(const std::shared_ptr<Match>& match)
{
    if (!match)
        return;
    lblLeageName()->setText(match->leagueName.value_or(""));
    lblHomeTeam()->setText(match->team_A_name.value_or(""));
    lblGuestTeam()->setText(match->team_B_name.value_or(""));
    // Absent times and names become empty text, so that a reused tile does not keep those of its
    // previous match.
    lblTime()->setText(match->time_utc ? FootballUtils::shortTime(*match->time_utc) : "");
    lblDate()->setText(match->date_utc ? FootballUtils::dayTitle(*match->date_utc) : "");
    if (CMSConfig::settings().isEnableLogo) {
        // Assigning the new token drops the previous match's load, which could otherwise put an
        // old logo on a reused tile. This holds for an unusable address too, as loadTeamLogo then
        // returns an empty token.
        m_homeLogo = RowParts::loadTeamLogo(*imgHomeLogo(), match->team_A_logo);
        m_guestLogo = RowParts::loadTeamLogo(*imgGuestLogo(), match->team_B_logo);
    } else {
        // The tokens are cleared before the shields are set, so a load begun while logos were
        // enabled cannot replace them afterwards.
        m_homeLogo = {};
        m_guestLogo = {};
        imgHomeLogo()->setImage(RowParts::shieldImage());
        imgGuestLogo()->setImage(RowParts::shieldImage());
    }
    RowParts::showBell(*btnBell(), MatchReminderBell::isLit(*match));
    currentShedule = match;
}

void ScheduleCollectionViewCell::btnBell_ClickedWithSender(kit::Button& sender)
{
    // The new bell state comes back through a callback that may run after the tap has returned, so
    // the button is bound weakly instead of being captured by reference.
    MatchReminderBell::tap(currentShedule, MatchReminderBell::detailActions(),
        kit::weakBind(sender.sharedView(), [](kit::View& view, bool lit) {
            if (auto* button = dynamic_cast<kit::Button*>(&view))
                RowParts::showBell(*button, lit);
        }));
}

// Places the parts from the current content bounds, so one tile serves strips of different
// heights. Outlets are checked one by one because a tile made by the constructor alone has none.
void ScheduleCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    double width = bounds.width(), height = bounds.height();
    constexpr double inset = 12, logo = 20, bell = 44, timeWidth = 112;
    if (auto container = containerView())
        container->setFrame(bounds);
    if (auto leagueLogo = imgLeageLogo())
        leagueLogo->setFrame({ inset, 10, 16, 16 });
    if (auto league = lblLeageName())
        league->setFrame({ inset + 16 + 6, 8, width - inset - 22 - bell, 20 });
    if (auto button = btnBell())
        button->setFrame({ width - bell, 0, bell, bell });
    // Two team lines share the space under the league line.
    double top = 34, line = (height - top - 8) / 2;
    // Names take what the logo and the time column leave: at width 290, nameX is 40 and nameWidth
    // 290 - 40 - 112 - 12 = 126, ending at 166, where the time column begins.
    double nameX = inset + logo + 8, nameWidth = width - nameX - timeWidth - inset;
    if (auto home = imgHomeLogo())
        home->setFrame({ inset, top + (line - logo) / 2, logo, logo });
    if (auto guest = imgGuestLogo())
        guest->setFrame({ inset, top + line + (line - logo) / 2, logo, logo });
    if (auto home = lblHomeTeam())
        home->setFrame({ nameX, top, nameWidth, line });
    if (auto guest = lblGuestTeam())
        guest->setFrame({ nameX, top + line, nameWidth, line });
    if (auto time = lblTime())
        time->setFrame({ width - inset - timeWidth, top, timeWidth, line });
    if (auto date = lblDate())
        date->setFrame({ width - inset - timeWidth, top + line, timeWidth, line });
}

std::shared_ptr<kit::View> ScheduleCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<ScheduleCollectionViewCell>();
    auto& content = *cell->contentView();
    auto container = std::make_shared<kit::View>(content.bounds());
    container->layer().cornerRadius = 8;
    container->layer().masksToBounds = true;
    // A hairline keeps tiles apart where the tile and its host share a colour.
    container->layer().borderWidth = 1;
    container->layer().borderColor = RowParts::textColor().withAlpha(0.12);
    auto league = RowParts::label(appFont("-Semibold", 13), kit::TextAlignment::Left);
    auto home = RowParts::label(appFont("-Regular", 15), kit::TextAlignment::Left);
    auto guest = RowParts::label(appFont("-Regular", 15), kit::TextAlignment::Left);
    auto time = RowParts::label(appFont("-Bold", 17), kit::TextAlignment::Right);
    auto date = RowParts::label(appFont("-Regular", 11), kit::TextAlignment::Right);
    date->setTextColor(RowParts::textColor().withAlpha(0.6));
    auto leagueLogo = RowParts::logoView();
    auto homeLogo = RowParts::logoView();
    auto guestLogo = RowParts::logoView();
    auto bell = kit::Button::make();
    RowParts::showBell(*bell, false);

    // The view tree is what keeps the parts alive, since the outlets set below are weak; a part
    // left out of it would be gone once loadNib returns.
    content.addSubview(container);
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { leagueLogo, league, homeLogo, home, guestLogo, guest, time, date, bell })
        container->addSubview(view);
    cell->m_containerView = container;
    cell->m_lblLeageName = league;
    cell->m_lblHomeTeam = home;
    cell->m_lblGuestTeam = guest;
    cell->m_lblTime = time;
    cell->m_lblDate = date;
    cell->m_imgLeageLogo = leagueLogo;
    cell->m_imgHomeLogo = homeLogo;
    cell->m_imgGuestLogo = guestLogo;
    cell->m_btnBell = bell;
    // The action holds the cell raw. The cell owns the bell through its views, so a shared pointer
    // here would make a cycle and the tile would never be freed.
    ScheduleCollectionViewCell* raw = cell.get();
    bell->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control& sender) {
        raw->btnBell_ClickedWithSender(static_cast<kit::Button&>(sender));
    });
    cell->awakeFromNib();
    return cell;
}
