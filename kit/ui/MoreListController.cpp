/*
 * Shows the tabs beyond those on the tab bar as a table and passes a chosen row back to the tab
 * bar controller. The tab list is not stored: listedTabs() reads it from the weakly held
 * controller each time, and it is empty once that controller is gone. A text signature of the rows
 * tells refreshIfChanged() whether the table must reload. As a navigation delegate, the list also
 * decides when the surrounding navigation bar is hidden.
 */
#include "kit/ui/MoreListController.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItemLook.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kit {

namespace {

constexpr double rowHeight = 44;
constexpr double titleBarHeight = 44;
constexpr double badgeGap = 8;

// A row: the tab's title and picture, its badge at the end of the content
// (the pill the bar draws) and the table's own disclosure mark after it.
class MoreListCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;

    void showBadge(const std::optional<std::string>& value)
    {
        // Cells are reused, so the badge from the previous row goes first; passing no value leaves
        // the cell without one.
        if (m_badge)
            m_badge->removeFromSuperview();
        m_badge.reset();
        if (value) {
            m_badge = makeTabBarBadge(*value);
            m_badge->setIdentifier(MoreListController::badgeIdentifier);
            contentView()->addSubview(m_badge);
        }
        setNeedsLayout();
    }

    void layoutSubviews() override
    {
        // The base layout runs first because it places the title whose frame is trimmed below.
        TableViewCell::layoutSubviews();
        if (!m_badge)
            return;
        Rect content = contentView()->bounds();
        Size size = m_badge->frame().size;
        double x = content.maxX() - size.width;
        m_badge->setFrame({ x, content.midY() - size.height / 2, size.width, size.height });
        // A long title stops short of the badge.
        auto title = textLabel();
        Rect frame = title->frame();
        // With the content 300 wide and a badge of 20, x is 280. A title starting at 15 may then
        // be at most 280 - 8 - 15 = 257 wide; a shorter one keeps its width, and a negative
        // remainder becomes 0.
        title->setFrame({ frame.x(), frame.y(), std::clamp(x - badgeGap - frame.x(), 0.0, frame.width()), frame.height() });
    }

private:
    std::shared_ptr<Label> m_badge;
};

} // namespace

MoreListController::MoreListController()
{
    setTitle("More");
    navigationItem().title = "More";
}

std::vector<std::shared_ptr<ViewController>> MoreListController::listedTabs() const
{
    auto controller = m_controller.lock();
    if (!controller || !controller->hasMoreTab())
        return {};
    const auto& tabs = controller->viewControllers();
    // With seven tabs and four on the bar, this copies indexes 4 to 6. The bar count must not
    // exceed the number of tabs, or the range would be invalid.
    return { tabs.begin() + controller->barTabCount(), tabs.end() };
}

const std::shared_ptr<TableView>& MoreListController::tableView()
{
    // The table is created in loadView(), so the view has to be loaded before the reference is
    // returned.
    loadViewIfNeeded();
    return m_table;
}

