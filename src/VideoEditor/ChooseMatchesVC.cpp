/*
 * Runs a screen that loads matches, groups them by day into a table and lets the user tick some of
 * them. The reply goes through didLoadMatches, which fills the day list, the titles and the map of
 * rows; the table callbacks then read these by section index. Taps on a row or on its check button
 * both end in didSelectedOnMatch, which edits selectedMatches and reloads, so the check marks are
 * redrawn from that one list. Done posts the list and closes the screen.
 */
#include "VideoEditor/ChooseMatchesVC.h"

#include "Core/CMSConfig.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Matches/MatchRowNibs.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "VideoEditor/MakerShell.h"
#include "VideoEditor/MatchListObject.h"
#include "VideoEditor/VideoEditorNibs.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <unordered_set>

namespace {

// Two matches without an id count as the same match.
bool sameMatch(const Match& a, const Match& b) { return a.matchId == b.matchId; }

} // namespace

void ChooseMatchesVC::registerScene() { kit::Storyboard::registerClass<ChooseMatchesVC>(storyboardName, identifier); }

std::shared_ptr<ChooseMatchesVC> ChooseMatchesVC::instantiate()
{
    // The scene is registered on first use. If the storyboard still cannot make the screen, a
    // plain object is returned, so the caller does not get null.
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<ChooseMatchesVC>(identifier))
        return made;
    return std::make_shared<ChooseMatchesVC>();
}

void ChooseMatchesVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto table = std::make_shared<kit::TableView>();
    auto message = std::make_shared<kit::View>();
    message->setHidden(true);
    auto done = kit::Button::withTitle("Done");
    done->titleLabel()->setFont(appFont("-Semibold", 16));
    done->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    done->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x1DB954)));
    // Half of the 44-point height set in viewDidLayoutSubviews, which gives the button round ends;
    // change the two together.
    done->layer().cornerRadius = 22;
    // Nothing is ticked yet.
    done->setHidden(true);
    // The order is also the stacking order: the header and Done come after the table, so rows
    // scroll beneath them.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {table, message, header, done})
        root->addSubview(view);
    // These members are weak. The root view holds the parts, so they must be added to it before
    // the local pointers go away.
    m_headerView = header;
    m_tblScore = table;
    m_messageView = message;
    m_btnDone = done;
    // The button lives in this screen's view, so the screen outlives its action.
    done->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnDone_Clicked(); });
}

void ChooseMatchesVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    double top = 0;
    if (auto header = headerView())
        top = header->frame().maxY();
    if (auto table = tblScore())
        table->setFrame({0, top, bounds.width(), bounds.height() - top});
    if (auto message = messageView())
        message->setFrame({16, top + 16, bounds.width() - 32, 120});
    // Above the home indicator's strip on phones that have one.
    if (auto done = btnDone())
        done->setFrame({bounds.width() / 2 - 80, bounds.height() - view()->safeAreaInsets().bottom - 44 - 24, 160, 44});
}

void ChooseMatchesVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupView();
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    // Takes the cover away after overlaySeconds even if no reply has come; a later reply still
    // fills the table unless the screen was closed.
    m_overlayTimer = kit::Timer::scheduled(overlaySeconds, false, kit::weakBind(*this, [](ChooseMatchesVC& self, kit::Timer&) {
        self.hideOverlay();
    }));
    FootballAPIModel::getMatchesForChooser(kit::weakBind(*this, [](ChooseMatchesVC& self, MatchList list) {
        std::vector<Match> matches;
        // The reply may hold null entries. The others are copied, so the screen's lists do not
        // depend on the client's objects.
        for (const auto& match : list)
            if (match)
                matches.push_back(*match);
        self.didLoadMatches(matches);
    })).detach();
    MakerShell::trackScreen("make-score-choose-matches", "open");
    // Lay the parts out even when the screen is shown at the size it was made with.
    view()->setNeedsLayout();
}

