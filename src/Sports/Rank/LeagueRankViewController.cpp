/*
 * Shows the rounds of one league at a time, from the request for them to the cells on screen.
 * loadView builds the views, and viewDidLoad wires them and starts the first load through
 * loadRounds; league picks and late returns to the screen go through the same method. The reply
 * lands in didLoadRounds, which fills roundItems and reloads the table, and the table methods read
 * that vector through round(). rankItem names the league asked for and m_latestLoad numbers the
 * request, so a reply can be matched to the latest load.
 */
#include "Sports/Rank/LeagueRankViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Rank/MatchRankViewCell.h"
#include "Sports/Rank/RankNibs.h"
#include "Sports/Rank/RankViewCell.h"
#include "Views/LoadingOverlay.h"
#include "Views/SectionHeaderView.h"
#include "kit/base/Calendar.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <iterator>

void LeagueRankViewController::registerScreen()
{
    registerRankNibs();
    kit::Nib::registerController(nibName, [] { return std::make_shared<LeagueRankViewController>(); });
    kit::Storyboard::registerClass<LeagueRankViewController>(storyboardName, storyboardIdentifier);
}

// The clock for reloadIfNeeded starts at construction, so the first viewWillAppear finds less than
// two hours gone and does not repeat the load that viewDidLoad has just started.
LeagueRankViewController::LeagueRankViewController()
    : cellRankHeight(isIPad() ? 60 : 45)
    , homeOpenTime(kit::Date::now())
{
}

// Built on first use and then kept, because a table has one table header at a time. Section
// headers cannot share it, so viewForHeader makes its own.
std::shared_ptr<kit::View> LeagueRankViewController::emptyView()
{
    if (!m_emptyView)
        m_emptyView = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), 1 });
    return m_emptyView;
}

std::shared_ptr<RankHeaderView> LeagueRankViewController::rankheaderView()
{
    if (!m_rankheaderView)
        m_rankheaderView = std::make_shared<RankHeaderView>();
    return m_rankheaderView;
}

void LeagueRankViewController::loadView()
{
    // The nib: title bar, league strip and table, placed in viewDidLayoutSubviews.
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    auto header = std::make_shared<HeaderBackView>();
    auto segment = std::make_shared<LeagueRankSegmentView>(kit::Rect { 0, 0, screenBounds().width(), segmentHeight });
    auto table = std::make_shared<kit::TableView>(kit::TableView::Style::Plain);
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    // Later subviews lie over earlier ones, so the bar ends up above the strip and the strip above
    // the table. The members are weak pointers: the view tree owns all three views, and the
    // accessors give null once they are gone.
    root->addSubview(table);
    root->addSubview(segment);
    root->addSubview(header);
    m_headerView = header;
    m_leaguesSegment = segment;
    m_tblData = table;
    setView(root);
}

void LeagueRankViewController::viewDidLoad()
{
    const auto& settings = CMSConfig::settings();
    const auto& theme = settings.themeStyle;
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());

    view()->setBackgroundColor(theme.bgColorNavigationBar);
    auto header = headerView();
    header->setBackgroundColor(theme.bgColorNavigationBar);
    if (isNotchDevice()) {
        contraint = notchContraint;
        view()->setNeedsLayout();
    }

    leaguesSegment()->delegate = sharedAs<LeagueRankViewController>();
    // An item handed over before the view loaded skips this search and leaves isShowBack alone.
    // Without one, the first tab whose type equals identifyVC marks the screen as a tab root,
    // which has nothing to go back to.
    if (!rankItem && settings.tabbarControllerSections) {
        for (const auto& tab : *settings.tabbarControllerSections) {
            if (tab.type == identifyVC) {
                rankItem = tab;
                isShowBack = false;
                break;
            }
        }
    }

    if (auto title = header->lblTitle())
        title->setText("Ranking");
    if (auto back = header->btnLeft())
        back->setHidden(!isShowBack);

    auto table = tblData();
    table->setBackgroundColor(theme.bgColorNavigationBar);
    auto self = sharedAs<LeagueRankViewController>();
    table->setDataSource(self);
    table->setDelegate(self);
    table->setTableFooterView(std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), footerHeight }));

    if (settings.leagueRank && !settings.leagueRank->empty()) {
        // From here rankItem is the league shown, replacing the tab or menu item that was needed
        // only for the back button. It is set before the strip can report its own first pick,
        // which didSelectedDateViewIndexWithMenuItem then ignores.
        const PlaylistItem first = settings.leagueRank->front();
        rankItem = first;
        loadRounds(first);
        if (settings.leagueRank->size() == 1) {
            // One league leaves nothing to choose. A height of 0 makes viewDidLayoutSubviews hide
            // the strip and start the table right under the bar.
            segmentContraint = 0;
            view()->setNeedsLayout();
        }
    } else {
        // Nothing will load, so nothing may keep the screen covered.
        m_cover.hide();
    }

    ShellOperations::shared().trackScreen(screenName, "Open");
}

