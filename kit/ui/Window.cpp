/*
 * Puts the root controller's view beneath the window's other subviews and drives its appearance
 * calls. While the window is not yet visible, setting a root only installs its view;
 * makeKeyAndVisible() later brings it on screen. After that, a swap takes the old root off at once
 * and ends the new one's appearance on the main queue.
 */
#include "kit/ui/Window.h"

#include "kit/base/Queue.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"

namespace kit {

Window::Window()
    : Window(Screen::main().bounds())
{
}

Window::Window(const Rect& frame)
    : View(frame)
{
}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_root)
        return;
    auto old = m_root;
    // Set before the appearance calls, so a hook that asks for rootViewController() already gets
    // the new one.
    m_root = controller;
    if (old) {
        if (m_visible && old->isVisible()) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
    }
    if (!controller)
        return;
    auto view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    insertSubview(view, 0);
    if (m_visible) {
        controller->beginAppearanceTransition(true, false);
        // The captured pointer keeps the controller alive until this runs.
        mainQueue().async([controller] { controller->endAppearanceTransition(); });
    }
}

// lock() gives null unless a shared_ptr already owns the window.
void Window::makeKey() { Application::shared().setKeyWindow(std::static_pointer_cast<Window>(weak_from_this().lock())); }

void Window::makeKeyAndVisible()
{
    makeKey();
    if (m_visible)
        return;
    m_visible = true;
    setHidden(false);
    if (auto root = m_root) {
        root->beginAppearanceTransition(true, false);
        mainQueue().async([root] { root->endAppearanceTransition(); });
    }
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

EdgeInsets Window::windowSafeAreaInsets() const { return Screen::main().profile().safeAreaInsets; }

void Window::layoutSubviews()
{
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setFrame(bounds());
}

Responder* Window::nextResponder() const { return &Application::shared(); }

} // namespace kit
