// Layer: the drawing properties of a view and its extra sublayers.
//
// Every View owns one Layer for the properties that the platform keeps on
// the layer (corner radius, clipping, border, shadow, anchor point) and may
// carry sublayers (GradientLayer, ShapeLayer or plain layers with custom
// drawing) that kit/draw paints above the view's background and below its
// subviews. A transition (fade, push, move in, reveal) added to a view's
// layer keeps a picture of the view's contents as they were, and the
// renderer cross-fades or slides from it to the live contents until the
// transition ends on the run loop's clock; then it is removed. A layer holds
// at most one transition: a new one starts from what is on screen.
#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class GraphicsContext; // defined by kit/draw
class Image;
class View;

struct Transition {
    enum class Type { Fade, Push, MoveIn, Reveal };
    enum class Subtype { None, FromLeft, FromRight, FromTop, FromBottom };
    Type type = Type::Fade;
    Subtype subtype = Subtype::None;
    double duration = 0.25;
    double startTime = 0; // on kit::clock(); set by addTransition
    // The contents before the change (set by addTransition when drawing is installed).
    std::shared_ptr<Image> snapshot;
    uint64_t id = 0;

    // 0…1 along the transition at `now` (ease in/out).
    double progress(double now) const;
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Sublayer geometry (the view's own layer follows the view's frame).
    Rect frame;
    // 0...1 within the bounds; (0.5, 0.5) is the centre.
    Point anchorPoint { 0.5, 0.5 };
    double cornerRadius = 0;
    bool masksToBounds = false;
    double borderWidth = 0;
    Color borderColor = Color::black();
    std::optional<Color> backgroundColor;
    Color shadowColor = Color::black();
    Size shadowOffset { 0, -3 };
    double shadowRadius = 3;
    double shadowOpacity = 0;
    double opacity = 1;
    bool hidden = false;
    bool opaque = false;
    // Pixels per point for custom drawing; 0 means the screen's scale.
    double contentsScale = 0;
    std::string name;

    // Custom drawing (a layer subclass's draw(in:)); kit/draw calls it.
    std::function<void(GraphicsContext&, const Rect& bounds)> drawer;
    virtual void draw(GraphicsContext& context, const Rect& bounds)
    {
        if (drawer)
            drawer(context, bounds);
    }
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    void clearNeedsDisplay() { m_needsDisplay = false; }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer>);
    // index 0 is the bottom-most sublayer.
    void insertSublayer(std::shared_ptr<Layer>, size_t index);
    void removeFromSuperlayer();
    std::shared_ptr<Layer> superlayer() const { return m_superlayer.lock(); }

    // Replaces any running transition; returns the new one's id (0 when
    // it has no duration, so nothing is drawn).
    uint64_t addTransition(Transition);
    const std::vector<Transition>& transitions() const { return m_transitions; }
    // The transition being drawn at `now`, if any.
    const Transition* activeTransition(double now) const;
    // True while the transition with this id has not ended or been replaced.
    bool hasTransition(uint64_t id) const;
    // Ends the transition and, for a view's layer, the view's animations.
    void removeAllAnimations();

private:
    friend class View;
    // Removes the transition if it is still the layer's; true when it was.
    bool endTransition(uint64_t id);
    uint64_t m_lastEndedTransition = 0;
    // The view whose layer this is (its layer delegate); cleared when the view goes.
    View* m_view = nullptr;
    std::weak_ptr<Layer> m_superlayer;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::vector<Transition> m_transitions;
    bool m_needsDisplay = false;
};

} // namespace kit
