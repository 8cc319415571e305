/*
 * Fetches football matches, groups them by day and serves them to a table with one section per
 * day. Requests start in loadMatches or requestMatchList, and each has its own reply handler,
 * which ends the cover, groups the matches and reloads the table. matchSections,
 * matchSectionTitles and allMatches are the shared state: the first two run in parallel by index,
 * and the third finds a day's rows by its key. Replies and delayed steps that use the screen bind
 * it weakly, so a late one does not keep it alive.
 */
#include "Sports/MatchList/MatchesViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "Sports/RowNibs/SportsRowNibs.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Calendar.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const char* screenName = "score";
constexpr const char* reloadAction = "reloadhomedata";

} // namespace

void MatchesViewController::registerScene()
{
    registerSportsRowNibs();
    kit::Storyboard::registerClass<MatchesViewController>(sportsStoryboard, storyboardIdentifier);
    kit::Storyboard::registerClass<MatchesViewController>(mainStoryboard, storyboardIdentifier);
}

// The hour is counted from construction, so the first viewWillAppear does not normally send a
// second request on top of the one viewDidLoad starts.
MatchesViewController::MatchesViewController()
    : homeOpenTime(kit::Date::now())
{
}

void MatchesViewController::loadView()
{
    // The scene: title bar, table, and the message of an empty round with
    // its reload button; placed in viewDidLayoutSubviews.
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    auto table = std::make_shared<kit::TableView>(kit::TableView::Style::Plain);
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    auto message = std::make_shared<kit::View>(kit::Rect { 0, 0, 300, 120 });
    message->setHidden(true);
    auto text = std::make_shared<kit::Label>();
    text->setText("No match in this round");
    text->setTextAlignment(kit::TextAlignment::Center);
    text->setFont(appFont("Medium", 16));
    text->setTextColor(kit::Color::white());
    text->setFrame({ 0, 10, 300, 30 });
    message->addSubview(text);
    auto reload = std::make_shared<kit::Button>();
    reload->setTitle("Reload");
    reload->setFrame({ 100, 60, 100, 40 });
    // The action binds the screen weakly: the screen owns the root view and so this button, and a
    // strong pointer here would close an ownership cycle.
    reload->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(std::weak_ptr(sharedAs<MatchesViewController>()),
            [](MatchesViewController& self, auto&&...) { self.btnReload_Clicked(); }));
    message->addSubview(reload);
    auto header = std::make_shared<HeaderBackView>();
    // The message must follow the table, since later subviews lie above earlier ones and it is
    // placed within the table's area.
    root->addSubview(table);
    root->addSubview(message);
    root->addSubview(header);
    // These members are weak; the root view keeps the three alive as its subviews, so their
    // getters can return null once it is gone.
    m_headerView = header;
    m_tblScore = table;
    m_messageView = message;
    setView(root);
}

void MatchesViewController::viewDidLoad()
{
    const auto& settings = CMSConfig::settings();
    // An item already given, for instance through receiveMenuItem, wins over the tab list. The
    // lookup must come before setupView, which reads sectionItem and isShowBack for the header,
    // and before loadMatches, which picks its request by the item's type.
    if (!sectionItem && settings.tabbarControllerSections) {
        for (const auto& tab : *settings.tabbarControllerSections) {
            if (tab.type == identifyVC) {
                sectionItem = tab;
                isShowBack = false;
                break;
            }
        }
    }
    setupView();
    loadMatches();
    // Held for the screen's life: the screen checks the hour on every activation.
    m_activeObserver = kit::NotificationCenter::defaultCenter().addObserver(kit::Application::didBecomeActiveNotification,
        kit::weakBind(std::weak_ptr(sharedAs<MatchesViewController>()),
            [](MatchesViewController& self, const kit::Notification&) { self.shouldReloadData(); }));
}

