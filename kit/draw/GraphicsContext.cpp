#include "kit/draw/GraphicsContext.h"

#include "kit/draw/FontLibrary.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"

#include <cairo.h>

namespace kit {

GraphicsContext::GraphicsContext(cairo_t* cr, double scale)
    : m_cr(cr)
    , m_scale(scale > 0 ? scale : 1.0)
{
}

void GraphicsContext::saveState()
{
    cairo_save(m_cr);
    m_saved.push_back(m_state);
}

void GraphicsContext::restoreState()
{
    if (m_saved.empty())
        return;
    cairo_restore(m_cr);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void GraphicsContext::setFillColor(const Color& color) { m_state.fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { m_state.stroke = color; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(m_cr, width); }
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
    cairo_matrix_t matrix { t.a, t.b, t.c, t.d, t.tx, t.ty };
    cairo_transform(m_cr, &matrix);
}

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
    const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end)
{
    if (colors.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (size_t i = 0; i < colors.size(); ++i) {
        double offset = i < locations.size() ? locations[i]
            : colors.size() == 1              ? 0.0
                                              : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        auto& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha * m_state.alpha);
    }
    cairo_set_source(m_cr, pattern);
    cairo_paint(m_cr);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha)
{
    kit::drawImage(m_cr, image, rect, alpha * m_state.alpha);
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, TextAlign alignment)
{
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(font);
    style.color = m_state.fill.withAlpha(m_state.fill.alpha * m_state.alpha);
    style.alignment = alignment;
    TextLayout(text, style).draw(m_cr, rect);
}

} // namespace kit
