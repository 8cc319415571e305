/*
 * Works out frame sizes and target rectangles, then redraws images through one helper that returns
 * null when the canvas or the result is unusable.
 */
#include "VideoEditor/FrameImages.h"

#include "kit/draw/ImageDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

double roundedUpTo16(double value) { return std::ceil(value / 16) * 16; }
double cutTo16(double value) { return std::trunc(value / 16) * 16; }

kit::ImagePtr drawnOnCanvas(const kit::Image& image, kit::Size canvas, double scale, const kit::Rect& rect)
{
    // A zero-wide image makes screenFrameSize divide by zero and return NaN, which is not <= 0, so
    // finiteness is tested separately.
    if (canvas.width <= 0 || canvas.height <= 0 || !std::isfinite(canvas.width) || !std::isfinite(canvas.height))
        return nullptr;
    auto result = kit::renderImage(canvas, scale, [&](cairo_t* cr) { kit::drawImage(cr, image, rect); });
    if (!result || result->pixelWidth() == 0 || result->pixelHeight() == 0)
        return nullptr;
    return result;
}

} // namespace

kit::Size screenFrameSize(const kit::Image& image)
{
    double scale = kit::screenScale();
    double width = roundedUpTo16(image.width() / scale);
    double height = roundedUpTo16(image.height() / scale);
    if (width > 1400) {
        // Example: an image width of 3000 at scale 2 becomes 1500, is rounded up to 1504 and then
        // scaled to 1400. The height takes the same factor, so it need not stay a multiple of 16.
        double factor = 1400 / width;
        width = factor * cutTo16(width);
        height = factor * cutTo16(height);
    }
    if (width < 800) {
        double factor = 800 / width;
        width = factor * roundedUpTo16(width);
        height = factor * roundedUpTo16(height);
    }
    // This limit comes last and wins over the minimum width: 400 x 800 at scale 1 grows to 800 x
    // 1600 and then ends at 600 x 1200.
    if (height > 1200) {
        double factor = 1200 / height;
        width = factor * cutTo16(width);
        height = factor * cutTo16(height);
    }
    return {width, height};
}

kit::ImagePtr screenScaledImage(const kit::Image& image)
{
    double scale = kit::screenScale();
    kit::Size frame = screenFrameSize(image);
    kit::Size canvas {scale * frame.width, scale * frame.height};
    return drawnOnCanvas(image, canvas, scale, kit::Rect(0, 0, canvas.width, canvas.height));
}

kit::ImagePtr fittedImage(const kit::Image& image, double width, double height, double scale)
{
    if (image.width() <= 0 || image.height() <= 0)
        return nullptr;
    // The smaller ratio keeps the whole image inside: 400 x 200 on 300 x 300 gives 0.75, so it is
    // drawn 300 x 150 with 75 points free above and below.
    double factor = std::min(height / image.height(), width / image.width());
    double drawnWidth = image.width() * factor;
    double drawnHeight = image.height() * factor;
    return drawnOnCanvas(image, {width, height}, scale,
        kit::Rect((width - drawnWidth) / 2, (height - drawnHeight) / 2, drawnWidth, drawnHeight));
}

kit::ImagePtr squareImage(const kit::Image& image, double side)
{
    if (image.width() <= 0 || image.height() <= 0)
        return nullptr;
    double factor = std::min(side / image.width(), side / image.height());
    double drawnWidth = image.width() * factor;
    double drawnHeight = image.height() * factor;
    return drawnOnCanvas(image, {side, side}, 0,
        kit::Rect((side - drawnWidth) / 2, (side - drawnHeight) / 2, drawnWidth, drawnHeight));
}