void LeagueRankViewController::viewWillAppear(bool) { reloadIfNeeded(); }

void LeagueRankViewController::viewDidLayoutSubviews()
{
    kit::Rect area = view()->bounds();
    // `contraint` counts from a 20-point status strip; a taller one (a notch)
    // pushes the bar down by the difference, so the title clears it.
    const double headerHeight = contraint + std::max(0.0, statusBarHeight() - 20);
    if (auto header = headerView())
        header->setFrame({ 0, 0, area.width(), headerHeight });
    if (auto segment = leaguesSegment()) {
        segment->setFrame({ 0, headerHeight, area.width(), segmentContraint });
        segment->setHidden(segmentContraint <= 0);
    }
    // With a 20-point status bar the header is 64 high, the 40-point strip ends at 104 and the
    // table starts there. With a 44-point bar the header grows by 24 to 88 and the table starts at
    // 128, or at 88 when the strip's height is 0.
    double tableTop = headerHeight + segmentContraint;
    if (auto table = tblData())
        table->setFrame({ 0, tableTop, area.width(), std::max(0.0, area.height() - tableTop) });
}

void LeagueRankViewController::appDidBecomeActive() { reloadIfNeeded(); }

void LeagueRankViewController::didSelectedDateViewIndexWithMenuItem(const PlaylistItem& item)
{
    // The strip's own first pick names the league the screen loaded when it
    // opened: asking again would only send the same request twice.
    if (rankItem && *rankItem == item)
        return;
    loadRounds(item);
}

// The single way to load a league: first load, pick and timed reload all pass here. State is
// switched to the new league before the request goes out, so a second pick of the same league
// while it loads is ignored.
void LeagueRankViewController::loadRounds(const PlaylistItem& item)
{
    ShellOperations::shared().interstitialGate();
    // Logos are shown if either the league's own note or the global setting asks for them. The
    // choice is made anew for each league, and logosEnabled reads it for every standings row.
    isEnableLogo = item.note == "logo" || CMSConfig::settings().isEnableLogo;
    rankItem = item;
    // The old rounds go at once, but the table is not reloaded until the reply. If it asks for a
    // section meanwhile, round() gives null and the table methods fall back to zero rows or a
    // plain cell.
    roundItems.clear();
    if (auto table = tblData())
        table->setContentOffset({ 0, 0 }, false);
    // The dim cover spans the screen; the title bar stays above it, so its
    // back button still leaves while a reply is slow, and so does whatever
    // lay over the bar (a tab's menu button).
    auto root = view();
    auto header = headerView();
    std::vector<std::shared_ptr<kit::View>> overBar;
    if (header) {
        const auto& children = root->subviews();
        auto at = std::find(children.begin(), children.end(), header);
        // Copied out, since bringing views forward reorders the children.
        if (at != children.end())
            overBar.assign(std::next(at), children.end());
    }
    m_cover = LoadingOverlay::shared().showDimOverlay(*root);
    if (header) {
        // With children table, strip, bar, menu and then the cover, this gives table, strip, menu,
        // cover, bar; the loop then lifts the menu over the bar again. Going through overBar from
        // back to front keeps those views in their own order, and a view that has left the root is
        // skipped.
        root->bringSubviewToFront(header.get());
        for (const auto& over : overBar)
            if (over->superview() == root)
                root->bringSubviewToFront(over.get());
    }
    // Numbered before the request starts, so that the handler can capture its own number and
    // didLoadRounds can compare it. The handler holds the screen weakly, so a slow reply does not
    // keep it alive.
    std::uint64_t load = ++m_latestLoad;
    // A new load replaces the one in flight, which is cancelled.
    m_load = FootballAPIModel::getRankRounds(item.key,
        kit::weakBind(std::weak_ptr(sharedAs<LeagueRankViewController>()),
            [item, load](LeagueRankViewController& self, std::vector<RoundItem> rounds) {
                self.didLoadRounds(std::move(rounds), item, load);
            }));
    // The league's title is part of the event name, so each title counts separately. Timed reloads
    // are logged as well as picks.
    AnaEvent::logEvent(AnalyticsActions::rankingPrefix + item.title);
}

