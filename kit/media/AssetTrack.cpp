/*
 * Converts between quarter-turn angles and the affine matrices that rotate a picture and shift it
 * back into view.
 */
#include "kit/media/AssetTrack.h"

#include <cmath>

namespace kit {

int rotationDegrees(const AffineTransform& t)
{
    double degrees = std::atan2(t.b, t.a) * 180.0 / M_PI;
    // Snaps to the nearest quarter: -90 becomes 270, and 44 becomes 0.
    int quarter = static_cast<int>(std::lround(degrees / 90.0)) * 90;
    return ((quarter % 360) + 360) % 360;
}

AffineTransform transformForRotation(int degrees, Size size)
{
    switch (((degrees % 360) + 360) % 360) {
    case 90:
        return {0, 1, -1, 0, size.height, 0};
    case 180:
        return {-1, 0, 0, -1, size.width, size.height};
    case 270:
        return {0, -1, 1, 0, 0, size.width};
    default:
        return AffineTransform::identity();
    }
}

} // namespace kit
