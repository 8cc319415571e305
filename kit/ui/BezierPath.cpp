/*
 * Builds paths by appending elements that each store their end point, which lets reversed() and
 * bounds() work from the list without replaying it. The shape builders trace clockwise on screen
 * (y down), and reversed() gives the opposite direction. moveTo() sets the start that a later
 * close() returns to.
 */
#include "kit/ui/BezierPath.h"

#include <cmath>
#include <limits>

namespace kit {

BezierPath BezierPath::rect(const Rect& r)
{
    BezierPath p;
    p.moveTo(r.origin);
    p.lineTo({ r.maxX(), r.minY() });
    p.lineTo({ r.maxX(), r.maxY() });
    p.lineTo({ r.minX(), r.maxY() });
    p.close();
    return p;
}

BezierPath BezierPath::roundedRect(const Rect& r, double radius)
{
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 100 by
    // 40 rectangle asked for 30 gets 20. A negative radius becomes 0 and gives a plain rectangle.
    radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
    if (radius == 0)
        return rect(r);
    BezierPath p;
    constexpr double quarter = M_PI / 2;
    p.moveTo({ r.minX() + radius, r.minY() });
    p.lineTo({ r.maxX() - radius, r.minY() });
    // Angle -quarter points up and 0 points right, so this arc runs from the end of the top edge
    // to the start of the right edge. Each later corner starts a quarter turn further on.
    p.addArc({ r.maxX() - radius, r.minY() + radius }, radius, -quarter, 0, true);
    p.lineTo({ r.maxX(), r.maxY() - radius });
    p.addArc({ r.maxX() - radius, r.maxY() - radius }, radius, 0, quarter, true);
    p.lineTo({ r.minX() + radius, r.maxY() });
    p.addArc({ r.minX() + radius, r.maxY() - radius }, radius, quarter, 2 * quarter, true);
    p.lineTo({ r.minX(), r.minY() + radius });
    p.addArc({ r.minX() + radius, r.minY() + radius }, radius, 2 * quarter, 3 * quarter, true);
    p.close();
    return p;
}

BezierPath BezierPath::oval(const Rect& r)
{
    // A circle arc scaled is not expressible here; four curves approximate the ellipse.
    constexpr double k = 0.5522847498;
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    BezierPath p;
    p.moveTo({ cx + rx, cy });
    // Runs from the rightmost point to the bottom one. Each control point lies on the tangent at
    // its end, k of the radius away, so neighbouring curves join without a corner.
    p.curveTo({ cx, cy + ry }, { cx + rx, cy + k * ry }, { cx + k * rx, cy + ry });
    p.curveTo({ cx - rx, cy }, { cx - k * rx, cy + ry }, { cx - rx, cy + k * ry });
    p.curveTo({ cx, cy - ry }, { cx - rx, cy - k * ry }, { cx - k * rx, cy - ry });
    p.curveTo({ cx + rx, cy }, { cx + k * rx, cy - ry }, { cx + rx, cy - k * ry });
    p.close();
    return p;
}

void BezierPath::moveTo(Point p)
{
    m_elements.push_back({ ElementType::Move, p, {}, {}, {} });
    m_current = m_start = p;
}

void BezierPath::lineTo(Point p)
{
    m_elements.push_back({ ElementType::Line, p, {}, {}, {} });
    m_current = p;
}

void BezierPath::curveTo(Point end, Point c1, Point c2)
{
    m_elements.push_back({ ElementType::Curve, end, c1, c2, {} });
    m_current = end;
}

void BezierPath::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Element e { ElementType::Arc, {}, {}, {}, center, radius, startAngle, endAngle, clockwise };
    // The end point is derived from the end angle: centre (0, 0), radius 10 and a quarter turn
    // give (0, 10), straight below the centre. The start point is not stored.
    e.point = { center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle) };
    m_elements.push_back(e);
    m_current = e.point;
}

void BezierPath::close()
{
    // The element carries the subpath's start as its point, so code that reads end points needs no
    // special case for Close.
    m_elements.push_back({ ElementType::Close, m_start, {}, {}, {} });
    m_current = m_start;
}

void BezierPath::append(const BezierPath& other)
{
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
    m_current = other.m_current;
}

BezierPath BezierPath::reversed() const
{
    // Reverses each subpath of straight segments and arcs; curves swap controls.
    BezierPath out;
    size_t i = 0;
    while (i < m_elements.size()) {
        // Finds one subpath: the element at i and all that follow up to the next Move.
        size_t end = i + 1;
        while (end < m_elements.size() && m_elements[end].type != ElementType::Move)
            ++end;
        bool closed = m_elements[end - 1].type == ElementType::Close;
        size_t last = closed ? end - 1 : end;
        // Starts at the last point before any Close. A closed square (0,0), (10,0), (10,10),
        // (0,10) becomes (0,10), (10,10), (10,0), (0,0), then closes.
        out.moveTo(m_elements[last - 1].point);
        for (size_t j = last - 1; j > i; --j) {
            const Element& e = m_elements[j];
            // An element holds only its end, so its start, which is where the reversed segment
            // must finish, comes from the element before it.
            Point previous = m_elements[j - 1].point;
            if (e.type == ElementType::Curve)
                out.curveTo(previous, e.control2, e.control1);
            else if (e.type == ElementType::Arc) {
                // The arc's start point is where the previous element ended.
                out.addArc(e.center, e.radius, e.endAngle, e.startAngle, !e.clockwise);
                // Replaces the end computed with cos and sin by the stored point, so rounding
                // leaves no small gap.
                out.m_elements.back().point = previous;
            } else
                out.lineTo(previous);
        }
        if (closed)
            out.close();
        i = end;
    }
    out.lineWidth = lineWidth;
    out.lineCap = lineCap;
    out.lineJoin = lineJoin;
    out.usesEvenOddFillRule = usesEvenOddFillRule;
    return out;
}

Rect BezierPath::bounds() const
{
    // Without this, the starting extremes below would come out as a huge inverted rectangle.
    if (m_elements.empty())
        return {};
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    auto add = [&](Point p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    };
    for (auto& e : m_elements) {
        if (e.type == ElementType::Arc) {
            // Conservative: the arc's whole circle.
            add({ e.center.x - e.radius, e.center.y - e.radius });
            add({ e.center.x + e.radius, e.center.y + e.radius });
        } else
            add(e.point);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

} // namespace kit
