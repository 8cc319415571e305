/*
 * Holds the ordered matches of a score video and switches the screen between an empty form and a
 * table with a bottom bar. loadView builds the parts, viewDidLoad wires the table and restores the
 * zone title, and the layout pass places everything from the current bounds. Chosen matches arrive
 * by notification and are appended to matchItems. Changes to the number of matches go through
 * reloadListState, which sets what is visible and reloads the table; a swap of two rows or a new
 * time zone only reloads it.
 */
#include "VideoEditor/MatchSlideShowVC.h"

#include "Core/CMSConfig.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "VideoEditor/ChooseMatchesVC.h"
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MakerShell.h"
#include "VideoEditor/MatchListObject.h"
#include "VideoEditor/TimeZoneChoice.h"
#include "VideoEditor/VideoEditorNibs.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"

#include "kit/base/Date.h"
#include "kit/base/TimeZone.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

namespace {

// The device zone's short name now ("GMT+7"), if it has one.
std::optional<std::string> deviceZoneAbbreviation() { return kit::TimeZone::current().abbreviation(kit::Date::now()); }

kit::Color accent() { return CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x1DB954)); }

std::shared_ptr<kit::Button> barButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    return button;
}

} // namespace

void MatchSlideShowVC::registerScene() { kit::Storyboard::registerClass<MatchSlideShowVC>(storyboardName, identifier); }

// Loaded on first use and then kept. A failed load is kept too, as an empty list, so it is not
// tried again for the life of the screen.
const std::vector<PlaylistItem>& MatchSlideShowVC::guideItems()
{
    if (!m_guideItems)
        m_guideItems = loadBundledSectionItems("guideCarouselFootballItems").value_or(PlaylistItems {});
    return *m_guideItems;
}

// Built once and kept, because didChooseTimeZone looks up the chosen index in this same list. The
// device's row is left out when the zone has no short name, so UTC is at index 1 with that row and
// at index 0 without it. Compare titles, not fixed positions.
const DPArrowMenuViewModels& MatchSlideShowVC::moreActionModel()
{
    if (!m_moreActionModel) {
        DPArrowMenuViewModels rows;
        if (auto zone = deviceZoneAbbreviation())
            rows.push_back(std::make_shared<DPArrowMenuViewModel>(*zone, "", std::nullopt));
        rows.push_back(std::make_shared<DPArrowMenuViewModel>(std::string(utcTitle), "", std::nullopt));
        m_moreActionModel = std::move(rows);
    }
    return *m_moreActionModel;
}

void MatchSlideShowVC::loadView()
{
    registerSharedViewNibs();
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);

    auto header = std::make_shared<HeaderBackView>();
    auto table = std::make_shared<kit::TableView>();
    auto guide = std::make_shared<GuideView>();
    auto add = makeGlyphButton("circle-plus", 64, accent());
    add->setIdentifier("btnAddMatches");
    auto bottom = std::make_shared<kit::View>();
    bottom->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::fromRGB(0x222222)));
    auto clear = barButton("Clear");
    auto zone = barButton("");
    zone->layer().cornerRadius = 16;
    zone->layer().borderWidth = 1;
    zone->layer().borderColor = kit::Color::white().withAlpha(0.6);
    auto next = barButton("Next");
    next->setBackgroundColor(accent());
    next->layer().cornerRadius = 20;
    for (const auto& button : {clear, zone, next})
        bottom->addSubview(button);
    // The storyboard's empty form: no matches yet.
    table->setHidden(true);
    bottom->setHidden(true);
    // The order decides what lies on top: the table at the back, the header in front. Adding the
    // views here also gives them an owner, since the fields set below are weak and would be empty
    // once these local pointers are gone.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {table, guide, add, bottom, header})
        root->addSubview(view);

    m_headerView = header;
    m_tblData = table;
    m_guideView = guide;
    m_btnAddMatches = add;
    m_bottomView = bottom;
    m_btnClear = clear;
    m_btnTimeZone = zone;
    m_btnNext = next;
    // The buttons live in this screen's view, so the screen outlives their actions.
    add->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnAddMatches_Clicked(); });
    clear->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnClear_Clicked(); });
    zone->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnTimeZone_Clicked(); });
    next->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnNext_Clicked(); });
}

void MatchSlideShowVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width();
    double top = 0;
    if (auto header = headerView())
        top = header->frame().maxY();
    // The bar sits above what covers the screen's bottom: the banner, the
    // audio mini player or the minimized video.
    const double cover = ShellOperations::shared().bottomOverlayCover(*view());
    // The larger of the two distances wins; they are not added together. With a height of 800, a
    // padding of 50 and a cover of 70, the bar starts at 800 - 70 - 64 = 666.
    const double bottomTop = bounds.height() - std::max(m_bottomPadding, cover) - bottomBarHeight;
    if (auto bottom = bottomView()) {
        bottom->setFrame({0, bottomTop, width, bottomBarHeight});
        if (auto clear = btnClear())
            clear->setFrame({12, 12, 64, 40});
        if (auto zone = btnTimeZone())
            zone->setFrame({width / 2 - 60, 16, 120, 32});
        if (auto next = btnNext())
            next->setFrame({width - 12 - 96, 12, 96, 40});
    }
    // The table fills the space between header and bar. The lower limit of zero keeps its height
    // from going negative when the view is too short for both.
    if (auto table = tblData())
        table->setFrame({0, top, width, std::max(0.0, bottomTop - top)});
    if (auto guide = guideView())
        guide->setFrame({0, top + 24, width, GuideView::height});
    // Placed 40 below the guide. The 50 taken off the middle is half the button's width of 100, so
    // the two numbers must change together.
    if (auto add = btnAddMatches())
        add->setFrame({width / 2 - 50, top + 24 + GuideView::height + 40, 100, 100});
}

void MatchSlideShowVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupView();
    restoreTimeZone();
    MakerShell::trackScreen("make-score-home-matches", "open");
    // Lay the parts out even when the screen is shown at the size it was made with.
    view()->setNeedsLayout();
}

void MatchSlideShowVC::setupView()
{
    kit::Color background = CMSConfig::settings().themeStyle.bgColorNavigationBar.value_or(kit::Color::black());
    view()->setBackgroundColor(background);
    if (auto header = headerView())
        if (auto title = header->lblTitle())
            title->setText("Make Matches Video");
    if (auto table = tblData()) {
        table->setBackgroundColor(background);
        registerVideoEditorNibs();
        // The identifier must be the one cellForRow dequeues with, and the nib has to be
        // registered before the table asks for its first row.
        table->registerNib(SelectedMatchViewCell::nibName, matchIdentifier);
        table->separatorStyle = kit::TableView::SeparatorStyle::None;
        table->setDataSource(sharedAs<kit::TableViewDataSource>());
        table->setDelegate(sharedAs<kit::TableViewDelegate>());
        table->setHidden(true);
    }
    if (auto guide = guideView())
        guide->setGuideItems(guideItems());
}

// A saved title wins over the device's zone. Only the UTC title switches the shared flag on; with
// another saved title, or none, the flag is left as it was.
void MatchSlideShowVC::restoreTimeZone()
{
    auto zone = btnTimeZone();
    if (auto saved = kit::UserDefaults::standard().stringForKey(savedTimeZoneKey)) {
        if (zone)
            zone->setTitle(*saved, kit::ControlState::Normal);
        if (*saved == utcTitle)
            TimeZoneChoice::setUseUTCTimeZone(true);
        return;
    }
    if (zone)
        zone->setTitle(deviceZoneAbbreviation().value_or(utcTitle), kit::ControlState::Normal);
}

void MatchSlideShowVC::btnAddMatches_Clicked()
{
    // The observer is added on the first tap and its token kept. A second observer would append
    // each posted list twice. The weak binding keeps the notification centre from holding the
    // screen alive.
    if (!m_matchesObserver)
        m_matchesObserver = kit::NotificationCenter::defaultCenter().addObserver(ChooseMatchesVC::matchesChosenNotification,
            kit::weakBind(*this, [](MatchSlideShowVC& self, const kit::Notification& note) { self.reloadMatchList(note); }));
    present(ChooseMatchesVC::instantiate(), true);
}

void MatchSlideShowVC::reloadMatchList(const kit::Notification& notification)
{
    // An object that cannot be read as matches leaves the list and the screen untouched. New
    // matches go after the existing ones, so the order already arranged is kept.
    auto matches = MatchListObject::fromJson(notification.object);
    if (!matches)
        return;
    matchItems.insert(matchItems.end(), matches->begin(), matches->end());
    reloadListState();
}

// The empty list is the one condition behind all four views, so call this after each change that
// can empty or fill matchItems. The bar and the table show together, and the add button and the
// guide show in their place.
void MatchSlideShowVC::reloadListState()
{
    const bool empty = matchItems.empty();
    if (auto bottom = bottomView())
        bottom->setHidden(empty);
    if (auto add = btnAddMatches())
        add->setHidden(!empty);
    if (auto guide = guideView())
        guide->setHidden(!empty);
    if (auto table = tblData()) {
        table->setHidden(empty);
        table->reloadData();
    }
    // This has to come after the bar is shown above, because updateBannerSpace returns early while
    // the bar is hidden.
    if (!empty)
        updateBannerSpace();
}

