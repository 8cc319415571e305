// View: a rectangle in the view tree.
//
// A view is owned by its superview (shared_ptr down, a cleared back
// pointer up, so constructors may already add subviews) and made
// with std::make_shared. It keeps its geometry as the platform does (bounds
// in its own coordinates, center and transform in the superview's), a Layer
// for layer-only properties, autoresizing masks with a layout pass, and the
// gesture recognisers attached to it. Everything here is model state; the
// renderer in kit/draw paints it and the touch dispatcher routes input
// through hitTest(). Views are used on the main thread only.
//
// Animations change the model values at once and move what is drawn
// (presentation()) from the old values to the new ones on the main run
// loop's clock (see Animation.h), so a ManualClock steps through them; the
// completion runs once, when the animation ends or is replaced.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };

// Bit values match the platform's, so "mask 18" means flexible width and height.
namespace Autoresizing {
enum : unsigned {
    None = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};
}

namespace AnimationOptions {
enum : unsigned {
    None = 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,
    Autoreverse = 1 << 4,
    CurveEaseInOut = 0,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
    TransitionCrossDissolve = 5 << 20,
};
}

class View : public Responder {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // Geometry. frame is derived from center, bounds size, anchor point and
    // transform. Setting it keeps the transform: under a scale and a move the
    // bounds and centre become those whose transformed box is the frame (as
    // the platform does); under a rotation it sets the untransformed frame.
    Rect frame() const;
    virtual void setFrame(const Rect&);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(const Rect&);
    Point center() const { return m_center; }
    void setCenter(Point);
    AffineTransform transform() const { return m_transform; }
    void setTransform(const AffineTransform&);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden) { m_hidden = hidden; }
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    // The tint inherited down the tree when not set.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { m_tintColor = color; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool clipsToBounds() const { return m_layer->masksToBounds; }
    void setClipsToBounds(bool clips) { m_layer->masksToBounds = clips; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    // A name for debugging and test lookups ("accessibility identifier").
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string id) { m_identifier = std::move(id); }

    // Inside an animation block, changes made through layer() (corner
    // radius, opacity) animate too.
    Layer& layer();
    const Layer& layer() const { return *m_layer; }
    std::shared_ptr<Layer> layerPointer() const { return m_layer; }

    // The tree.
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adding a view that has a superview moves it.
    void addSubview(std::shared_ptr<View>);
    void insertSubview(std::shared_ptr<View>, size_t index);
    void insertSubviewBelow(std::shared_ptr<View>, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View>, const View* sibling);
    void bringSubviewToFront(const View*);
    void sendSubviewToBack(const View*);
    void removeFromSuperview();
    // A view that stays in front (a full-screen ad) keeps above its siblings
    // that do not: adding one of those, or bringing it to the front, puts it
    // just below the first sibling that stays in front.
    bool staysInFront() const { return m_staysInFront; }
    void setStaysInFront(bool stays) { m_staysInFront = stays; }
    bool isDescendant(const View* ancestor) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    // nullptr while the view is being constructed.
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(weak_from_this().lock()); }
    // The window this view is in, if any.
    Window* window() const;
    // The controller whose root view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return m_viewController.lock(); }

    // Subclass hooks on tree changes.
    virtual void willMoveToSuperview(View*) { }
    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View*) { }
    virtual void willRemoveSubview(View*) { }

    // Layout.
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { m_autoresizesSubviews = value; }
    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    // Lays out this view (when marked) and then its subtree.
    void layoutIfNeeded();
    // The same for only what shows when `front`, a view of the subtree,
    // covers all beneath it: `front`, the views in front of it and their
    // ancestors. Views wholly behind it keep their marks until they show.
    void layoutIfNeeded(const View& front);
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size) const;
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return { -1, -1 }; }
    // The insets a view's content should keep clear of (status bar, notch, home indicator).
    EdgeInsets safeAreaInsets() const;
    EdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(EdgeInsets margins) { m_layoutMargins = margins; }

    // Constraints: edges and sizes relative to the superview.
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { m_translatesMask = value; }
    std::shared_ptr<LayoutConstraint> constrain(LayoutConstraint::Attribute, double constant);
    struct PinnedEdges {
        std::shared_ptr<LayoutConstraint> top, leading, bottom, trailing;
    };
    // Pins the four edges to the superview with the insets as constants.
    PinnedEdges pinEdgesToSuperview(EdgeInsets insets = {});
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return m_constraints; }
    void removeConstraints() { m_constraints.clear(); }

    // Geometry between views (both in the same tree; a null view means the window).
    Point convert(Point, const View* to) const;
    Point convertFrom(Point, const View* from) const;
    Rect convert(const Rect&, const View* to) const;
    Rect convertFrom(const Rect&, const View* from) const;

    // Hit testing: the deepest visible, interactive view containing the
    // point (in this view's coordinates), or nullptr.
    virtual std::shared_ptr<View> hitTest(Point);
    virtual bool pointInside(Point) const;
    // A mouse wheel over this view (point in its coordinates, deltas in
    // points, positive moving the content up and left); returns whether it
    // was used. The host offers it to the views under the mouse, innermost
    // first, before scrolling a scroll view.
    virtual bool scrollWheel(Point, double /*dx*/, double /*dy*/) { return false; }

    // Drawing.
    void setNeedsDisplay() { m_layer->setNeedsDisplay(); }
    // Custom drawing for subclasses; kit/draw calls it after the background.
    virtual void draw(GraphicsContext&, const Rect&) { }
    virtual bool hasCustomDrawing() const { return false; }
    // Whether the view names every change of its custom drawing
    // (ScreenUpdates::contentsChanged), each within its bounds: a frame drawn
    // where the views' values changed then leaves it to those names (a
    // video's pictures) instead of drawing it again on every such frame.
    virtual bool namesItsDrawingChanges() const { return false; }

    // Gestures.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer>);
    void removeGestureRecognizer(const GestureRecognizer*);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Animations.
    // What is drawn now: the model values, or where running animations have
    // them at the run loop's clock.
    struct Presentation {
        Point center;
        Rect bounds;
        AffineTransform transform;
        double alpha = 1;
        std::optional<Color> backgroundColor;
        double cornerRadius = 0;
        double opacity = 1;
    };
    Presentation presentation() const;
    const std::vector<PropertyAnimation>& animations() const { return m_animations; }
    // Stops this view's animations at once (their completions get finished = false).
    void removeAllAnimations();
    using Changes = std::function<void()>;
    // Must run (a caller's next step may wait on it), with finished = false
    // when cut short; a repeating one may never end, so its may go unrun.
    using Completion = OnceCallback<void(bool finished)>;
    static void animate(double duration, Changes changes, Completion completion = nullptr);
    static void animate(double duration, double delay, unsigned options, Changes changes, Completion completion = nullptr);
    static void animateSpring(double duration, double delay, double damping, double initialVelocity, unsigned options,
        Changes changes, Completion completion = nullptr);
    // Cross-fades (or, with a push transition option, slides) from the
    // view's contents before `changes` to its contents after; the changes
    // themselves apply at once.
    static void transition(View& view, double duration, unsigned options, Changes changes, Completion completion = nullptr);
    // Runs changes with animations off (an immediate state change).
    static void performWithoutAnimation(const Changes& changes);
    // How a transition keeps the old contents: a picture of the view as it
    // is drawn now (kit/draw installs it; without it, only the new contents
    // move in).
    using Snapshotter = std::function<std::shared_ptr<Image>(const View&)>;
    static void setSnapshotter(Snapshotter);
    static std::shared_ptr<Image> snapshot(const View&);
    // True inside an animate() changes block.
    static bool isAnimating();

    // Responder.
    Responder* nextResponder() const override;

