/*
 * Loads a controller's view on first use, carries it through its appearance states, keeps the tree
 * of parents and children, and presents and dismisses modal controllers. Presenting and dismissing
 * both work on the topmost ancestor, so a nested child and its containers share one presentation
 * slot. Both change the links between controllers at once, then hand over to transition(), which
 * begins the appearance changes immediately and ends them later from the main queue. Children and
 * presented controllers are owned downwards, while parent and presenter are weak links that are
 * locked before use. The entry points that change state belong on the main thread.
 */
#include "kit/ui/ViewController.h"

#include "kit/base/Log.h"
#include "kit/image/Image.h"

#include "kit/base/Checks.h"
#include "kit/base/Queue.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <optional>

namespace kit {

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_view) {
        // Until setView() has run, m_view is null, so calling view() from inside loadView() or the
        // builder would load again without end.
        loadView();
        // A builder may return null; an empty view the size of the screen then takes its place, so
        // callers get a view either way.
        if (!m_view)
            setView(std::make_shared<View>(Screen::main().bounds()));
        // Runs with m_view already set, so the hook can call view() without loading twice.
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    KIT_ASSERT_MAIN_THREAD();
    // The old view must stop naming this controller as its own before the new one takes over. It
    // is not taken out of its superview here.
    if (m_view)
        m_view->setViewController({});
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(sharedAs<ViewController>());
}

void ViewController::loadView()
{
    if (m_viewBuilder) {
        setView(m_viewBuilder(*this));
        return;
    }
    auto plain = std::make_shared<View>(Screen::main().bounds());
    plain->setBackgroundColor(Color::white());
    setView(plain);
}

// Repeating the current direction does nothing, for the children too, but the opposite direction
// may cut in before the end. If a disappearance begins while Appearing, the first
// endAppearanceTransition() goes from Disappearing to Disappeared, and the second, left from the
// appearance, finds nothing to finish.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    KIT_ASSERT_MAIN_THREAD();
    if (appearing) {
        if (m_appearState == AppearState::Appeared || m_appearState == AppearState::Appearing)
            return;
        // Forces loading, so that viewDidLoad() comes before viewWillAppear().
        view();
        m_appearState = AppearState::Appearing;
        m_lastAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearState == AppearState::Disappeared || m_appearState == AppearState::Disappearing)
            return;
        m_appearState = AppearState::Disappearing;
        m_lastAnimated = animated;
        viewWillDisappear(animated);
    }
    for (auto& child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_appearState == AppearState::Appearing) {
        m_appearState = AppearState::Appeared;
        viewDidAppear(m_lastAnimated);
    } else if (m_appearState == AppearState::Disappearing) {
        m_appearState = AppearState::Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else
        return;
    for (auto& child : appearanceChildren())
        child->endAppearanceTransition();
}

// Either controller may be null, and the completion is still scheduled; present() and dismiss()
// rely on this when nothing is on screen. The closure holds both controllers, so they live until
// their end callbacks have run.
void ViewController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated, Completion completion)
{
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);
    completion.requireRun("ViewController::transition");
    auto finish = [from, to, completion = std::move(completion)]() mutable {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
        if (completion)
            completion();
    };
    // Without animation the end still goes through the main queue, so callers get their completion
    // the same way in both cases.
    if (animated)
        mainQueue().asyncAfter(transitionDuration, std::move(finish));
    else
        mainQueue().async(std::move(finish));
}

void ViewController::addChild(std::shared_ptr<ViewController> child)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!child || child.get() == this)
        return;
    if (child->parent().get() == this)
        return;
    // Leaves the former parent first, so a child is in one list at a time. willMove() then runs
    // before this controller is set as the parent.
    child->removeFromParent();
    child->willMove(this);
    m_children.push_back(child);
    child->m_parent = sharedAs<ViewController>();
}

void ViewController::removeFromParent()
{
    KIT_ASSERT_MAIN_THREAD();
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference, and members are still used after the erase.
    auto keep = sharedAs<ViewController>();
    auto& list = parent->m_children;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    m_parent.reset();
    didMove(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller asks for the one around it, not itself; the
    // nearest wins.
    for (auto p = m_parent.lock(); p; p = p->m_parent.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto p = m_parent.lock(); p; p = p->m_parent.lock())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p))
            return tabs;
    return nullptr;
}

void ViewController::setTitle(std::string title)
{
    m_title = title;
    m_navigationItem.title = title;
}

std::shared_ptr<ViewController> ViewController::presentationHost()
{
    auto host = sharedAs<ViewController>();
    while (auto p = host->parent())
        host = p;
    return host;
}

// present() records the link on the topmost ancestor, so a nested child finds it by climbing.
std::shared_ptr<ViewController> ViewController::presentedViewController() const
{
    for (const ViewController* c = this; c; c = c->m_parent.lock().get())
        if (c->m_presented)
            return c->m_presented;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    for (const ViewController* c = this; c; c = c->m_parent.lock().get())
        if (auto presenting = c->m_presenting.lock())
            return presenting;
    return nullptr;
}

