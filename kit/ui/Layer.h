// Layer: the drawing properties of a view and its extra sublayers.
//
// Every View owns one Layer for the properties that the platform keeps on
// the layer (corner radius, clipping, border, shadow, anchor point) and may
// carry sublayers (GradientLayer, ShapeLayer or plain layers with custom
// drawing) that kit/draw paints above the view's background and below its
// subviews. Transitions (push, fade) added to a layer are recorded so the
// renderer and tests can see them; the model state changes at once.
#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class GraphicsContext; // defined by kit/draw

struct Transition {
    enum class Type { Fade, Push, MoveIn, Reveal };
    enum class Subtype { None, FromLeft, FromRight, FromTop, FromBottom };
    Type type = Type::Fade;
    Subtype subtype = Subtype::None;
    double duration = 0.25;
    double startTime = 0; // kit::clock().monotonicNow()
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    virtual ~Layer() = default;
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

    void addTransition(Transition);
    const std::vector<Transition>& transitions() const { return m_transitions; }
    void removeAllAnimations() { m_transitions.clear(); }

private:
    std::weak_ptr<Layer> m_superlayer;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::vector<Transition> m_transitions;
    bool m_needsDisplay = false;
};

} // namespace kit