// Needs loadView to have run, as the table and header are used here without a null check.
void MatchesViewController::setupView()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    auto self = sharedAs<MatchesViewController>();
    auto table = tblScore();
    table->setBackgroundColor(theme.bgColor);
    table->setDataSource(self);
    table->setDelegate(self);

    auto header = headerView();
    header->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto title = header->lblTitle())
        title->setText(sectionItem ? sectionItem->title : "Matches");
    if (auto back = header->btnLeft())
        back->setHidden(!isShowBack);
    header->setDelegate(self);

    m_refreshControl = std::make_shared<kit::RefreshControl>();
    m_refreshControl->messageLabel()->setFont(appFont("Regular", 13));
    m_refreshControl->messageLabel()->setTextColor(theme.textColor.value_or(kit::Color::white()));
    m_refreshControl->delegate = self;
    m_refreshControl->attach(table);

    table->setTableFooterView(std::make_shared<kit::View>(kit::Rect {}));
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    ShellOperations::shared().trackScreen(screenName, "open");
}

void MatchesViewController::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    shouldReloadData();
}

void MatchesViewController::viewDidLayoutSubviews()
{
    kit::Rect area = view()->bounds();
    // The title bar is 64 high, or on a notch device the top inset plus 44: without a key window
    // that is 44 + 44 = 88. The table starts right below it.
    double top = 64;
    if (isNotchDevice()) {
        auto window = kit::Application::shared().keyWindow();
        top = (window ? window->windowSafeAreaInsets().top : 44) + 44;
    }
    if (auto header = headerView())
        header->setFrame({ 0, 0, area.width(), top });
    // The lower bound of 0 keeps the height from going negative when the view is shorter than the
    // title bar.
    if (auto table = tblScore())
        table->setFrame({ 0, top, area.width(), std::max(0.0, area.height() - top) });
    if (auto message = messageView())
        message->setFrame({ (area.width() - 300) / 2, top + 80, 300, 120 });
}

void MatchesViewController::didClickedLeftButton()
{
    if (auto navigation = navigationController())
        navigation->pop(true);
    else
        dismiss(true);
}

// Pull to refresh and the reload button also come through here, so they repeat the request that
// fits the item: a round for a "schedule" item, the general list for another type or no item.
void MatchesViewController::loadMatches()
{
    auto weakSelf = std::weak_ptr(sharedAs<MatchesViewController>());
    if (sectionItem && sectionItem->type == roundType) {
        m_cover = LoadingOverlay::shared().showDimOverlay(*view());
        // m_load holds the token of the latest request started, and that is the one
        // viewDidDisappear cancels.
        m_load = FootballAPIModel::getRoundMatches(sectionItem->key,
            kit::weakBind(weakSelf, [](MatchesViewController& self, MatchList matches) { self.didLoadRoundMatches(matches); }));
        return;
    }
    requestMatchList();
}

void MatchesViewController::requestMatchList()
{
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    // The client answers every request, a failed one with the empty list,
    // and the answer takes the cover away.
    m_load = FootballAPIModel::getMatchesForMatchList(kit::weakBind(std::weak_ptr(sharedAs<MatchesViewController>()),
        [](MatchesViewController& self, MatchList matches) { self.didLoadMatches(matches); }));
}

void MatchesViewController::didLoadMatches(const MatchList& matches)
{
    groupMatches(matches);
    m_cover.hide();
    if (auto table = tblScore())
        table->reloadData();
    // The scroll runs 0.3 seconds later and works on the sections as they are then, so a reply
    // that arrives in between is taken into account.
    kit::mainQueue().asyncAfter(scrollDelay, kit::weakBind(std::weak_ptr(sharedAs<MatchesViewController>()),
        [](MatchesViewController& self) { self.scrollToToday(); }));
}

void MatchesViewController::didLoadRoundMatches(const MatchList& matches)
{
    m_cover.hide();
    // An empty round returns before groupMatches, which would otherwise clear the rows of each day
    // already listed.
    if (matches.empty()) {
        if (auto message = messageView())
            message->setHidden(false);
        return;
    }
    groupMatches(matches);
    if (auto table = tblScore())
        table->reloadData();
}

