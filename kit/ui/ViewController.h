// ViewController: one screen's controller, owning its root view.
//
// The view is made on first access of view() (loadView, then viewDidLoad,
// once). Appearance calls come in the platform's order: when B replaces A
// (push, pop, present full screen, dismiss, tab switch) A gets
// viewWillDisappear, B viewWillAppear, then after the transition A
// viewDidDisappear and B viewDidAppear, then the completion. Animated
// transitions end after `transitionDuration` on the run loop's clock;
// unanimated ones on the next run-loop turn. Containers forward appearance
// to the children on screen only (a navigation stack's top, the selected
// tab).
//
// Presentation: present() is handled by the outermost ancestor (a child in
// a navigation controller presents from the navigation controller), which
// records presented/presenting. Only the full-screen style makes the
// presenter disappear; the default (automatic, a sheet) leaves it on screen.
// Presenting on a controller that already presents logs a message and does
// nothing (its completion is not called), as the platform does.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class NavigationController;
class TabBarController;

enum class ModalPresentationStyle { Automatic, FullScreen, PageSheet, FormSheet, CurrentContext, OverFullScreen, OverCurrentContext, Popover, Custom };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class StatusBarStyle { Default, LightContent, DarkContent };

namespace InterfaceOrientationMask {
enum : unsigned { Portrait = 1 << 1, PortraitUpsideDown = 1 << 2, LandscapeLeft = 1 << 4, LandscapeRight = 1 << 3,
    Landscape = (1 << 3) | (1 << 4), All = 30, AllButUpsideDown = 26 };
}

// Where a popover (a share sheet or action sheet on the pad) points.
struct PopoverAnchor {
    std::weak_ptr<View> sourceView;
    Rect sourceRect;
    std::shared_ptr<class BarButtonItem> barButtonItem;
};

class ViewController : public Responder {
public:
    using Completion = OnceCallback<void()>;
    static constexpr double transitionDuration = 0.35;

    ViewController();
    ~ViewController() override;

    // The root view, loaded on first access.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View>);
    void loadViewIfNeeded() { view(); }
    // Makes the view; a builder set with setViewBuilder wins, else a plain
    // view the size of the screen.
    virtual void loadView();
    void setViewBuilder(std::function<std::shared_ptr<View>(ViewController&)> builder) { m_viewBuilder = std::move(builder); }

    // Life cycle hooks.
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };
    AppearState appearState() const { return m_appearState; }
    // On screen or coming on screen.
    bool isVisible() const { return m_appearState == AppearState::Appeared || m_appearState == AppearState::Appearing; }
    // Manual appearance forwarding (containers, the window, presentation).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Children.
    const std::vector<std::shared_ptr<ViewController>>& children() const { return m_children; }
    std::shared_ptr<ViewController> parent() const { return m_parent.lock(); }
    void addChild(std::shared_ptr<ViewController>);
    void removeFromParent();
    virtual void willMove(ViewController* /*toParent*/) { }
    virtual void didMove(ViewController* /*toParent*/) { }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Presentation. Both completions must run (a caller's next step waits on
    // them); only a refused presentation, which is logged, drops its own.
    void present(std::shared_ptr<ViewController>, bool animated, Completion completion = nullptr);
    void dismiss(bool animated, Completion completion = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::Automatic;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    PopoverAnchor popoverPresentation;
    Size preferredContentSize;

    // Bars and appearance.
    std::string title() const { return m_title; }
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    TabBarItem& tabBarItem() { return m_tabBarItem; }
    bool hidesBottomBarWhenPushed = false;
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }
    virtual bool shouldAutorotate() const { return true; }
    void setNeedsStatusBarAppearanceUpdate() { }

    // Responder chain: the view's superview, else the parent, else the presenter.
    Responder* nextResponder() const override;

    // Appearance forwarding targets; containers return the children on screen.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const { return m_children; }
    std::shared_ptr<ViewController> sharedController() { return sharedAs<ViewController>(); }

protected:
    // Runs the will/did pair for a controller swap and then the completion,
    // which must run (a container finishes its swap in it).
    static void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated, Completion completion);
    // The ancestor that handles presentation for this controller.
    std::shared_ptr<ViewController> presentationHost();

private:
    friend class View;
    std::shared_ptr<View> m_view;
    std::function<std::shared_ptr<View>(ViewController&)> m_viewBuilder;
    AppearState m_appearState = AppearState::Disappeared;
    bool m_lastAnimated = false;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::weak_ptr<ViewController> m_parent;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    std::string m_title;
    NavigationItem m_navigationItem;
    TabBarItem m_tabBarItem;
};

} // namespace kit
