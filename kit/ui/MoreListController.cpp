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
constexpr double badgeGap = 8;

// A row: the tab's title and picture, its badge at the end of the content
// (the pill the bar draws) and the table's own disclosure mark after it.
class MoreListCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;

    void showBadge(const std::optional<std::string>& value)
    {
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
    return { tabs.begin() + controller->barTabCount(), tabs.end() };
}

const std::shared_ptr<TableView>& MoreListController::tableView()
{
    loadViewIfNeeded();
    return m_table;
}

void MoreListController::loadView()
{
    m_table = std::make_shared<TableView>(Screen::main().bounds(), TableView::Style::Plain);
    m_table->rowHeight = rowHeight;
    m_table->setBackgroundColor(Color::white());
    m_table->registerClass<MoreListCell>(cellIdentifier);
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedAs<MoreListController>()));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedAs<MoreListController>()));
    setView(m_table);
}

void MoreListController::viewWillAppear(bool)
{
    // Under a hidden bar the rows start below the status bar.
    auto navigation = navigationController();
    double top = navigation && navigation->isNavigationBarHidden() ? Screen::main().profile().statusBarHeight() : 0;
    if (!m_table->tableHeaderView() || m_table->tableHeaderView()->frame().height() != top)
        m_table->setTableHeaderView(std::make_shared<View>(Rect { 0, 0, m_table->bounds().width(), top }));
    m_shown = rowsSignature();
    m_table->reloadData();
    if (auto controller = m_controller.lock())
        controller->moreListLaidOut(*m_table);
}

void MoreListController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (auto controller = m_controller.lock())
        controller->moreListLaidOut(*m_table);
}

std::string MoreListController::rowsSignature() const
{
    std::string shown;
    for (auto& tab : listedTabs())
        shown += tabBarItemSignature(tab->tabBarItem()) + "|";
    return shown;
}

void MoreListController::refreshIfChanged()
{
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
    if (path.row < 0 || path.row >= static_cast<int>(tabs.size()))
        return cell;
    const auto& item = tabs[static_cast<size_t>(path.row)]->tabBarItem();
    cell->textLabel()->setText(item.title);
    cell->textLabel()->setFont(Font::system(15));
    cell->imageView()->setImage(tabBarPicture(item.image));
    if (auto controller = m_controller.lock())
        cell->imageView()->setTintColor(controller->tabBar()->tintColor());
    cell->accessoryType = TableViewCell::AccessoryType::DisclosureIndicator;
    if (auto row = std::dynamic_pointer_cast<MoreListCell>(cell))
        row->showBadge(item.badgeValue);
    return cell;
}

void MoreListController::didSelectRow(TableView& table, IndexPath path)
{
    table.deselectRow(path, true);
    if (auto controller = m_controller.lock())
        controller->showFromMoreList(controller->barTabCount() + path.row);
}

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