namespace {
// Only these styles send the presenter through disappearance and, on dismissal, appearance; under
// the others it keeps its state.
bool coversPresenter(ModalPresentationStyle style)
{
    return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::CurrentContext;
}
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated, Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!controller)
        return;
    auto host = presentationHost();
    if (host->m_presented) {
        KIT_LOG_ERROR() << "kit: cannot present a controller on one that is already presenting; ignored";
        return;
    }
    if (controller->m_presenting.lock() || controller->parent()) {
        KIT_LOG_ERROR() << "kit: cannot present a controller that is already presented or a child; ignored";
        return;
    }
    completion.requireRun("ViewController::present");
    // Linked before the view loads, so viewDidLoad() can already see the presenting controller.
    host->m_presented = controller;
    controller->m_presenting = host;
    auto view = controller->view();
    if (Window* window = host->isViewLoaded() ? host->m_view->window() : nullptr) {
        view->setFrame(window->bounds());
        view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        window->addSubview(view);
        if (animated) {
            // Fades in, or slides up from below the window.
            bool fade = controller->modalTransitionStyle == ModalTransitionStyle::CrossDissolve;
            Transition arrival;
            arrival.type = fade ? Transition::Type::Fade : Transition::Type::MoveIn;
            arrival.subtype = fade ? Transition::Subtype::None : Transition::Subtype::FromBottom;
            arrival.duration = transitionDuration;
            arrival.snapshot = std::make_shared<Image>(1, 1); // nothing was there before
            view->layer().addTransition(std::move(arrival));
        }
    }
    // With the host off screen both sides stay null: no appearance callbacks run, but the links
    // stand and the completion is still called.
    bool onScreen = host->isVisible();
    controller->m_beingPresented = true;
    auto from = onScreen && coversPresenter(controller->modalPresentationStyle) ? host : nullptr;
    auto to = onScreen ? controller : nullptr;
    transition(from, to, animated, [controller, completion = std::move(completion)]() mutable {
        controller->m_beingPresented = false;
        if (completion)
            completion();
    });
}

void ViewController::dismiss(bool animated, Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("ViewController::dismiss");
    auto host = presentationHost();
    std::shared_ptr<ViewController> presenter, target;
    // What this host presents goes first; failing that, the host itself. If A presents B and B
    // presents C, then A's dismiss removes B and C, while B's and C's both remove C.
    if (host->m_presented) {
        presenter = host;
        target = host->m_presented;
    } else if (auto presenting = host->m_presenting.lock()) {
        presenter = presenting;
        target = host;
    } else {
        // Nothing to dismiss; the completion still runs once.
        if (completion)
            mainQueue().async(std::move(completion));
        return;
    }
    // Anything the target presents goes first, at once.
    std::vector<std::shared_ptr<ViewController>> above;
    for (auto c = target->m_presented; c; c = c->m_presented)
        above.push_back(c);
    // Topmost first: with C and D above the target B, D goes before C. Each runs its whole
    // disappearance here, without animation.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        auto c = *it;
        c->beginAppearanceTransition(false, false);
        c->endAppearanceTransition();
        if (c->m_view)
            c->m_view->removeFromSuperview();
        if (auto p = c->m_presenting.lock())
            p->m_presented.reset();
        c->m_presenting.reset();
    }
    presenter->m_presented.reset();
    target->m_presenting.reset();
    target->m_beingDismissed = true;
    // Read before transition(), which changes the appearance state.
    bool visible = target->isVisible();
    auto from = visible ? target : nullptr;
    auto to = visible && coversPresenter(target->modalPresentationStyle) ? presenter : nullptr;
    // The leaving screen fades out or slides down; its own values come back
    // once it is off the window.
    std::optional<std::pair<Point, double>> restore;
    if (animated && target->m_view && target->m_view->window()) {
        auto v = target->m_view;
        // Saved first, because animating changes the model values at once. Sliding adds the view's
        // height to its centre: 800 high and centred at 400, it ends at 1200.
        restore = std::make_pair(v->center(), v->alpha());
        bool fade = target->modalTransitionStyle == ModalTransitionStyle::CrossDissolve;
        View::animate(transitionDuration, [&] {
            if (fade)
                v->setAlpha(0);
            else
                v->setCenter({ v->center().x, v->center().y + v->bounds().height() });
        });
    }
    transition(from, to, animated, [target, restore, completion = std::move(completion)]() mutable {
        target->m_beingDismissed = false;
        // If the controller was presented again in the meantime, its presenter is set and the view
        // must stay in the window.
        if (target->m_view && !target->m_presenting.lock()) {
            target->m_view->removeFromSuperview();
            if (restore) {
                target->m_view->setCenter(restore->first);
                target->m_view->setAlpha(restore->second);
            }
        }
        if (completion)
            completion();
    });
}

Responder* ViewController::nextResponder() const
{
    // The superview comes first, so a contained controller passes through its container's views
    // before reaching the parent. A view outside any tree falls through to the parent, then the
    // presenter.
    if (m_view)
        if (auto superview = m_view->superview())
            return superview.get();
    if (auto parent = m_parent.lock())
        return parent.get();
    if (auto presenting = m_presenting.lock())
        return presenting.get();
    return nullptr;
}

} // namespace kit