protected:
    friend class ViewController;
    friend class Animator;
    void setViewController(std::weak_ptr<ViewController> controller) { m_viewController = std::move(controller); }
    void applyConstraintsOf(View& child);
    void notifyMovedToWindow();

private:
    // This view's own layout pass, when marked (not its subviews').
    void layoutOwnIfNeeded();
    void resizeSubviews(Size oldSize);
    // Where a subview may go at most: before the first sibling that stays in front, unless it stays in front too.
    size_t frontLimit(const View& moving) const;
    Point pointToSuperview(Point) const;
    Point pointFromSuperview(Point) const;
    // Told before an animatable property changes: recorded inside an
    // animation block, and outside one a running animation of it stops.
    void willChange(AnimatedProperty);

    Rect m_bounds;
    Point m_center;
    AffineTransform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    std::optional<Color> m_backgroundColor;
    std::optional<Color> m_tintColor;
    bool m_opaque = true;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    int m_tag = 0;
    bool m_userInteractionEnabled = true;
    bool m_staysInFront = false;
    bool m_multipleTouchEnabled = false;
    std::string m_identifier;
    std::shared_ptr<Layer> m_layer;
    // Raw back pointer: the superview owns this view and clears it when it
    // lets go, so it never dangles; it also works while a view is being built.
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<ViewController> m_viewController;
    unsigned m_autoresizingMask = Autoresizing::None;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    EdgeInsets m_layoutMargins { 8, 8, 8, 8 };
    bool m_translatesMask = true;
    std::vector<std::shared_ptr<LayoutConstraint>> m_constraints;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::vector<PropertyAnimation> m_animations;
};

} // namespace kit
