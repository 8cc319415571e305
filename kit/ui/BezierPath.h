// BezierPath: a vector path as a list of elements, for shape layers and
// custom drawing. Model only: kit/draw turns it into Cairo calls.
#pragma once

#include "kit/ui/Geometry.h"

#include <vector>

namespace kit {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class BezierPath {
public:
    enum class ElementType { Move, Line, Curve, Arc, Close };
    struct Element {
        ElementType type;
        Point point;              // end point (Move, Line, Curve)
        Point control1, control2; // Curve
        Point center;             // Arc
        double radius = 0, startAngle = 0, endAngle = 0;
        bool clockwise = true;
    };

    BezierPath() = default;
    static BezierPath rect(const Rect&);
    static BezierPath roundedRect(const Rect&, double cornerRadius);
    static BezierPath oval(const Rect&);

    void moveTo(Point);
    void lineTo(Point);
    void curveTo(Point end, Point control1, Point control2);
    // Angles in radians, 0 pointing right, growing clockwise on screen (y down).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void append(const BezierPath&);
    // The same outline traced the other way, so an appended copy punches a hole (even-odd or winding).
    BezierPath reversed() const;

    const std::vector<Element>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    Point currentPoint() const { return m_current; }
    Rect bounds() const;

    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    bool usesEvenOddFillRule = false;

private:
    std::vector<Element> m_elements;
    Point m_current;
    Point m_start;
};

} // namespace kit