void MatchSlideShowVC::updateBannerSpace()
{
    auto bottom = bottomView();
    if (!bottom || bottom->isHidden() || !CMSConfig::settings().admob.isEnableBanner)
        return;
    double banner = ShellOperations::shared().currentBannerHeight();
    // A height of zero leaves the earlier padding in place. The new padding has no effect until
    // the next layout pass, which is why one is requested here.
    if (banner > 0) {
        m_bottomPadding = banner;
        view()->setNeedsLayout();
    }
}

void MatchSlideShowVC::btnNext_Clicked()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto maker = MakeScoreVideoVC::instantiate();
    // The list is handed over before the push, so the maker already has its matches when it comes
    // on screen. Without a navigation controller the tap does nothing.
    maker->matchItems = matchItems;
    navigation->push(maker, true);
}

void MatchSlideShowVC::btnTimeZone_Clicked()
{
    auto zone = btnTimeZone();
    if (!zone)
        return;
    // The menu gets the kept rows, so the index it reports back matches what didChooseTimeZone
    // reads. The callback is bound weakly and does nothing if the screen is gone by then.
    DPArrowMenu::shared()->showArrowMenu(zone, std::nullopt, moreActionModel(),
        kit::weakBind(*this, [](MatchSlideShowVC& self, int index) { self.didChooseTimeZone(index); }), [] { });
}

void MatchSlideShowVC::didChooseTimeZone(int index)
{
    const auto& rows = moreActionModel();
    // An index outside the rows is ignored, and the saved choice stays as it was.
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return;
    const std::string title = rows[static_cast<size_t>(index)]->title.value_or("");
    if (auto zone = btnTimeZone())
        zone->setTitle(title, kit::ControlState::Normal);
    // The flag is set before the table reloads at the end, so rows that are filled again already
    // see the new choice. The title saved below is what restoreTimeZone compares with the UTC
    // title on the next start.
    TimeZoneChoice::setUseUTCTimeZone(title == utcTitle);
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(savedTimeZoneKey, title);
    defaults.synchronize();
    if (auto table = tblData())
        table->reloadData();
}

void MatchSlideShowVC::btnClear_Clicked()
{
    matchItems.clear();
    TimeZoneChoice::setUseUTCTimeZone(false);
    reloadListState();
}

// The position counts from 1, as cellForRow hands it out. Moving position 3 up gives index 2 and
// swaps it with index 1; moving position 1 up gives -1 as the other index and changes nothing, as
// does moving the last row down.
void MatchSlideShowVC::didMoveMatch(bool isUp, const std::optional<Match>& match, std::optional<int> position)
{
    if (!match || !position)
        return;
    const int index = *position - 1;
    const int count = static_cast<int>(matchItems.size());
    if (index < 0 || index >= count)
        return;
    const int other = isUp ? index - 1 : index + 1;
    if (other < 0 || other >= count)
        return;
    std::swap(matchItems[static_cast<size_t>(index)], matchItems[static_cast<size_t>(other)]);
    // A full reload renumbers the rows, since both the shown number and currentIndex are set only
    // when a cell is filled.
    if (auto table = tblData())
        table->reloadData();
}

int MatchSlideShowVC::numberOfRows(kit::TableView&, int) { return static_cast<int>(matchItems.size()); }

std::shared_ptr<kit::TableViewCell> MatchSlideShowVC::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SelectedMatchViewCell>(table.dequeueReusableCell(matchIdentifier, path));
    // A row beyond the list gets an unfilled cell instead of reading past the end, and a dequeue
    // that yields another cell type gets a plain one.
    if (!cell || path.row < 0 || static_cast<size_t>(path.row) >= matchItems.size())
        return cell ? cell : std::make_shared<kit::TableViewCell>();
    cell->configure(matchItems[static_cast<size_t>(path.row)]);
    if (auto index = cell->lblIndex())
        index->setText(std::to_string(path.row + 1));
    // Set on each fill because cells are reused: an old value would make didMoveMatch move a
    // different match than the one shown.
    cell->currentIndex = path.row + 1;
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell->delegate = sharedAs<SelectedMatchViewCellDelegate>();
    return cell;
}

std::optional<double> MatchSlideShowVC::heightForRow(kit::TableView&, kit::IndexPath) { return MatchChoiceRow::rowHeight; }

void MatchSlideShowVC::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle style, kit::IndexPath path)
{
    // The row is checked against the list before erasing, since erasing at or past the end is
    // undefined.
    if (style != kit::TableViewCellEditingStyle::Delete || path.row < 0 || static_cast<size_t>(path.row) >= matchItems.size())
        return;
    matchItems.erase(matchItems.begin() + path.row);
    // Used instead of a plain table reload because deleting the last match must bring back the
    // guide and the add button.
    reloadListState();
}