// Merges a reply into the day lists. If only day B is known and the reply holds days A, B, A, then
// A is appended after B, A gets two matches and B's old rows give way to its one new match. An
// empty reply adds no day and leaves the known ones without rows.
void MatchesViewController::groupMatches(const MatchList& matches)
{
    // One pass over the reply (thousands of matches over a season's days).
    std::unordered_set<std::string> known(matchSections.begin(), matchSections.end());
    std::unordered_map<std::string, MatchList> byDay;
    const FootballUtils::DayTitler dayTitle;
    for (const auto& match : matches) {
        // A match without a date has no section to go to and is left out.
        if (!match || !match->date_utc)
            continue;
        const std::string& day = *match->date_utc;
        // insert reports true only the first time a day is met, so a day gets one section, and its
        // key and title are pushed together to keep both lists at the same length.
        if (known.insert(day).second) {
            matchSections.push_back(day);
            matchSectionTitles.push_back(dayTitle(day));
        }
        byDay[day].push_back(match);
    }
    // Every day shown so far takes its matches of this reply, none when it has none.
    for (const auto& day : matchSections) {
        auto found = byDay.find(day);
        // Moving the rows out is fine because a day occurs once in matchSections, so its entry in
        // byDay is not read again.
        allMatches[day] = found == byDay.end() ? MatchList {} : std::move(found->second);
    }
}

// Without a title containing "Today" the result is half the count, rounded down: index 2 for 4 or
// 5 sections. With no sections it returns 0, which is not a valid index, so the caller must check
// for that first.
int MatchesViewController::todaySection() const
{
    for (size_t index = 0; index < matchSectionTitles.size(); ++index) {
        if (matchSectionTitles[index].find("Today") != std::string::npos)
            return static_cast<int>(index);
    }
    return static_cast<int>(matchSections.size() / 2);
}

void MatchesViewController::scrollToToday()
{
    auto table = tblScore();
    if (!table || matchSections.empty())
        return;
    // Today's section can have a header and no rows, when the latest reply lacked that day; the
    // table then stays where it is.
    int section = todaySection();
    // Scrolling needs a row to land on.
    if (table->numberOfSections() <= section || table->numberOfRows(section) == 0)
        return;
    table->scrollToRow(kit::IndexPath::forRow(0, section), kit::TableViewScrollPosition::Top, false);
}

void MatchesViewController::shouldReloadData()
{
    KIT_LOG_INFO() << "shouldReloadData";
    kit::Date now = kit::Date::now();
    // Only whole hours count: 59 minutes give 0 and stay in this branch, 60 minutes give 1 and
    // lead to a new request.
    if (kit::Calendar::current().wholeHoursBetween(homeOpenTime, now) < reloadHours) {
        // This redraws the rows from the matches already held and sends no request.
        if (ReloadFlags::shared().isShouldReload) {
            if (auto table = tblScore())
                table->reloadData();
        }
    } else {
        KIT_LOG_INFO() << "shouldReloadData reloaded";
        // The time is set when the request starts, not when it is answered, so an activation and
        // an appearance close together send one request. A failed request also waits an hour for
        // the next automatic one.
        homeOpenTime = now;
        // Always the general list, also on a round's screen.
        requestMatchList();
        AnaEvent::logEvent(reloadAction);
    }
    // Both branches reach this, so a call that only redraws schedules the gate too. The block
    // captures nothing from the screen.
    m_delays.add(Utils::delay(interstitialDelay, [] { ShellOperations::shared().interstitialGate(); }));
}

void MatchesViewController::refreshControlDidPull(kit::RefreshControl& control, kit::Point offset, double threshold)
{
    control.messageLabel()->setText(offset.y > threshold ? pullText : releaseText);
}

