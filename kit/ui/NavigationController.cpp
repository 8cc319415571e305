/*
 * Keeps a stack of controllers and puts the top one's view under the bar. Pushes, pops and
 * setViewControllers() first change m_stack and the children, then hand the old and new top to the
 * private show(), which runs the appearance calls, the slide and the delegate calls.
 * layoutContent() fits the bar and the views to the stack as it stands, so the stack must be right
 * before it runs.
 */
#include "kit/ui/NavigationController.h"

#include "kit/ui/Screen.h"

#include <algorithm>

namespace kit {

NavigationController::NavigationController()
    : m_bar(std::make_shared<NavigationBar>())
{
}

std::shared_ptr<NavigationController> NavigationController::withRoot(std::shared_ptr<ViewController> root)
{
    auto nav = std::make_shared<NavigationController>();
    if (root)
        nav->setViewControllers({ std::move(root) }, false);
    return nav;
}

void NavigationController::loadView()
{
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    // The view must be set before layoutContent(), which returns at once while no view is loaded.
    setView(container);
    m_bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    container->addSubview(m_bar);
    if (auto top = topViewController())
        container->insertSubview(top->view(), 0);
    layoutContent();
}

Rect NavigationController::contentFrame() const
{
    auto v = const_cast<NavigationController*>(this)->view();
    Rect b = v->bounds();
    if (isNavigationBarHidden())
        return b;
    double top = v->safeAreaInsets().top;
    // Outside a window a zero safe area is replaced by the screen profile's status bar height.
    // With 20 points the bar ends at 64, and a 480 high view leaves 416 for the content.
    if (top == 0 && !v->window())
        top = Screen::main().profile().statusBarHeight();
    double barBottom = top + NavigationBar::height;
    return { b.x(), b.y() + barBottom, b.width(), b.height() - barBottom };
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    Rect b = view()->bounds();
    Rect content = contentFrame();
    // The bar reaches from the view's top edge down to the content, status bar area included; when
    // it is hidden that height is zero.
    m_bar->setFrame({ b.x(), b.y(), b.width(), content.y() - b.y() });
    m_bar->setHidden(isNavigationBarHidden());
    if (auto top = topViewController()) {
        std::string backTitle;
        std::function<void()> onBack;
        // At the root onBack stays empty, and the bar then hides its back button. The handler is
        // bound weakly because it is stored in the bar, which this controller owns.
        if (m_stack.size() > 1) {
            backTitle = m_stack[m_stack.size() - 2]->navigationItem().title;
            onBack = weakBind(*this, [](NavigationController& self) { self.pop(true); });
        }
        m_bar->show(top->navigationItem(), backTitle, std::move(onBack));
    }
    for (auto& c : m_stack)
        if (c->isViewLoaded() && c->view()->superview() == view())
            c->view()->setFrame(content);
}

void NavigationController::viewDidLayoutSubviews() { layoutContent(); }

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (auto presented = presentedViewController())
        return presented;
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const
{
    if (auto top = topViewController())
        return { top };
    return {};
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const
{
    auto top = topViewController();
    return top ? top->preferredStatusBarStyle() : StatusBarStyle::Default;
}

unsigned NavigationController::supportedInterfaceOrientations() const
{
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

// The global appearance can still hide the bar after hidden is set to false. The animated argument
// is ignored.
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    layoutContent();
}

// Swaps from for to after the caller has changed m_stack; either is null when the stack was or
// becomes empty. toBelow means going back: the slide comes from the left and the new view goes
// under the leaving one. Off screen the completion runs at once, so willShow and didShow both
// happen before this returns.
void NavigationController::show(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated, bool toBelow)
{
    // The incoming view loads first; appearance starts before it enters the
    // window, so the will-calls keep their order.
    if (to && isViewLoaded())
        to->loadViewIfNeeded();
    if (isVisible()) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (to && isViewLoaded()) {
        // The slide starts from a picture of the screen as it is, so it is
        // taken before the new view goes in.
        Transition slide;
        slide.type = Transition::Type::Push;
        slide.subtype = toBelow ? Transition::Subtype::FromLeft : Transition::Subtype::FromRight;
        slide.duration = animated && isVisible() ? transitionDuration : 0;
        view()->layer().addTransition(std::move(slide));
        auto v = to->view();
        v->setFrame(contentFrame());
        v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        if (toBelow && from && from->isViewLoaded()) {
            view()->insertSubviewBelow(v, from->view().get());
            // Going back, the leaving screen is in the picture; what is live is the one below.
            if (animated)
                from->view()->setHidden(true);
        } else {
            view()->insertSubviewBelow(v, m_bar.get());
        }
    }
    layoutContent();
    auto delegate = m_delegate.lock();
    if (delegate && to)
        delegate->willShow(*this, *to, animated);
    // The leaving view shows again even when this controller is gone; the rest needs it.
    auto settle = weakBind(*this, [from, to, animated, delegate](NavigationController& self) {
        // Only while it is still ours: a controller that moved to another
        // container during the transition keeps its view there.
        if (from && from->isViewLoaded() && self.isViewLoaded() && from->view()->superview() == self.view()
            && self.topViewController() != from)
            from->view()->removeFromSuperview();
        if (delegate && to)
            delegate->didShow(self, *to, animated);
    });
    auto done = [from, settle]() mutable {
        if (from && from->isViewLoaded())
            from->view()->setHidden(false);
        settle();
    };
    if (isVisible())
        transition(from, to, animated, done);
    else
        done();
}

void NavigationController::push(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    auto from = topViewController();
    addChild(controller);
    m_stack.push_back(controller);
    show(from, controller, animated, false);
    controller->didMove(this);
}

std::shared_ptr<ViewController> NavigationController::pop(bool animated)
{
    if (m_stack.size() <= 1)
        return nullptr;
    auto from = m_stack.back();
    // Taken off first, so that topViewController() below gives the controller to return to.
    m_stack.pop_back();
    from->removeFromParent();
    show(from, topViewController(), animated, true);
    return from;
}

// With A, B, C, D in the stack, going to B returns C and D in that order. C's view is removed at
// once, while D's leaves with the transition. An unknown target, or one already on top, changes
// nothing.
std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(const ViewController* target, bool animated)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](auto& c) { return c.get() == target; });
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    // The copy keeps the controllers alive through the erase and serves as the result.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    for (auto& c : popped) {
        c->removeFromParent();
        if (c != from && c->isViewLoaded())
            c->view()->removeFromSuperview();
    }
    show(from, topViewController(), animated, true);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRoot(bool animated)
{
    // front() on an empty vector is undefined, hence the check.
    if (m_stack.empty())
        return {};
    return popTo(m_stack.front().get(), animated);
}

// Controllers in both the old and the new list stay children. Going from A, B, C to A, D drops B
// and C: B's view goes at once, C's is left for show() to take out.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    auto from = topViewController();
    auto old = m_stack;
    m_stack.clear();
    for (auto& c : old)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            c->removeFromParent();
            if (c != from && c->isViewLoaded())
                c->view()->removeFromSuperview();
        }
    for (auto& c : controllers) {
        if (!c)
            continue;
        addChild(c);
        m_stack.push_back(c);
    }
    auto to = topViewController();
    // The same top needs no transition, but the controller below it may have changed, and with it
    // the back title, so the bar is filled again.
    if (to == from) {
        layoutContent();
        return;
    }
    show(from, to, animated, false);
}

} // namespace kit
