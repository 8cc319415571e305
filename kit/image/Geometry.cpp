/*
 * Builds, chains and inverts affine transforms that act on row vectors, so this matrix stands left
 * of the next one and acts first.
 */
#include "kit/image/Geometry.h"

#include <cmath>

namespace kit {

AffineTransform AffineTransform::rotation(double radians)
{
    double c = std::cos(radians), s = std::sin(radians);
    return { c, s, -s, c, 0, 0 };
}

AffineTransform AffineTransform::concatenating(const AffineTransform& n) const
{
    return { a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c, c * n.b + d * n.d,
        tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty };
}

AffineTransform AffineTransform::inverted() const
{
    // Zero, as for scale(0, 1), means no inverse exists; the transform itself is returned.
    double det = a * d - b * c;
    if (det == 0)
        return *this;
    return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
}

} // namespace kit
