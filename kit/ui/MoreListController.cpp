#include "kit/ui/MoreListController.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"

#include <algorithm>
#include <cstdint>

namespace kit {

namespace {

constexpr double rowHeight = 44;
constexpr double badgeHeight = 18;
constexpr double chevronWidth = 10;

// The badge pill as the bar draws it, then the disclosure chevron.
std::shared_ptr<View> accessory(const TabBarItem& item)
{
    auto chevron = std::make_shared<Label>();
    chevron->setText("\u203A");
    chevron->setFont(Font::system(20));
    chevron->setTextColor(Color::gray());
    chevron->setTextAlignment(TextAlignment::Right);
    double width = chevronWidth;
    std::shared_ptr<Label> badge;
    if (item.badgeValue) {
        badge = std::make_shared<Label>();
        badge->setIdentifier(MoreListController::badgeIdentifier);
        badge->setText(*item.badgeValue);
        badge->setFont(Font::system(13));
        badge->setTextColor(Color::white());
        badge->setTextAlignment(TextAlignment::Center);
        badge->setBackgroundColor(Color::rgba(1, 0.23, 0.19));
        double w = std::max(badgeHeight, badge->sizeThatFits({}).width + 10);
        badge->setFrame({ 0, (rowHeight - badgeHeight) / 2, w, badgeHeight });
        badge->layer().cornerRadius = badgeHeight / 2;
        badge->setClipsToBounds(true);
        width += w + 8;
    }
    auto box = std::make_shared<View>(Rect { 0, 0, width, rowHeight });
    if (badge)
        box->addSubview(badge);
    chevron->setFrame({ width - chevronWidth, 0, chevronWidth, rowHeight });
    box->addSubview(chevron);
    return box;
}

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
    m_table->registerClass<TableViewCell>(cellIdentifier);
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
}

std::string MoreListController::rowsSignature() const
{
    std::string shown;
    for (auto& tab : listedTabs()) {
        const auto& item = tab->tabBarItem();
        shown += item.title + "#" + item.badgeValue.value_or("-") + "#" + std::to_string(reinterpret_cast<uintptr_t>(item.image.get())) + "|";
    }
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
    // The pictures are drawn as templates in the bar's tint, as the platform lists them.
    cell->imageView()->setImage(item.image ? ImagePtr(item.image->withRenderingMode(Image::RenderingMode::AlwaysTemplate)) : nullptr);
    if (auto controller = m_controller.lock())
        cell->imageView()->setTintColor(controller->tabBar()->tintColor());
    cell->accessoryType = TableViewCell::AccessoryType::DisclosureIndicator;
    cell->setAccessoryView(accessory(item));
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