void LeagueRankViewController::didLoadRounds(std::vector<RoundItem> rounds, const PlaylistItem& item, std::uint64_t load)
{
    // A newer load is on its way: its reply shows its own league and lifts
    // the cover.
    if (load != m_latestLoad)
        return;
    // Lifted before the table is checked, so a reply that finds no table still uncovers the
    // screen.
    m_cover.hide();
    roundItems = std::move(rounds);
    auto table = tblData();
    if (!table)
        return;
    // The column titles depend on the league's type, not on the templates of the rounds that came
    // back.
    if (item.type == "rank")
        table->setTableHeaderView(rankheaderView());
    else
        table->setTableHeaderView(emptyView());
    table->reloadData();
}

// Runs on each appearance and each return of the app to the foreground. Only whole hours count:
// after 1 hour 59 minutes the result is 1 and nothing reloads, after 2 hours it does.
void LeagueRankViewController::reloadIfNeeded()
{
    KIT_LOG_INFO() << "shouldReloadData";
    kit::Date now = kit::Date::now();
    if (kit::Calendar::current().wholeHoursBetween(homeOpenTime, now) >= staleHours) {
        KIT_LOG_INFO() << "shouldReloadData reloaded";
        // The clock restarts only here, when the reload begins and not when it succeeds. Picking a
        // league does not move it.
        homeOpenTime = now;
        if (rankItem) {
            // A copy, because loadRounds assigns to rankItem while it still reads its argument.
            const PlaylistItem shown = *rankItem;
            loadRounds(shown);
        }
    }
    // Scheduled whether or not a reload took place. m_delays owns the pending call, so it is
    // dropped if the screen goes away within the half second.
    m_delays.add(Utils::delay(interstitialDelay, [] { ShellOperations::shared().interstitialGate(); }));
}

void LeagueRankViewController::viewDidDisappear(bool animated)
{
    // A screen that is only covered still has its parent or presenter, so its request goes on and
    // the result is there on return.
    kit::ViewController::viewDidDisappear(animated);
    // Left, not merely covered: popped or dismissed.
    if (isBeingDismissed() || (!parent() && !presentingViewController()))
        m_load.cancel();
}

// The league tables screen as its table's data source and delegate: one
// section per round, laid out by the round's template.
namespace {

// These two tests decide which list of a round is read, rankItems or matchItems. A template in
// neither group gets no rows, so a new one must be added here to show any.
bool isStandings(TemplateType type) { return type == TemplateType::regular || type == TemplateType::groupItem; }
bool isMatches(TemplateType type) { return type == TemplateType::aggregate || type == TemplateType::match; }

} // namespace

// The pointer leads into roundItems and is good only until loadRounds or didLoadRounds changes
// that vector. Use it within one call and do not store it.
const RoundItem* LeagueRankViewController::round(int section) const
{
    if (section < 0 || static_cast<size_t>(section) >= roundItems.size())
        return nullptr;
    return &roundItems[static_cast<size_t>(section)];
}

bool LeagueRankViewController::logosEnabled()
{
    if (!isEnableLogo)
        isEnableLogo = CMSConfig::settings().isEnableLogo;
    return *isEnableLogo;
}

int LeagueRankViewController::numberOfSections(kit::TableView&) { return static_cast<int>(roundItems.size()); }

// A round without its list, or with a template of neither kind, has no rows but still counts as a
// section. That is how a heading for a set of groups stands alone above the group tables.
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

