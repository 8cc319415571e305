/*
 * Shows one child controller above a bar of buttons, and puts tabs that don't fit into a More
 * navigation stack. Two fields hold the selection: m_selected indexes m_tabs or is -1, and
 * m_moreSelected says the More stack is on screen. Both apply when an overflowed tab is open.
 * Changes made from code or by a tap update these fields before showSelected() swaps the views,
 * since shownController() is worked out from them. The bar reads its items from the controllers at
 * layout and rebuilds its buttons when their combined signature changes.
 */
#include "kit/ui/TabBarController.h"

#include "kit/ui/Button.h"
#include "kit/ui/MoreListController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarItemLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {

namespace {

// These limits count the More item. With a limit of 5, five tabs all fit, but six show as four
// tabs and More.
constexpr int compactBarItems = 5;
constexpr int regularBarItems = 8;

// The platform's More glyph: three dots in a row, drawn as a template so
// the bar tints it like a title.
ImagePtr moreGlyph()
{
    // Drawn on the first call and shared from then on.
    static ImagePtr glyph = [] {
        // In points: the image is 25 square, or 50 by 50 pixels, with dot centres at x = 4, 12.5
        // and 21.
        constexpr double scale = 2, side = 25, radius = 3, gap = 8.5;
        auto image = std::make_shared<Image>(static_cast<int>(side * scale), static_cast<int>(side * scale), scale);
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                // The half pixel samples at the pixel's centre, which keeps the dots symmetrical.
                double px = (x + 0.5) / scale, py = (y + 0.5) / scale, cover = 0;
                for (int dot = -1; dot <= 1; ++dot) {
                    double d = std::hypot(px - (side / 2 + dot * gap), py - side / 2);
                    // Softens the edge over one pixel: a centre exactly on the radius gets 0.5,
                    // one half a pixel further out gets 0. The maximum keeps the value from the
                    // nearest dot.
                    cover = std::max(cover, std::clamp((radius - d) * scale + 0.5, 0.0, 1.0));
                }
                auto alpha = static_cast<uint8_t>(std::lround(cover * 255));
                auto* pixel = image->data() + y * image->stride() + x * 4;
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = alpha; // premultiplied white
            }
        return ImagePtr(image->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
    }();
    return glyph;
}

// A bar item as the platform draws it in a compact width: the picture
// centred above the title. In a regular width (the pad) the two sit side
// by side, as a plain button places them.
class TabBarItemButton : public Button {
public:
    void layoutSubviews() override
    {
        if (Screen::main().isPad()) {
            Button::layoutSubviews();
            return;
        }
        constexpr double titleBottom = 3, sideMargin = 2;
        Rect b = bounds();
        const auto& image = imageView();
        const auto& title = titleLabel();
        Size imageSize = image->image() ? image->intrinsicContentSize() : Size {};
        double room = std::max(0.0, b.width() - 2 * sideMargin);
        Size titleSize = title->text().empty() ? Size {} : title->sizeThatFits({ room, 0 });
        titleSize.width = std::min(titleSize.width, room);
        // The title is fixed to the bottom and the image is centred in what remains. In a 49 point
        // button, a 12 point title starts at 34 and a 25 point image at (34 - 25) / 2 = 4.5. The
        // maximum below stops a tall image from starting above the button.
        double titleY = b.maxY() - titleBottom - titleSize.height;
        image->setFrame({ b.midX() - imageSize.width / 2, std::max(b.y(), (b.y() + titleY - imageSize.height) / 2), imageSize.width,
            imageSize.height });
        title->setFrame({ b.midX() - titleSize.width / 2, titleY, titleSize.width, titleSize.height });
    }
};

} // namespace

// Returns copies in bar order, the tabs that fit and then More. The list is empty once the
// controller is gone.
std::vector<TabBarItem> TabBar::items() const
{
    std::vector<TabBarItem> out;
    auto controller = m_controller.lock();
    if (!controller)
        return out;
    const auto& tabs = controller->viewControllers();
    for (int i = 0; i < controller->barTabCount(); ++i)
        out.push_back(tabs[static_cast<size_t>(i)]->tabBarItem());
    if (controller->hasMoreTab())
        out.push_back(controller->moreNavigationController()->tabBarItem());
    return out;
}

