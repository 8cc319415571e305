// The matches screen as its table's data source and delegate: a section per
// day, fixed heights, and a tap routed by the two settings.
#include "Sports/MatchList/MatchesViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

constexpr const char* plainCellIdentifier = "tableviewcell";
constexpr const char* cardAction = "open-share-predict-score";

} // namespace

// Maps a section to its day key and the row to a position in that day's list. The bounds are
// checked against the lists as they are now, so a path left over from before a reload gives null
// instead of reading past the end.
std::shared_ptr<Match> MatchesViewController::match(kit::IndexPath path) const
{
    if (path.section < 0 || static_cast<size_t>(path.section) >= matchSections.size())
        return nullptr;
    auto day = allMatches.find(matchSections[static_cast<size_t>(path.section)]);
    if (day == allMatches.end() || path.row < 0 || static_cast<size_t>(path.row) >= day->second.size())
        return nullptr;
    return day->second[static_cast<size_t>(path.row)];
}

int MatchesViewController::numberOfSections(kit::TableView&) { return static_cast<int>(matchSections.size()); }

// A day key without an entry in allMatches counts as having no rows.
int MatchesViewController::numberOfRows(kit::TableView&, int section)
{
    if (section < 0 || static_cast<size_t>(section) >= matchSections.size())
        return 0;
    auto day = allMatches.find(matchSections[static_cast<size_t>(section)]);
    return day == allMatches.end() ? 0 : static_cast<int>(day->second.size());
}

std::optional<double> MatchesViewController::heightForRow(kit::TableView&, kit::IndexPath) { return rowHeight; }

std::optional<double> MatchesViewController::heightForHeader(kit::TableView&, int) { return headerHeight; }

std::shared_ptr<kit::View> MatchesViewController::viewForHeader(kit::TableView&, int section)
{
    auto header = std::make_shared<ScoreHeaderCellView>();
    // Titles share their index with matchSections, so the table's section number can be used
    // directly.
    if (section >= 0 && static_cast<size_t>(section) < matchSectionTitles.size()) {
        if (auto title = header->lblLeageName())
            title->setText(matchSectionTitles[static_cast<size_t>(section)]);
    }
    return header;
}

std::shared_ptr<kit::TableViewCell> MatchesViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto shown = match(path);
    // A path without a match still gets a cell, a plain one whose class is registered the first
    // time it is needed.
    if (!shown) {
        auto cell = table.dequeueReusableCell(plainCellIdentifier);
        if (!cell) {
            table.registerClass<kit::TableViewCell>(plainCellIdentifier);
            cell = table.dequeueReusableCell(plainCellIdentifier);
        }
        return cell;
    }
    // The status "Playing" alone selects the live layout, and the identifier and the nib name must
    // be chosen by the same flag, or a cell would be stored under the wrong kind.
    bool live = shown->status == "Playing";
    const char* identifier = live ? MatchViewCell::liveReuseIdentifier : MatchViewCell::reuseIdentifier;
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        table.registerNib(live ? MatchViewCell::liveNibName : MatchViewCell::nibName, identifier);
        cell = table.dequeueReusableCell(identifier);
    }
    if (!cell)
        return nullptr;
    // Done for reused cells as well as new ones, so the content fills the cell's present bounds
    // before the row is configured.
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell->contentView()->setFrame(cell->bounds());
    // A cell of another class is returned without match data.
    if (auto row = std::dynamic_pointer_cast<MatchViewCell>(cell))
        row->configure(shown);
    return cell;
}

void MatchesViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    auto tapped = match(path);
    auto navigation = navigationController();
    // A tap does nothing outside a navigation controller, since the target is shown by a push.
    if (!tapped || !navigation)
        return;
    const auto& settings = CMSConfig::settings();
    std::shared_ptr<kit::ViewController> target;
    // The first setting that applies wins. With both on, a "Fixture" match opens the detail
    // screen; with isEnableLogo off it opens the guess screen, and a match of another status opens
    // the card.
    if (settings.isEnableLogo) {
        target = kit::Nib::instantiateController(MatchDetailViewController::nibName);
        // The registry returns a general controller, so the cast is needed to reach currMatch,
        // which is set ahead of the push.
        if (auto detail = std::dynamic_pointer_cast<MatchDetailViewController>(target))
            detail->currMatch = tapped;
    } else if (settings.isEnablePredict && tapped->status == "Fixture") {
        target = kit::Nib::instantiateController(GuessScoreNumberViewController::nibName);
        if (auto guess = std::dynamic_pointer_cast<GuessScoreNumberViewController>(target))
            guess->currMatch = tapped;
    } else {
        target = kit::Storyboard(SharePredictScoreVC::storyboardName).instantiate(SharePredictScoreVC::identifier);
        if (auto card = std::dynamic_pointer_cast<SharePredictScoreVC>(target))
            card->currMatch = tapped;
        AnaEvent::logEvent(cardAction);
    }
    if (target)
        navigation->push(target, true);
}
