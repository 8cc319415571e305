// The league tables screen as its table's data source and delegate: one
// section per round, laid out by the round's template.
#include "Sports/Rank/LeagueRankViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Rank/MatchRankViewCell.h"
#include "Sports/Rank/RankViewCell.h"
#include "Views/SectionHeaderView.h"

namespace {

// Standings templates read rankItems and match templates read matchItems. numberOfRows, cellForRow
// and didSelectRow all branch on these tests, so row counts and cell kinds stay in step.
bool isStandings(TemplateType type) { return type == TemplateType::regular || type == TemplateType::groupItem; }
bool isMatches(TemplateType type) { return type == TemplateType::aggregate || type == TemplateType::match; }

} // namespace

// Turns a section index into its round, or null when the index is outside roundItems. That happens
// when the table asks between the clearing of the rounds and the next reply, so callers check the
// result.
const RoundItem* LeagueRankViewController::round(int section) const
{
    if (section < 0 || static_cast<size_t>(section) >= roundItems.size())
        return nullptr;
    return &roundItems[static_cast<size_t>(section)];
}

// loadRounds normally sets the flag for the league. The global setting fills it in only when no
// load has run, and is then kept until the next load.
bool LeagueRankViewController::logosEnabled()
{
    if (!isEnableLogo)
        isEnableLogo = CMSConfig::settings().isEnableLogo;
    return *isEnableLogo;
}

int LeagueRankViewController::numberOfSections(kit::TableView&) { return static_cast<int>(roundItems.size()); }

// The count comes from the same list that the cell builders index, with a missing list taken as
// empty. A group heading has no rows of its own, only its section header.
int LeagueRankViewController::numberOfRows(kit::TableView&, int section)
{
    const RoundItem* shown = round(section);
    if (!shown)
        return 0;
    if (isStandings(shown->templateType))
        return shown->rankItems ? static_cast<int>(shown->rankItems->size()) : 0;
    if (isMatches(shown->templateType))
        return shown->matchItems ? static_cast<int>(shown->matchItems->size()) : 0;
    return 0;
}

std::optional<double> LeagueRankViewController::heightForRow(kit::TableView&, kit::IndexPath) { return cellRankHeight; }

// Regular tables have no title, so their header shrinks to the thin height. The other templates
// get 30 points for the round's name, which viewForHeader supplies under the same condition.
std::optional<double> LeagueRankViewController::heightForHeader(kit::TableView&, int section)
{
    const RoundItem* shown = round(section);
    if (!shown || shown->templateType == TemplateType::regular)
        return thinHeight;
    return titledHeaderHeight;
}

std::optional<double> LeagueRankViewController::heightForFooter(kit::TableView&, int) { return thinHeight; }

std::shared_ptr<kit::View> LeagueRankViewController::viewForHeader(kit::TableView&, int section)
{
    const RoundItem* shown = round(section);
    if (!shown || shown->templateType == TemplateType::regular) {
        // Its own view each time: one view cannot sit in two places.
        return std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), 1 });
    }
    auto title = std::make_shared<SectionHeaderView>();
    if (auto label = title->lblSectionTitle())
        label->setText(shown->name);
    // SectionHeaderView brings a button that has no use here, so it is hidden each time.
    if (auto viewAll = title->btnViewAll())
        viewAll->setHidden(true);
    return title;
}

std::shared_ptr<kit::View> LeagueRankViewController::viewForFooter(kit::TableView&, int) { return nullptr; }

// Picks the builder by template and falls back to a plain cell when that builder returns null, so
// the table is handed a cell for a section that has vanished too.
std::shared_ptr<kit::TableViewCell> LeagueRankViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    std::shared_ptr<kit::TableViewCell> cell;
    if (const RoundItem* shown = round(path.section)) {
        if (isStandings(shown->templateType))
            cell = rankCell(table, *shown, path.row);
        else if (isMatches(shown->templateType))
            cell = matchCell(table, *shown, path.row);
    }
    if (!cell) {
        cell = table.dequeueReusableCell(plainCellIdentifier);
        // The class is registered the first time the identifier yields nothing; the second request
        // can then create the cell.
        if (!cell) {
            table.registerClass<kit::TableViewCell>(plainCellIdentifier);
            cell = table.dequeueReusableCell(plainCellIdentifier);
        }
    }
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    return cell;
}

std::shared_ptr<kit::TableViewCell> LeagueRankViewController::rankCell(kit::TableView& table, const RoundItem& shown, int row)
{
    std::string identifier = rawValue(shown.templateType);
    auto cell = std::dynamic_pointer_cast<RankViewCell>(table.dequeueReusableCell(identifier));
    // The cast also fails on a null result, so one test covers both an unregistered identifier and
    // a cell of another class.
    if (!cell) {
        table.registerNib(RankViewCell::nibName, identifier);
        cell = std::dynamic_pointer_cast<RankViewCell>(table.dequeueReusableCell(identifier));
    }
    if (!cell)
        return nullptr;
    const auto& rows = shown.rankItems;
    // An index past the list returns the cell without configuring it, rather than reading beyond
    // the end.
    if (!rows || row < 0 || static_cast<size_t>(row) >= rows->size())
        return cell;
    const RankItem& item = (*rows)[static_cast<size_t>(row)];
    // configure goes first and the logo is added to its result. With logos off, setLogo is not
    // called and the cell keeps what configure left.
    cell->configure(item);
    if (logosEnabled())
        cell->setLogo(true, item.teamLogo);
    // Both colour calls use the rank number from the data, not the row index, so teams that share
    // a rank are coloured alike. The team count is the size of this round's list, so each group is
    // judged by its own length.
    long long teams = static_cast<long long>(rows->size());
    if (rows->size() < RankViewCell::shortTableLimit)
        cell->setShortTableRankColor(item.rankNumber);
    else
        cell->setRankColor(item.rankNumber, teams);
    return cell;
}

// Aggregate and match rounds share one reuse identifier, unlike the standings cells, so a cell may
// move between the two. MatchRankViewCell::configure therefore has to reset what the previous
// match left behind.
std::shared_ptr<kit::TableViewCell> LeagueRankViewController::matchCell(kit::TableView& table, const RoundItem& shown, int row)
{
    auto cell = std::dynamic_pointer_cast<MatchRankViewCell>(table.dequeueReusableCell(MatchRankViewCell::reuseIdentifier));
    if (!cell) {
        table.registerNib(MatchRankViewCell::nibName, MatchRankViewCell::reuseIdentifier);
        cell = std::dynamic_pointer_cast<MatchRankViewCell>(table.dequeueReusableCell(MatchRankViewCell::reuseIdentifier));
    }
    if (!cell)
        return nullptr;
    // MatchRankViewCell::layoutSubviews takes its width and height from contentView, so this is
    // brought to the cell's current size first.
    cell->contentView()->setFrame(cell->bounds());
    const auto& matches = shown.matchItems;
    if (matches && row >= 0 && static_cast<size_t>(row) < matches->size())
        cell->configure((*matches)[static_cast<size_t>(row)]);
    return cell;
}

void LeagueRankViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const RoundItem* shown = round(path.section);
    if (!shown)
        return;
    // The list must be present as well as the template, but the row itself is not looked up: the
    // event says what kind of row was tapped, not which one.
    if (isStandings(shown->templateType) && shown->rankItems) {
        if (CMSConfig::settings().isEnableSearch)
            AnaEvent::logEvent(AnalyticsActions::rankingTeamClicked);
    } else if (isMatches(shown->templateType) && shown->matchItems) {
        AnaEvent::logEvent(AnalyticsActions::rankingMatchClicked);
    }
}
