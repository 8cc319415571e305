#include "kit/ui/TabBarController.h"

#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cstdint>

namespace kit {

std::vector<TabBarItem> TabBar::items() const
{
    std::vector<TabBarItem> out;
    if (auto controller = m_controller.lock())
        for (auto& c : controller->viewControllers())
            out.push_back(c->tabBarItem());
    return out;
}

int TabBar::selectedIndex() const
{
    auto controller = m_controller.lock();
    return controller ? controller->selectedIndex() : -1;
}

void TabBar::layoutSubviews()
{
    // Items live on the controllers, so the bar checks them on every pass
    // and rebuilds its buttons only when something shown changed.
    setNeedsLayout();
    setBackgroundColor(barTintColor.value_or(Color::rgba(0.97, 0.97, 0.97)));
    auto list = items();
    int selected = selectedIndex();
    Rect b = bounds();
    std::string shown = std::to_string(selected) + "|" + std::to_string(b.width());
    for (auto& item : list)
        shown += "|" + item.title + "#" + item.badgeValue.value_or("-") + "#" + std::to_string(item.enabled)
            + std::to_string(reinterpret_cast<uintptr_t>(item.image.get())) + std::to_string(reinterpret_cast<uintptr_t>(item.selectedImage.get()));
    if (shown == m_shown)
        return;
    m_shown = shown;
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    if (list.empty())
        return;
    double width = b.width() / static_cast<double>(list.size());
    Color selectedTint = tintColor();
    Color plain = unselectedItemTintColor.value_or(Color::gray());
    for (size_t i = 0; i < list.size(); ++i) {
        auto& item = list[i];
        bool isSelected = static_cast<int>(i) == selected;
        auto button = Button::make();
        button->setTitle(item.title);
        button->setTitleColor(isSelected ? selectedTint : plain);
        button->titleLabel()->setFont(titleFont.value_or(Font::system(10, FontWeight::Medium)));
        button->setImage(isSelected && item.selectedImage ? item.selectedImage : item.image);
        button->setSelected(isSelected);
        button->setEnabled(item.enabled);
        button->setTag(item.tag);
        button->setFrame({ b.x() + width * static_cast<double>(i), b.y(), width, barHeight });
        if (item.badgeValue) {
            auto badge = std::make_shared<Label>();
            badge->setText(*item.badgeValue);
            badge->setFont(Font::system(13));
            badge->setTextColor(Color::white());
            badge->setTextAlignment(TextAlignment::Center);
            badge->setBackgroundColor(Color::rgba(1, 0.23, 0.19));
            Size fit = badge->sizeThatFits({});
            double w = std::max(18.0, fit.width + 10);
            badge->setFrame({ width / 2 + 6, 2, w, 18 });
            badge->layer().cornerRadius = 9;
            badge->setClipsToBounds(true);
            button->addSubview(badge);
        }
        std::weak_ptr<TabBarController> weak = m_controller;
        button->addAction(ControlEvent::TouchUpInside, [weak, i](Control&) {
            if (auto controller = weak.lock())
                controller->selectFromTabBar(static_cast<int>(i));
        });
        addSubview(button);
        m_buttons.push_back(button);
    }
}

double TabBar::heightOnScreen() { return barHeight + Screen::main().profile().safeAreaInsets.bottom; }

TabBarController::TabBarController()
    : m_tabBar(std::make_shared<TabBar>())
{
}

void TabBarController::loadView()
{
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    setView(container);
    m_tabBar->m_controller = sharedAs<TabBarController>();
    m_tabBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    container->addSubview(m_tabBar);
    if (auto selected = selectedViewController())
        container->insertSubview(selected->view(), 0);
    layoutContent();
}

void TabBarController::layoutContent()
{
    if (!isViewLoaded())
        return;
    Rect b = view()->bounds();
    double barHeight = TabBar::heightOnScreen();
    m_tabBar->setFrame({ b.x(), b.maxY() - barHeight, b.width(), barHeight });
    Rect content = m_tabBar->isHidden() ? b : Rect { b.x(), b.y(), b.width(), b.height() - barHeight };
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->setFrame(content);
}

void TabBarController::viewDidLayoutSubviews() { layoutContent(); }

void TabBarController::setTabBarHidden(bool hidden)
{
    m_tabBar->setHidden(hidden);
    layoutContent();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    auto from = selectedViewController();
    for (auto& c : m_tabs)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end())
            c->removeFromParent();
    m_tabs.clear();
    for (auto& c : controllers)
        if (c) {
            addChild(c);
            m_tabs.push_back(c);
        }
    m_tabBar->m_controller = sharedAs<TabBarController>();
    m_selected = m_tabs.empty() ? -1 : 0;
    if (from && std::find(m_tabs.begin(), m_tabs.end(), from) != m_tabs.end())
        m_selected = static_cast<int>(std::find(m_tabs.begin(), m_tabs.end(), from) - m_tabs.begin());
    if (selectedViewController() != from)
        showSelected(from);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_tabs.size()))
        return nullptr;
    return m_tabs[static_cast<size_t>(m_selected)];
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()) || index == m_selected)
        return;
    auto from = selectedViewController();
    m_selected = index;
    showSelected(from);
    m_tabBar->setNeedsLayout();
}

void TabBarController::setSelectedViewController(const ViewController* controller)
{
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](auto& c) { return c.get() == controller; });
    if (it != m_tabs.end())
        setSelectedIndex(static_cast<int>(it - m_tabs.begin()));
}

void TabBarController::selectFromTabBar(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return;
    auto target = m_tabs[static_cast<size_t>(index)];
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->shouldSelect(*this, *target))
        return;
    setSelectedIndex(index);
    didSelectItem(target->tabBarItem(), index);
    if (delegate)
        delegate->didSelect(*this, *target);
}

void TabBarController::showSelected(std::shared_ptr<ViewController> from)
{
    auto to = selectedViewController();
    // The incoming view loads first; appearance starts before it enters the
    // window, so the will-calls keep their order.
    if (to && isViewLoaded())
        to->loadViewIfNeeded();
    if (isVisible()) {
        if (from)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    if (isViewLoaded() && to) {
        auto v = to->view();
        v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->insertSubviewBelow(v, m_tabBar.get());
        layoutContent();
    }
    auto removeOld = [from, this] {
        if (from && from != selectedViewController() && from->isViewLoaded())
            from->view()->removeFromSuperview();
    };
    if (isVisible()) {
        std::weak_ptr<TabBarController> weak = sharedAs<TabBarController>();
        transition(from, to, false, [weak, removeOld] {
            if (weak.lock())
                removeOld();
        });
    } else
        removeOld();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const
{
    if (auto selected = selectedViewController())
        return { selected };
    return {};
}

StatusBarStyle TabBarController::preferredStatusBarStyle() const
{
    auto selected = selectedViewController();
    return selected ? selected->preferredStatusBarStyle() : StatusBarStyle::Default;
}

unsigned TabBarController::supportedInterfaceOrientations() const
{
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

} // namespace kit
