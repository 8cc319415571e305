/*
 * Shows one match in a table row and lets the user switch its reminder. The builder has the base
 * class make the shared parts, adds the guess mark and the toggle, and wires the toggle to
 * highlightClicked(). configure() then stores the match, which later taps act on, and fills the
 * views. layoutSubviews() computes each frame from the current width, so the builder sets none for
 * the two views it adds.
 */
#include "Sports/Matches/MatchViewCell.h"

#include "Core/AnaEvent.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "kit/base/UserDefaults.h"
#include "kit/image/NamedImage.h"

MatchViewCell::MatchViewCell(std::string identifier)
    : MatchRowCell(std::move(identifier))
{
}

void MatchViewCell::awakeFromNib()
{
    if (auto predict = imvPredict())
        predict->setHidden(true);
}

void MatchViewCell::configure(const std::shared_ptr<Match>& match)
{
    // Stored before the null check: a null match makes later taps do nothing, while the views keep
    // what they last showed.
    currMatch = match;
    if (!match)
        return;
    fill(*match, { match->time_utc, true });
    // The mark depends on a string stored under the bare match ID; its content is not looked at,
    // so even an empty string counts. Without an ID, or with an empty one, nothing is looked up
    // and the mark is hidden.
    bool guessed = match->matchId && !match->matchId->empty()
        && kit::UserDefaults::standard().stringForKey(*match->matchId).has_value();
    // Needs the mark's outlet to be set, so configure() must come after the nib builder.
    imvPredict()->setHidden(!guessed);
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
    // This path bypasses the reminder bell, which is why it sets the flag and logs the turn-on
    // event itself.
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
    // The 20 points kept free are the 16-point mark and a 4-point gap: at width 375 the league
    // ends at 339 and the mark starts at 343.
    if (auto league = lblLeagueName())
        league->setFrame({ margin, 6, width - 2 * margin - 20, 16 });
    if (auto predict = imvPredict())
        predict->setFrame({ width - margin - 16, 6, 16, 16 });
    double rowY = 28, rowHeight = 40;
    auto live = lblLive();
    bool badge = live && !live->isHidden();
    // A visible badge takes the bottom 14 points of the time column, so the time shrinks from 40
    // to 26 and the two do not overlap.
    if (auto time = lblTime())
        time->setFrame({ margin, rowY, timeWidth, badge ? rowHeight - badgeHeight : rowHeight });
    if (live)
        live->setFrame({ margin, rowY + rowHeight - badgeHeight, 36, badgeHeight });
    if (auto liveImage = imvLive())
        liveImage->setFrame({ margin + 40, rowY + rowHeight - badgeHeight, badgeHeight, badgeHeight });
    // Covers the left margin and the time column, 74 by 44 points.
    if (auto toggle = btnNotify())
        toggle->setFrame({ 0, rowY - 2, margin + timeWidth, rowHeight + 4 });
    // The score sits in the middle of the space right of the time column.
    double start = margin + timeWidth + 8;
    // At width 375, start is 82 and center 82 + 277 / 2 = 220.5. The scores then start at 188.5
    // and 224.5, the logos at 158.5 and 258.5, and each team name gets 70.5 points.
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
    // Below a width of 234 the names have no room left; the clamp keeps their widths from going
    // negative.
    if (auto teamA = lblTeamA())
        teamA->setFrame({ start, rowY, std::max(0.0, homeLogoX - gap - start), rowHeight });
    double awayNameX = awayLogoX + logo + gap;
    if (auto teamB = lblTeamB())
        teamB->setFrame({ awayNameX, rowY, std::max(0.0, width - margin - awayNameX), rowHeight });
}

std::shared_ptr<kit::View> MatchViewCell::loadNib(bool live)
{
    auto cell = std::make_shared<MatchViewCell>(live ? liveReuseIdentifier : reuseIdentifier);
    cell->buildParts({ .timeAlignment = kit::TextAlignment::Left,
                         .teamFontSize = 13,
                         .homeTeamAlignment = kit::TextAlignment::Right,
                         .teamLines = 2,
                         .scoreFontSize = 20,
                         .awayScoreAlignment = kit::TextAlignment::Left,
                         .liveBadgeShown = live,
                         .liveImageFits = false },
        rowHeight);
    auto predict = std::make_shared<kit::ImageView>(kit::namedImage("ticked"));
    predict->setContentMode(kit::ContentMode::ScaleAspectFit);
    auto toggle = kit::Button::make();
    predict->setIdentifier("imvPredict");
    toggle->setIdentifier("btnNotify");
    cell->contentView()->addSubview(predict);
    // Added last, so the toggle lies above the time label and receives the taps there.
    cell->contentView()->addSubview(toggle);
    cell->m_imvPredict = predict;
    cell->m_btnNotify = toggle;
    // Raw, because the cell already holds the toggle and a shared pointer would close a cycle.
    MatchViewCell* raw = cell.get();
    toggle->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->highlightClicked(); });
    cell->awakeFromNib();
    return cell;
}
