// NavigationController: a stack of controllers with a bar on top.
//
// Only the top controller's view is in the navigation controller's view;
// push and pop run the appearance calls (outgoing will-disappear, incoming
// will-appear, then the did-calls after the transition) when the
// navigation controller is on screen, and just change the stack otherwise.
// A popped controller leaves the children at once. The bar is hidden when
// this controller says so or when the global appearance hides bars.
#pragma once

#include "kit/ui/NavigationBar.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual void didShow(NavigationController&, ViewController&, bool /*animated*/) { }
};

class NavigationController : public ViewController {
public:
    NavigationController();
    static std::shared_ptr<NavigationController> withRoot(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>>, bool animated = false);
    void push(std::shared_ptr<ViewController>, bool animated);
    // Returns the popped controller (nullptr at the root).
    std::shared_ptr<ViewController> pop(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRoot(bool animated);
    std::vector<std::shared_ptr<ViewController>> popTo(const ViewController*, bool animated);
    std::shared_ptr<ViewController> topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;
    // The first controller in the stack of type T.
    template <typename T>
    std::shared_ptr<T> find() const
    {
        for (auto& c : m_stack)
            if (auto t = std::dynamic_pointer_cast<T>(c))
                return t;
        return nullptr;
    }

    bool isNavigationBarHidden() const { return m_barHidden || NavigationBarAppearance::global().hidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<NavigationBar>& navigationBar() const { return m_bar; }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    StatusBarStyle preferredStatusBarStyle() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    void show(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated, bool toBelow);
    void layoutContent();
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    bool m_barHidden = false;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
};

} // namespace kit