std::optional<double> LeagueRankViewController::heightForHeader(kit::TableView&, int section)
{
    const RoundItem* shown = round(section);
    if (!shown || shown->templateType == TemplateType::regular)
        return thinHeight;
    return titledHeaderHeight;
}

std::optional<double> LeagueRankViewController::heightForFooter(kit::TableView&, int) { return thinHeight; }

// The condition must stay the same as in heightForHeader, or a title would be squeezed into the
// thin height or an empty view given 30 points.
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
    if (auto viewAll = title->btnViewAll())
        viewAll->setHidden(true);
    return title;
}

std::shared_ptr<kit::View> LeagueRankViewController::viewForFooter(kit::TableView&, int) { return nullptr; }

std::shared_ptr<kit::TableViewCell> LeagueRankViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    std::shared_ptr<kit::TableViewCell> cell;
    if (const RoundItem* shown = round(path.section)) {
        if (isStandings(shown->templateType))
            cell = rankCell(table, *shown, path.row);
        else if (isMatches(shown->templateType))
            cell = matchCell(table, *shown, path.row);
    }
    // Reached when the section is gone, the template has no row kind, or the nib gave no cell of
    // the expected type. The plain cell keeps the result non-null for the line that sets its
    // selection style.
    if (!cell) {
        cell = table.dequeueReusableCell(plainCellIdentifier);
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
    // The template's raw value is the reuse identifier, so regular and group tables recycle their
    // cells separately although both come from one nib.
    std::string identifier = rawValue(shown.templateType);
    auto cell = std::dynamic_pointer_cast<RankViewCell>(table.dequeueReusableCell(identifier));
    // Nothing to reuse yet: the nib is registered on demand and the request repeated.
    if (!cell) {
        table.registerNib(RankViewCell::nibName, identifier);
        cell = std::dynamic_pointer_cast<RankViewCell>(table.dequeueReusableCell(identifier));
    }
    if (!cell)
        return nullptr;
    const auto& rows = shown.rankItems;
    if (!rows || row < 0 || static_cast<size_t>(row) >= rows->size())
        return cell;
    const RankItem& item = (*rows)[static_cast<size_t>(row)];
    cell->configure(item);
    if (logosEnabled())
        cell->setLogo(true, item.teamLogo);
    long long teams = static_cast<long long>(rows->size());
    // A short table is coloured by rank alone; a longer one also needs the number of teams, so
    // that places can be judged from the bottom. Exactly shortTableLimit teams counts as long.
    if (rows->size() < RankViewCell::shortTableLimit)
        cell->setShortTableRankColor(item.rankNumber);
    else
        cell->setRankColor(item.rankNumber, teams);
    return cell;
}

std::shared_ptr<kit::TableViewCell> LeagueRankViewController::matchCell(kit::TableView& table, const RoundItem& shown, int row)
{
    auto cell = std::dynamic_pointer_cast<MatchRankViewCell>(table.dequeueReusableCell(MatchRankViewCell::reuseIdentifier));
    if (!cell) {
        table.registerNib(MatchRankViewCell::nibName, MatchRankViewCell::reuseIdentifier);
        cell = std::dynamic_pointer_cast<MatchRankViewCell>(table.dequeueReusableCell(MatchRankViewCell::reuseIdentifier));
    }
    if (!cell)
        return nullptr;
    // The cell's own layout measures contentView, so that must fill the cell before the labels are
    // placed.
    cell->contentView()->setFrame(cell->bounds());
    const auto& matches = shown.matchItems;
    if (matches && row >= 0 && static_cast<size_t>(row) < matches->size())
        cell->configure((*matches)[static_cast<size_t>(row)]);
    return cell;
}

// A tap is only logged, nothing opens. Team taps are logged only while search is enabled, match
// taps in either case.
void LeagueRankViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const RoundItem* shown = round(path.section);
    if (!shown)
        return;
    if (isStandings(shown->templateType) && shown->rankItems) {
        if (CMSConfig::settings().isEnableSearch)
            AnaEvent::logEvent(AnalyticsActions::rankingTeamClicked);
    } else if (isMatches(shown->templateType) && shown->matchItems) {
        AnaEvent::logEvent(AnalyticsActions::rankingMatchClicked);
    }
}
