// Window: the root of a view tree, holding the root view controller's view
// with overlay subviews (floating player, banners) and presented
// controllers' views above it.
//
// makeKeyAndVisible() registers the window with the Application as the key
// window and brings the root controller on screen (will-appear at once,
// did-appear on the next run-loop turn). Safe-area insets come from the
// screen's device profile. The window owns the touch dispatcher that input
// goes through.
#pragma once

#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

class ViewController;

class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return m_root; }
    void setRootViewController(std::shared_ptr<ViewController>);
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible; }
    double windowLevel = 0;

    // The device's safe area (status bar or notch and home indicator).
    EdgeInsets windowSafeAreaInsets() const;
    TouchDispatcher& touches() { return m_dispatcher; }

    void layoutSubviews() override;
    Responder* nextResponder() const override;

private:
    std::shared_ptr<ViewController> m_root;
    bool m_visible = false;
    TouchDispatcher m_dispatcher { *this };
};

} // namespace kit