int TabBar::selectedIndex() const
{
    auto controller = m_controller.lock();
    if (!controller)
        return -1;
    // More sits right after the tabs, so its position equals barTabCount(). The controller's own
    // index may name an overflowed tab, such as 6, which has no button.
    return controller->isMoreSelected() ? controller->barTabCount() : controller->selectedIndex();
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
    // The selection and the width are part of the signature because button colours and frames
    // depend on them.
    std::string shown = std::to_string(selected) + "|" + std::to_string(b.width());
    for (auto& item : list)
        shown += "|" + tabBarItemSignature(item);
    // Must come before the early return: overflowed tabs aren't in the bar's list, so a change in
    // one of them leaves the signature as it was.
    if (auto controller = m_controller.lock())
        controller->m_moreList->refreshIfChanged();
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
    auto controller = m_controller.lock();
    bool hasMore = controller && controller->hasMoreTab();
    for (size_t i = 0; i < list.size(); ++i) {
        auto& item = list[i];
        bool isSelected = static_cast<int>(i) == selected;
        auto button = std::make_shared<TabBarItemButton>();
        button->setTitle(item.title);
        button->setTitleColor(isSelected ? selectedTint : plain);
        button->titleLabel()->setFont(titleFont.value_or(Font::system(10, FontWeight::Medium)));
        // A selected item without a selected image keeps its normal one.
        button->setImage(tabBarPicture(isSelected && item.selectedImage ? item.selectedImage : item.image));
        button->setSelected(isSelected);
        button->setEnabled(item.enabled);
        button->setTag(item.tag);
        button->imageView()->setTintColor(isSelected ? selectedTint : plain);
        // Uses barHeight, not the bar's full height, so the buttons stay clear of the bottom safe
        // area.
        button->setFrame({ b.x() + width * static_cast<double>(i), b.y(), width, barHeight });
        if (item.badgeValue) {
            auto badge = makeTabBarBadge(*item.badgeValue);
            Size size = badge->frame().size;
            // In the button's coordinates, starting 6 points right of its centre: a button 80 wide
            // puts the badge at x = 46.
            badge->setFrame({ width / 2 + 6, 2, size.width, size.height });
            button->addSubview(badge);
        }
        // The controller owns the bar, the bar its buttons and the buttons their actions, so a
        // strong pointer here would keep them all alive in a cycle.
        std::weak_ptr<TabBarController> weak = m_controller;
        // More can only be the last item, and its tap takes a different route because it has no
        // index in m_tabs.
        bool isMore = hasMore && i + 1 == list.size();
        button->addAction(ControlEvent::TouchUpInside, weakBind(weak, [i, isMore](TabBarController& controller, Control&) {
            if (isMore)
                controller.selectMoreFromTabBar();
            else
                controller.selectFromTabBar(static_cast<int>(i));
        }));
        addSubview(button);
        m_buttons.push_back(button);
    }
}

double TabBar::heightOnScreen() { return barHeight + Screen::main().profile().safeAreaInsets.bottom; }

TabBarController::TabBarController()
    : m_tabBar(std::make_shared<TabBar>())
    , m_moreList(std::make_shared<MoreListController>())
    , m_moreNavigation(NavigationController::withRoot(m_moreList))
{
    auto& item = m_moreNavigation->tabBarItem();
    item.title = "More";
    item.image = moreGlyph();
    item.selectedImage = item.image;
    m_moreNavigation->setDelegate(std::static_pointer_cast<NavigationControllerDelegate>(m_moreList));
}

int TabBarController::maximumBarItems() { return Screen::main().isPad() ? regularBarItems : compactBarItems; }

bool TabBarController::hasMoreTab() const { return static_cast<int>(m_tabs.size()) > maximumBarItems(); }

// More takes one place on the bar. With seven tabs and a limit of 5, indexes 0 to 3 are on the bar
// and 4 to 6 are under More.
int TabBarController::barTabCount() const { return hasMoreTab() ? maximumBarItems() - 1 : static_cast<int>(m_tabs.size()); }

std::shared_ptr<ViewController> TabBarController::shownController() const
{
    // While More is selected this is the navigation controller, even if m_selected names the tab
    // open inside it. selectedViewController() returns that tab instead.
    return m_moreSelected ? m_moreNavigation : selectedViewController();
}