void ChooseMatchesVC::setupView()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar.value_or(kit::Color::black()));
    if (auto header = headerView()) {
        if (auto title = header->lblHeaderTitle())
            title->setText("Choose Matches");
        header->showCloseButton();
        header->setDelegate(sharedAs<NavigationBackViewDelegate>());
    }
    if (auto table = tblScore()) {
        table->setBackgroundColor(theme.bgColor.value_or(kit::Color::black()));
        table->separatorStyle = kit::TableView::SeparatorStyle::None;
        table->setDataSource(sharedAs<kit::TableViewDataSource>());
        table->setDelegate(sharedAs<kit::TableViewDelegate>());
    }
}

void ChooseMatchesVC::hideOverlay()
{
    // Resetting the timer as well means that, once a reply has removed the cover, the pending
    // timeout has nothing left to do.
    m_overlayTimer.reset();
    m_cover.hide();
}

void ChooseMatchesVC::didLoadMatches(const std::vector<Match>& matches)
{
    // The closed screen has nothing to show them on.
    if (m_closed)
        return;
    // An empty reply adds no sections, but the steps below still run, so the cover goes away at
    // once instead of waiting for the timeout.
    if (!matches.empty()) {
        std::vector<Match> listed;
        for (const auto& match : matches)
            if (match.status != "Playing")
                listed.push_back(match);
        groupMatchesByDay(listed);
    }
    hideOverlay();
    if (auto table = tblScore())
        table->reloadData();
    // The scroll is a separate step 0.3 seconds after the reload, because it aims at a row of the
    // reloaded table. The member keeps the timer alive until it fires.
    m_scrollTimer = kit::Timer::scheduled(0.3, false, kit::weakBind(*this, [](ChooseMatchesVC& self, kit::Timer&) {
        self.scrollToToday();
    }));
}

// Keeps three containers in step: matchSections and matchSectionTitles share one index per day,
// and allMatches has one entry for each day in matchSections. The map sorts its keys while
// matchSections keeps reply order, so rows must be looked up through matchSections and not by
// walking the map.
void ChooseMatchesVC::groupMatchesByDay(const std::vector<Match>& matches)
{
    // One pass over the reply (thousands of matches over a season's days);
    // each day's matches follow those it already holds.
    std::unordered_set<std::string> known(matchSections.begin(), matchSections.end());
    const FootballUtils::DayTitler dayTitle;
    for (const auto& match : matches) {
        // A match without a day has no section to go into, so it is left out of the list.
        if (!match.date_utc)
            continue;
        const std::string& day = *match.date_utc;
        // The insert succeeds just for a day not seen before. Days B, A, B give the sections B and
        // A, and the third match joins B's rows.
        if (known.insert(day).second) {
            matchSections.push_back(day);
            matchSectionTitles.push_back(dayTitle(day));
        }
        allMatches[day].push_back(match);
    }
}

void ChooseMatchesVC::scrollToToday()
{
    auto table = tblScore();
    if (!table || matchSectionTitles.empty())
        return;
    // The fallback when no title contains "Today": 7 sections give index 3, a single section gives
    // 0. Row 0 exists in the chosen section because a section is created together with its first
    // match.
    int target = static_cast<int>(matchSectionTitles.size()) / 2;
    for (size_t i = 0; i < matchSectionTitles.size(); ++i) {
        if (matchSectionTitles[i].find("Today") != std::string::npos) {
            target = static_cast<int>(i);
            break;
        }
    }
    table->scrollToRow(kit::IndexPath::forRow(0, target), kit::TableViewScrollPosition::Top, false);
}

bool ChooseMatchesVC::isSelected(const Match& match) const
{
    return std::any_of(selectedMatches.begin(), selectedMatches.end(), [&](const Match& ticked) { return sameMatch(ticked, match); });
}

void ChooseMatchesVC::didSelectedOnMatch(const Match& match, bool select)
{
    // Ticking appends without looking for a duplicate. Callers pass the opposite of the current
    // state: the row sends it from its tag, didSelectRow from isSelected.
    if (select) {
        selectedMatches.push_back(match);
    } else {
        auto found = std::find_if(selectedMatches.begin(), selectedMatches.end(),
            [&](const Match& ticked) { return sameMatch(ticked, match); });
        if (found != selectedMatches.end())
            selectedMatches.erase(found);
    }
    // The row passes a reference to the match it holds, and the reload may refill that row, so
    // `match` must not be read after this point.
    if (auto table = tblScore())
        table->reloadData();
    if (auto done = btnDone())
        done->setHidden(selectedMatches.empty());
}

