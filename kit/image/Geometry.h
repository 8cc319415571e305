// Geometry: points, sizes, rectangles, edge insets and affine transforms in
// points (not pixels), with the origin at the top left and y growing down.
#pragma once

#include <algorithm>

namespace kit {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin { x, y }, size { w, h } { }
    Rect(Point o, Size s) : origin(o), size(s) { }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // The size may be negative, so the edges are sorted here: x 10 with width -4 spans 6 to 10,
    // while x() still gives 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    // A negative size counts as empty too, even though minX() to maxX() then still spans a range.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // The right and bottom edges are outside, so a point on the border shared by two adjacent
    // rectangles belongs to just one of them.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Nothing is clamped: a width of 10 inset by 6 becomes -2, which isEmpty() reports. Negative
    // amounts grow the rectangle.
    Rect insetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy }; }
    Rect inset(const EdgeInsets& i) const
    {
        return { origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom };
    }
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    // Works on the sorted edges, so the result never has a negative size. Rectangles that merely
    // touch give the default one at (0, 0), not an empty one at the place where they meet.
    Rect intersection(const Rect& o) const
    {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0)
            return {};
        return { x0, y0, x1 - x0, y1 - y0 };
    }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    bool operator==(const Rect&) const = default;
};

// [ a b 0 ; c d 0 ; tx ty 1 ], applied as x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The defaults are the identity, which isIdentity() relies on.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static AffineTransform translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    // With y growing down, a positive angle turns clockwise on screen: a quarter turn takes (1, 0)
    // to about (0, 1).
    static AffineTransform rotation(double radians);

    // The comparison is exact, so a rotation by a full turn can fail it through rounding in the
    // sine.
    bool isIdentity() const { return *this == AffineTransform {}; }
    // This transform followed by `next`.
    AffineTransform concatenating(const AffineTransform& next) const;
    AffineTransform inverted() const;
    // The translation is always added, so an offset between two points passed through here would
    // be shifted as well as turned and scaled.
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    bool operator==(const AffineTransform&) const = default;
};

} // namespace kit