void TabBarController::loadView()
{
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    setView(container);
    // These links are set here and in setViewControllers(), so they are in place whichever runs
    // first.
    m_tabBar->m_controller = sharedAs<TabBarController>();
    m_moreList->m_controller = sharedAs<TabBarController>();
    m_tabBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    container->addSubview(m_tabBar);
    // Index 0 puts the content beneath the bar.
    if (auto shown = shownController())
        container->insertSubview(shown->view(), 0);
    layoutContent();
}

void TabBarController::layoutContent()
{
    if (!isViewLoaded())
        return;
    Rect b = view()->bounds();
    double barHeight = TabBar::heightOnScreen();
    m_tabBar->setFrame({ b.x(), b.maxY() - barHeight, b.width(), barHeight });
    // A hidden bar gives its height back to the content.
    Rect content = m_tabBar->isHidden() ? b : Rect { b.x(), b.y(), b.width(), b.height() - barHeight };
    if (auto shown = shownController(); shown && shown->isViewLoaded())
        shown->view()->setFrame(content);
}

void TabBarController::viewDidLayoutSubviews() { layoutContent(); }

void TabBarController::setTabBarHidden(bool hidden)
{
    m_tabBar->setHidden(hidden);
    layoutContent();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    // Both are worked out from the selection fields and m_tabs, so they have to be read before the
    // resets below.
    auto from = shownController();
    auto previous = selectedViewController();
    // The More list lets go of the tab it shows before the tabs change.
    m_moreSelected = false;
    m_selected = -1;
    m_moreNavigation->setViewControllers({ m_moreList });
    // Tabs that are also in the new list are not removed from their parent, so a controller kept
    // across the change isn't dropped and added again.
    for (auto& c : m_tabs)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end())
            c->removeFromParent();
    m_tabs.clear();
    // Null entries are dropped, because the other methods use the entries of m_tabs without a
    // check. Later indexes close up: A, null, B puts B at 1.
    for (auto& c : controllers)
        if (c) {
            addChild(c);
            m_tabs.push_back(c);
        }
    m_tabBar->m_controller = sharedAs<TabBarController>();
    m_moreList->m_controller = sharedAs<TabBarController>();
    // The More stack is a child just while the tabs overflow.
    if (hasMoreTab())
        addChild(m_moreNavigation);
    else
        m_moreNavigation->removeFromParent();
    // Starts from the first tab, or -1 with none. If the tab selected before is still in the list
    // it stays selected at its new index, so a reorder doesn't switch tabs.
    int index = m_tabs.empty() ? -1 : 0;
    if (auto it = std::find(m_tabs.begin(), m_tabs.end(), previous); previous && it != m_tabs.end())
        index = static_cast<int>(it - m_tabs.begin());
    place(index, from);
}

// Expects index to be -1 or valid, and from to be what was on screen before any selection field
// changed.
void TabBarController::place(int index, std::shared_ptr<ViewController> from)
{
    bool overflowed = index >= 0 && hasMoreTab() && index >= barTabCount();
    m_moreSelected = overflowed;
    m_selected = index;
    // Rebuilds the stack as the list with the tab on top, so going back from the tab leads to the
    // list.
    if (overflowed)
        m_moreNavigation->setViewControllers({ m_moreList, m_tabs[static_cast<size_t>(index)] });
    // Moving between two overflowed tabs leaves the same navigation controller on screen, so no
    // views are swapped at this level.
    if (shownController() != from)
        showSelected(from);
    // Comes after the stack change, which may have left a tab without a parent.
    adoptLooseTabs();
    m_tabBar->setNeedsLayout();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (m_selected >= 0 && m_selected < static_cast<int>(m_tabs.size()))
        return m_tabs[static_cast<size_t>(m_selected)];
    // With More selected and no tab open in it, the navigation controller itself counts as
    // selected.
    return m_moreSelected ? m_moreNavigation : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return;
    // Both fields are compared, so a tab that has moved between the bar and More is placed again
    // even at the same index.
    bool overflowed = hasMoreTab() && index >= barTabCount();
    if (index == m_selected && overflowed == m_moreSelected)
        return;
    place(index, shownController());
}

void TabBarController::setSelectedViewController(const ViewController* controller)
{
    if (controller && controller == m_moreNavigation.get() && hasMoreTab()) {
        if (!m_moreSelected) {
            auto from = shownController();
            m_moreSelected = true;
            m_selected = -1;
            // Needs m_moreSelected set first, or it returns at once. It sets m_selected if a tab
            // is on top of the stack and leaves -1 if the list is.
            moreListShows(*m_moreNavigation->topViewController());
            showSelected(from);
            m_tabBar->setNeedsLayout();
        }
        return;
    }
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](auto& c) { return c.get() == controller; });
    if (it != m_tabs.end())
        setSelectedIndex(static_cast<int>(it - m_tabs.begin()));
}