void MoreListController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    m_table = std::make_shared<TableView>(root->bounds(), TableView::Style::Plain);
    m_table->rowHeight = rowHeight;
    m_table->registerClass<MoreListCell>(cellIdentifier);
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedAs<MoreListController>()));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedAs<MoreListController>()));
    m_titleBar = std::make_shared<View>();
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setText(title());
    m_titleLabel->setFont(Font::bold(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleBar->addSubview(m_titleLabel);
    root->addSubview(m_table);
    // Added after the table so that it lies above the rows.
    root->addSubview(m_titleBar);
    setView(root);
    // Runs last because it uses the root view, the table and the title bar, which must all exist
    // by now.
    applyColours();
}

void MoreListController::applyColours()
{
    // The list takes the tab bar's colours: its bar colour behind the rows,
    // text light or dark to read on it, pictures in the bar's tint.
    auto controller = m_controller.lock();
    const Color bar = controller && controller->tabBar()->barTintColor ? *controller->tabBar()->barTintColor : Color::white();
    // Weighted brightness from 0 to 1: a pure green bar gives 0.7152 and black text, a pure blue
    // one 0.0722 and white text.
    const double luminance = 0.2126 * bar.red + 0.7152 * bar.green + 0.0722 * bar.blue;
    m_textColor = luminance < 0.5 ? Color::white() : Color::black();
    view()->setBackgroundColor(bar);
    m_table->setBackgroundColor(bar);
    m_table->separatorColor = m_textColor.withAlpha(0.15);
    m_titleBar->setBackgroundColor(bar);
    m_titleLabel->setTextColor(m_textColor);
}

void MoreListController::viewWillAppear(bool)
{
    // Colours come before the reload because cellForRow() copies the text colour and the table's
    // background into each cell.
    applyColours();
    // Recorded together with the reload, so a later refreshIfChanged() compares against what the
    // table really shows.
    m_shown = rowsSignature();
    m_table->reloadData();
}

void MoreListController::viewDidLayoutSubviews()
{
    // Under a hidden navigation bar the list draws its own title bar below
    // the status bar, and the rows scroll beneath it, never under the status bar.
    Rect bounds = view()->bounds();
    auto navigation = navigationController();
    const bool ownBar = navigation && navigation->isNavigationBarHidden();
    // With a status bar of 20 the list's own bar ends at 64, and a 480-high view leaves 416 for
    // the table. When the navigation bar is visible this is 0 and the table fills the view.
    const double barBottom = ownBar ? Screen::main().profile().statusBarHeight() + titleBarHeight : 0;
    m_titleBar->setHidden(!ownBar);
    m_titleBar->setFrame({ 0, 0, bounds.width(), barBottom });
    const double statusBar = Screen::main().profile().statusBarHeight();
    m_titleLabel->setFrame({ 16, statusBar, std::max(0.0, bounds.width() - 32), titleBarHeight });
    m_table->setFrame({ 0, barBottom, bounds.width(), std::max(0.0, bounds.height() - barBottom) });
}

// Adding, removing or reordering tabs changes the string as well as changes within an item, since
// each tab contributes its own part in list order.
std::string MoreListController::rowsSignature() const
{
    std::string shown;
    for (auto& tab : listedTabs())
        shown += tabBarItemSignature(tab->tabBarItem()) + "|";
    return shown;
}

void MoreListController::refreshIfChanged()
{
    // Before loading there is no table to reload; viewWillAppear() fills it in later.
    if (!isViewLoaded())
        return;
    auto shown = rowsSignature();
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_table->reloadData();
}

int MoreListController::numberOfRows(TableView&, int) { return static_cast<int>(listedTabs().size()); }

std::shared_ptr<TableViewCell> MoreListController::cellForRow(TableView& table, IndexPath path)
{
    auto tabs = listedTabs();
    auto cell = table.dequeueReusableCell(cellIdentifier, path);
    // The tabs are read live and may have shrunk since the table last asked for its row count.
    // Such a row gets the dequeued cell without further set-up.
    if (path.row < 0 || path.row >= static_cast<int>(tabs.size()))
        return cell;
    const auto& item = tabs[static_cast<size_t>(path.row)]->tabBarItem();
    cell->textLabel()->setText(item.title);
    cell->textLabel()->setFont(Font::system(15));
    cell->textLabel()->setTextColor(m_textColor);
    cell->setBackgroundColor(m_table->backgroundColor());
    cell->imageView()->setImage(tabBarPicture(item.image));
    if (auto controller = m_controller.lock())
        cell->imageView()->setTintColor(controller->tabBar()->tintColor());
    cell->accessoryType = TableViewCell::AccessoryType::DisclosureIndicator;
    // Called even when the item has no badge, so that a reused cell drops its old one.
    if (auto row = std::dynamic_pointer_cast<MoreListCell>(cell))
        row->showBadge(item.badgeValue);
    return cell;
}

void MoreListController::didSelectRow(TableView& table, IndexPath path)
{
    table.deselectRow(path, true);
    // Turns the row back into an index among all tabs, matching the offset in listedTabs(): with
    // four tabs on the bar, row 2 is tab 6.
    if (auto controller = m_controller.lock())
        controller->showFromMoreList(controller->barTabCount() + path.row);
}

// The bar is hidden only while a pushed navigation controller is on top and shown again for the
// list or a plain view controller. The tab bar controller then learns which one is coming up.
void MoreListController::willShow(NavigationController& navigation, ViewController& top, bool)
{
    // Its own bar would sit on top of a pushed navigation controller's.
    navigation.setNavigationBarHidden(&top != this && dynamic_cast<NavigationController*>(&top));
    if (auto controller = m_controller.lock())
        controller->moreListShows(top);
}

void MoreListController::didShow(NavigationController&, ViewController&, bool)
{
    if (auto controller = m_controller.lock())
        controller->adoptLooseTabs();
}

} // namespace kit
