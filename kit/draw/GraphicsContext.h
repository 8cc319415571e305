// GraphicsContext: the drawing context handed to custom view and layer
// drawing, over a Cairo context.
//
// Coordinates are points in the current user space (the renderer sets it to
// the view's or layer's bounds); `scale` is pixels per point of the target.
// The context keeps a fill and a stroke colour and line settings like the
// platform's graphics context; state pushes and pops with saveState and
// restoreState. cairo() gives direct access for drawing the helpers lack.
// It does not own the Cairo context.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <string>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

enum class TextAlign;

class GraphicsContext {
public:
    GraphicsContext(cairo_t*, double scale);

    cairo_t* cairo() const { return m_cr; }
    // Draws into another Cairo context from now on (a group drawn apart,
    // AlphaGroup); returns the one it drew into.
    cairo_t* exchangeCairo(cairo_t* cr) { return std::exchange(m_cr, cr); }
    double scale() const { return m_scale; }

    void saveState();
    void restoreState();

    void setFillColor(const Color&);
    void setStrokeColor(const Color&);
    void setLineWidth(double);
    void setLineCap(LineCap);
    void setLineJoin(LineJoin);
    void setAlpha(double);

    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform&);

    void fillRect(const Rect&);
    void strokeRect(const Rect&);
    // Makes the area fully transparent.
    void clearRect(const Rect&);
    void fillEllipse(const Rect&);
    void fillPath(const BezierPath&);
    void strokePath(const BezierPath&);
    void clipToRect(const Rect&);
    void clipToPath(const BezierPath&);
    // Colours spread over `locations` (empty: evenly) from start to end,
    // filling `area` within the current clip.
    void drawLinearGradient(
        const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end, const Rect& area);

    void drawImage(const Image&, const Rect&, double alpha = 1.0);
    // Text in the fill colour, one line, vertically centred in rect; a font
    // that cannot be found falls back to the system family.
    void drawText(const std::string& text, const Rect&, const Font&, TextAlign alignment);

    // Adds a path to Cairo's current path (no fill or stroke).
    static void addPath(cairo_t*, const BezierPath&);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
    };
    void applyFill();
    void applyStroke();

    cairo_t* m_cr;
    double m_scale;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace kit