void ChooseMatchesVC::btnDone_Clicked()
{
    // The post comes before close, so listeners get the matches while this screen is still up.
    // With nothing ticked, no notification is sent.
    if (!selectedMatches.empty())
        kit::NotificationCenter::defaultCenter().post(matchesChosenNotification, MatchListObject::toJson(selectedMatches));
    close();
}

void ChooseMatchesVC::didClickBack() { close(); }

void ChooseMatchesVC::close()
{
    // Set before the dismissal starts, so a reply that comes in during the closing animation is
    // already ignored by didLoadMatches.
    m_closed = true;
    dismiss(true);
}

// Maps a section index to its day and then to that day's rows, or gives null when the index is out
// of range. The pointer leads into allMatches, so use it at once and do not keep it past a call to
// groupMatchesByDay.
const std::vector<Match>* ChooseMatchesVC::matchesOfSection(int section) const
{
    if (section < 0 || static_cast<size_t>(section) >= matchSections.size())
        return nullptr;
    auto found = allMatches.find(matchSections[static_cast<size_t>(section)]);
    return found == allMatches.end() ? nullptr : &found->second;
}

int ChooseMatchesVC::numberOfSections(kit::TableView&) { return static_cast<int>(allMatches.size()); }

int ChooseMatchesVC::numberOfRows(kit::TableView&, int section)
{
    auto matches = matchesOfSection(section);
    return matches ? static_cast<int>(matches->size()) : 0;
}

std::shared_ptr<kit::TableViewCell> ChooseMatchesVC::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto matches = matchesOfSection(path.section);
    if (!matches || path.row < 0 || static_cast<size_t>(path.row) >= matches->size())
        return std::make_shared<kit::TableViewCell>();
    // The first request finds no registered nib and gives nothing; the nib is then registered and
    // the request repeated. If that fails too, an empty cell is returned, as the table needs some
    // cell.
    auto cell = std::dynamic_pointer_cast<ChooseMatchViewCell>(table.dequeueReusableCell(cellIdentifier));
    if (!cell) {
        registerVideoEditorNibs();
        table.registerNib(ChooseMatchViewCell::nibName, cellIdentifier);
        cell = std::dynamic_pointer_cast<ChooseMatchViewCell>(table.dequeueReusableCell(cellIdentifier));
    }
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    const Match& match = (*matches)[static_cast<size_t>(path.row)];
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell->delegate = sharedAs<ChooseMatchViewCellDelegate>();
    cell->contentView()->setFrame(cell->bounds());
    cell->configure(match);
    // A reused row still shows the tick of its former match, so the state is set again from
    // selectedMatches each time.
    cell->updateCheckButton(isSelected(match));
    return cell;
}

std::optional<double> ChooseMatchesVC::heightForRow(kit::TableView&, kit::IndexPath) { return MatchChoiceRow::rowHeight; }

std::optional<double> ChooseMatchesVC::heightForHeader(kit::TableView&, int) { return headerHeight; }

std::shared_ptr<kit::View> ChooseMatchesVC::viewForHeader(kit::TableView&, int section)
{
    registerMatchRowNibs();
    auto header = std::make_shared<ScoreHeaderCellView>();
    if (auto title = header->lblLeageName(); title && section >= 0 && static_cast<size_t>(section) < matchSectionTitles.size())
        title->setText(matchSectionTitles[static_cast<size_t>(section)]);
    return header;
}

void ChooseMatchesVC::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    auto matches = matchesOfSection(path.section);
    if (!matches || path.row < 0 || static_cast<size_t>(path.row) >= matches->size())
        return;
    Match match = (*matches)[static_cast<size_t>(path.row)];
    didSelectedOnMatch(match, !isSelected(match));
}