void TabBarController::selectFromTabBar(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return;
    // A shared pointer of its own keeps the target alive if the delegate or the hook below
    // replaces the tabs.
    auto target = m_tabs[static_cast<size_t>(index)];
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->shouldSelect(*this, *target))
        return;
    // Does nothing when the tab is already selected, but the calls after it still report the tap.
    // Setting the selection from code skips these delegate calls.
    setSelectedIndex(index);
    didSelectItem(target->tabBarItem(), index);
    if (delegate)
        delegate->didSelect(*this, *target);
}

void TabBarController::selectMoreFromTabBar()
{
    if (!hasMoreTab())
        return;
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->shouldSelect(*this, *m_moreNavigation))
        return;
    // A tap while More is already on screen goes back to its list instead of selecting it again.
    if (m_moreSelected)
        m_moreNavigation->popToRoot(true);
    else
        setSelectedViewController(m_moreNavigation.get());
    didSelectItem(m_moreNavigation->tabBarItem(), barTabCount());
    if (delegate)
        delegate->didSelect(*this, *m_moreNavigation);
}

void TabBarController::showFromMoreList(int index)
{
    // Accepts just the overflowed tabs, and those only while More is on screen.
    if (!m_moreSelected || index < barTabCount() || index >= static_cast<int>(m_tabs.size()))
        return;
    // Clears a tab that may still be on the stack, without animation, so that the push is the one
    // movement seen and two tabs don't pile up.
    m_moreNavigation->popToRoot(false);
    m_moreNavigation->push(m_tabs[static_cast<size_t>(index)], true);
}

void TabBarController::moreListShows(const ViewController& top)
{
    if (!m_moreSelected)
        return;
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](auto& c) { return c.get() == &top; });
    // The list isn't one of the tabs, so returning to it sets -1 while More stays selected.
    m_selected = it == m_tabs.end() ? -1 : static_cast<int>(it - m_tabs.begin());
    m_tabBar->setNeedsLayout();
}

void TabBarController::adoptLooseTabs()
{
    // A tab the More list let go of belongs to the tab bar controller again.
    for (auto& c : m_tabs)
        if (!c->parent())
            addChild(c);
}

// Call it after the selection fields are updated: it takes the incoming controller from them and
// the outgoing one from the argument.
void TabBarController::showSelected(std::shared_ptr<ViewController> from)
{
    auto to = shownController();
    // The incoming view loads first; appearance starts before it enters the
    // window, so the will-calls keep their order.
    if (to && isViewLoaded())
        to->loadViewIfNeeded();
    // Off screen, these calls are skipped and the views are swapped without a transition.
    if (isVisible()) {
        if (from)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    if (isViewLoaded() && to) {
        auto v = to->view();
        v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // Placed just below the bar and thus above the outgoing view, which stays in place until
        // removeOld runs.
        view()->insertSubviewBelow(v, m_tabBar.get());
        layoutContent();
    }
    // Checks again when it runs, because the selection may have gone back to the old controller
    // during the transition, and its view must then stay. Holding from by value keeps that
    // controller alive until then.
    auto removeOld = [from](TabBarController& self) {
        if (from && from != self.shownController() && from->isViewLoaded() && from->view()->superview() == self.view())
            from->view()->removeFromSuperview();
    };
    if (isVisible())
        transition(from, to, false, weakBind(*this, removeOld));
    else
        removeOld(*this);
}

// Names the controller on screen alone, so tabs that aren't shown are left out.
std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const
{
    if (auto shown = shownController())
        return { shown };
    return {};
}

StatusBarStyle TabBarController::preferredStatusBarStyle() const
{
    // Asks the open tab directly, even inside More, where the navigation controller is what is
    // shown. With nothing selected the default applies.
    auto selected = selectedViewController();
    return selected ? selected->preferredStatusBarStyle() : StatusBarStyle::Default;
}

unsigned TabBarController::supportedInterfaceOrientations() const
{
    // Follows the same choice as the status bar style, with portrait when nothing is selected.
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

} // namespace kit
