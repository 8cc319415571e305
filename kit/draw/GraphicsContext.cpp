/*
 * Draws shapes, gradients, images and text through a borrowed Cairo context. Colours and alpha
 * wait in m_state and become a Cairo source only when something is painted, while line settings,
 * transform and clip live in Cairo itself. saveState and restoreState therefore move both stacks
 * together. Bezier paths reach Cairo through addPath, and gradients take a longer route over
 * device pixels so that a partial redraw matches a whole one.
 */
#include "kit/draw/GraphicsContext.h"

#include "kit/draw/FontLibrary.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

// A scale of zero, below zero or NaN fails the test and becomes 1.
GraphicsContext::GraphicsContext(cairo_t* cr, double scale)
    : m_cr(cr)
    , m_scale(scale > 0 ? scale : 1.0)
{
}

// Pushes one entry on Cairo's stack and one on m_saved. Code that calls cairo_save through cairo()
// must balance it before restoreState, or the two stacks part.
void GraphicsContext::saveState()
{
    cairo_save(m_cr);
    m_saved.push_back(m_state);
}

void GraphicsContext::restoreState()
{
    // An unmatched restore is ignored here, because cairo_restore without a save puts the context
    // in an error state and later drawing does nothing.
    if (m_saved.empty())
        return;
    cairo_restore(m_cr);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void GraphicsContext::setFillColor(const Color& color) { m_state.fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { m_state.stroke = color; }
// Cairo keeps the width and reads it through the transform in force when the stroke runs, so a
// later scaleBy changes the drawn thickness.
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(m_cr, width); }
// Replaces the alpha instead of multiplying it: 0.5 set twice stays 0.5, and 1.5 becomes 1.
void GraphicsContext::setAlpha(double alpha) { m_state.alpha = std::clamp(alpha, 0.0, 1.0); }

void GraphicsContext::setLineCap(LineCap cap)
{
    cairo_set_line_cap(m_cr, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
            : cap == LineCap::Square                ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join)
{
    cairo_set_line_join(m_cr, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
            : join == LineJoin::Bevel                  ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::translate(double x, double y) { cairo_translate(m_cr, x, y); }
void GraphicsContext::scaleBy(double sx, double sy) { cairo_scale(m_cr, sx, sy); }
void GraphicsContext::rotate(double radians) { cairo_rotate(m_cr, radians); }

void GraphicsContext::concat(const AffineTransform& t)
{
    // Cairo's field order is xx, yx, xy, yy, x0, y0, so x' = a*x + c*y + tx. cairo_transform
    // applies this matrix to coordinates before the transform already set.
    cairo_matrix_t matrix { t.a, t.b, t.c, t.d, t.tx, t.ty };
    cairo_transform(m_cr, &matrix);
}

// Cairo has a single source for fills and strokes, so it is set anew before painting. A colour
// alpha of 0.5 under a context alpha of 0.5 paints at 0.25.
void GraphicsContext::applyFill()
{
    auto& c = m_state.fill;
    cairo_set_source_rgba(m_cr, c.red, c.green, c.blue, c.alpha * m_state.alpha);
}

void GraphicsContext::applyStroke()
{
    auto& c = m_state.stroke;
    cairo_set_source_rgba(m_cr, c.red, c.green, c.blue, c.alpha * m_state.alpha);
}

void GraphicsContext::fillRect(const Rect& r)
{
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    applyFill();
    cairo_fill(m_cr);
}

void GraphicsContext::strokeRect(const Rect& r)
{
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    applyStroke();
    cairo_stroke(m_cr);
}

// CLEAR ignores the source, so no colour is applied, but the current clip still limits it. The
// save and restore keep the operator from reaching later drawing.
void GraphicsContext::clearRect(const Rect& r)
{
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void GraphicsContext::fillEllipse(const Rect& r) { fillPath(BezierPath::oval(r)); }

// Appends to whatever path the context holds, so callers start a new one first. Cairo joins an arc
// to an existing current point with a straight line.
void GraphicsContext::addPath(cairo_t* cr, const BezierPath& path)
{
    for (auto& e : path.elements()) {
        switch (e.type) {
        case BezierPath::ElementType::Move:
            cairo_move_to(cr, e.point.x, e.point.y);
            break;
        case BezierPath::ElementType::Line:
            cairo_line_to(cr, e.point.x, e.point.y);
            break;
        case BezierPath::ElementType::Curve:
            cairo_curve_to(cr, e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.point.x, e.point.y);
            break;
        case BezierPath::ElementType::Arc:
            // Angles grow clockwise on a y-down screen, as Cairo's do.
            if (e.clockwise)
                cairo_arc(cr, e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle);
            else
                cairo_arc_negative(cr, e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle);
            break;
        case BezierPath::ElementType::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

void GraphicsContext::fillPath(const BezierPath& path)
{
    cairo_new_path(m_cr);
    addPath(m_cr, path);
    cairo_set_fill_rule(m_cr, path.usesEvenOddFillRule ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    applyFill();
    cairo_fill(m_cr);
}

// The save and restore confine the path's own width, cap and join to this stroke, so a later
// strokeRect still uses the context's settings.
void GraphicsContext::strokePath(const BezierPath& path)
{
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    addPath(m_cr, path);
    cairo_set_line_width(m_cr, path.lineWidth);
    setLineCap(path.lineCap);
    setLineJoin(path.lineJoin);
    applyStroke();
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

// Clips only ever narrow, since Cairo intersects the new one with the old. Bracket with saveState
// and restoreState to widen it again.
void GraphicsContext::clipToRect(const Rect& r)
{
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    cairo_clip(m_cr);
}

void GraphicsContext::clipToPath(const BezierPath& path)
{
    cairo_new_path(m_cr);
    addPath(m_cr, path);
    cairo_set_fill_rule(m_cr, path.usesEvenOddFillRule ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr);
}

void GraphicsContext::drawLinearGradient(
    const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end, const Rect& area)
{
    if (colors.empty() || area.isEmpty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Colours beyond the given locations take their evenly spaced place: three colours without
        // locations sit at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero.
        double offset = i < locations.size() ? locations[i]
            : colors.size() == 1              ? 0.0
                                              : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        auto& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha * m_state.alpha);
    }
    cairo_save(m_cr);
    cairo_rectangle(m_cr, area.x(), area.y(), area.width(), area.height());
    cairo_clip(m_cr);
    // Pixman works a gradient out along each row from the first pixel it
    // draws there, and Cairo nudges the gradient's matrix by where the clip
    // lies: either moves colours a level at some pixels, so a part of the
    // window drawn alone would differ from a whole drawing. A gradient that
    // changes along the rows is made on pixels of its own whose rows begin
    // where the area (or the target) begins, wherever the clip does, with
    // its matrix in whole fixed-point steps as pictures have theirs (so
    // there is nothing to nudge).
    double startX = start.x, startY = start.y, endX = end.x, endY = end.y;
    cairo_user_to_device(m_cr, &startX, &startY);
    cairo_user_to_device(m_cr, &endX, &endY);
    double x1, y1, x2, y2;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    const Rect clip = deviceRect(m_cr, { x1, y1, x2 - x1, y2 - y1 });
    cairo_save(m_cr);
    // The target's full extent can be read only with the clip lifted; the surrounding save and
    // restore bring it back.
    cairo_reset_clip(m_cr);
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    cairo_restore(m_cr);
    const Rect target = deviceRect(m_cr, { x1, y1, x2 - x1, y2 - y1 });
    // The left edge ignores the clip: with the area at pixel 10 and the clip at 50, rows still
    // begin at 10. An area starting off the target begins at the target's edge. The other three
    // sides follow the clip, which keeps the surface small.
    const int left = int(std::floor(std::max(deviceRect(m_cr, area).minX(), target.minX())));
    const int top = int(std::floor(clip.minY())), right = int(std::ceil(clip.maxX())), bottom = int(std::ceil(clip.maxY()));
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cr, &matrix);
    // The inverse takes device pixels back to the user space of start and end, so the pattern can
    // be painted under an identity matrix. A transform without an inverse, such as a scale of 0,
    // draws nothing.
    if (cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS) {
        roundToFixedSteps(matrix);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_identity_matrix(m_cr);
        // Equal device x means no change along a row, so painting directly is enough. An empty
        // clip also comes here, which keeps a zero or negative size from the surface below.
        if (startX == endX || right <= left || bottom <= top) {
            cairo_set_source(m_cr, pattern);
            cairo_paint(m_cr);
        } else {
            cairo_surface_t* rows = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
            // The offset lets both contexts use the same device coordinates: with left at 10,
            // device pixel 10 lands in column 0.
            cairo_surface_set_device_offset(rows, -left, -top);
            cairo_t* cr = cairo_create(rows);
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_set_source_surface(m_cr, rows, 0, 0);
            cairo_paint(m_cr);
            cairo_surface_destroy(rows);
        }
    }
    cairo_restore(m_cr);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha)
{
    // The kit:: prefix picks the free function; a bare drawImage would find this method instead.
    kit::drawImage(m_cr, image, rect, alpha * m_state.alpha);
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, TextAlign alignment)
{
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(font);
    // The context's alpha is folded into the colour because the layout is handed only the style:
    // 0.8 under 0.5 gives 0.4.
    style.color = m_state.fill.withAlpha(m_state.fill.alpha * m_state.alpha);
    style.alignment = alignment;
    TextLayout(text, style).draw(m_cr, rect);
}

} // namespace kit