void MatchesViewController::refreshControlDidStartLoading(kit::RefreshControl& control, kit::OnceCallback<void()> completion)
{
    control.messageLabel()->setText(loadingText);
    // The completion is moved into the delayed step, which is mutable so that it can be called
    // there. It runs before loadMatches, so the control is told it is done before the reply
    // arrives and the cover shows the wait from then on. If the screen is gone within that second,
    // neither runs.
    kit::mainQueue().asyncAfter(refreshDelay,
        kit::weakBind(std::weak_ptr(sharedAs<MatchesViewController>()), [completion = std::move(completion)](MatchesViewController& self) mutable {
            completion();
            self.loadMatches();
        }));
}

void MatchesViewController::refreshControlDidReset(kit::RefreshControl& control) { control.messageLabel()->setText(""); }

// Pushing a match's screen also makes this one disappear, but it keeps its parent then, so the
// request goes on and its reply still updates the table.
void MatchesViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    // Left, not merely covered: popped or dismissed.
    if (isBeingDismissed() || (!parent() && !presentingViewController()))
        m_load.cancel();
}

// The matches screen as its table's data source and delegate: a section per
// day, fixed heights, and a tap routed by the two settings.
namespace {

constexpr const char* plainCellIdentifier = "tableviewcell";
constexpr const char* cardAction = "open-share-predict-score";

} // namespace

// Gives null for a path outside the current lists, which cellForRow and didSelectRow both handle.
// The signs are checked before the casts, because a negative int turns into a huge size_t. The map
// is searched with find, as operator[] would insert missing days and cannot be used in a const
// method.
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

// Must agree with match(): both look up the rows by the same day key, so a row counted here has an
// entry there.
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
    // A section without a title still gets a header view, with its label left as it was made.
    if (section >= 0 && static_cast<size_t>(section) < matchSectionTitles.size()) {
        if (auto title = header->lblLeageName())
            title->setText(matchSectionTitles[static_cast<size_t>(section)]);
    }
    return header;
}

std::shared_ptr<kit::TableViewCell> MatchesViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto shown = match(path);
    if (!shown) {
        auto cell = table.dequeueReusableCell(plainCellIdentifier);
        if (!cell) {
            table.registerClass<kit::TableViewCell>(plainCellIdentifier);
            cell = table.dequeueReusableCell(plainCellIdentifier);
        }
        return cell;
    }
    bool live = shown->status == "Playing";
    // Live and other matches use separate identifiers, so a recycled cell has the layout its match
    // needs.
    const char* identifier = live ? MatchViewCell::liveReuseIdentifier : MatchViewCell::reuseIdentifier;
    auto cell = table.dequeueReusableCell(identifier);
    // The nib is registered on first need: when the table has no cell to give, the registration is
    // made and the cell asked for again.
    if (!cell) {
        table.registerNib(live ? MatchViewCell::liveNibName : MatchViewCell::nibName, identifier);
        cell = table.dequeueReusableCell(identifier);
    }
    if (!cell)
        return nullptr;
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell->contentView()->setFrame(cell->bounds());
    if (auto row = std::dynamic_pointer_cast<MatchViewCell>(cell))
        row->configure(shown);
    return cell;
}

void MatchesViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    auto tapped = match(path);
    auto navigation = navigationController();
    if (!tapped || !navigation)
        return;
    const auto& settings = CMSConfig::settings();
    std::shared_ptr<kit::ViewController> target;
    // The order of the tests sets the priority: isEnableLogo decides alone, and the guess screen
    // also needs a "Fixture" match. With only isEnablePredict on, a "Playing" match therefore
    // falls through to the card.
    if (settings.isEnableLogo) {
        target = kit::Nib::instantiateController(MatchDetailViewController::nibName);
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
    // The match has been handed over by now, so the target has it before the push puts it on
    // screen.
    if (target)
        navigation->push(target, true);
}
