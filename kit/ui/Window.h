// Window: the root of a view tree, holding the root view controller's view
// with overlay subviews (floating player, banners) and presented
// controllers' views above it.
//
// makeKeyAndVisible() registers the window with the Application as the key
// window and brings the root controller on screen (will-appear at once,
// did-appear on the next run-loop turn). Safe-area insets come from the
// screen's device profile. The window owns the touch dispatcher that input
// goes through.
//
// The app tells the window how far its bottom overlays (a banner, a mini
// player, a corner player) reach over a view (setBottomOverlayCover); every
// vertical list in the window adds that much to its bottom inset, so its
// last row scrolls clear of them.
#pragma once

#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/View.h"

#include <functional>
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

    // How far the overlays drawn over the window's screens reach over the
    // view's bottom edge (0 without a measure, or when none covers it).
    using OverlayCover = std::function<double(const View&)>;
    void setBottomOverlayCover(OverlayCover cover) { m_overlayCover = std::move(cover); }
    double bottomOverlayCover(const View& view) const { return m_overlayCover ? m_overlayCover(view) : 0; }

    void layoutSubviews() override;
    Responder* nextResponder() const override;

private:
    std::shared_ptr<ViewController> m_root;
    bool m_visible = false;
    TouchDispatcher m_dispatcher { *this };
    OverlayCover m_overlayCover;
};

} // namespace kit
