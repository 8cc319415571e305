// ImageDrawing: Cairo surfaces over Image pixels, drawing pictures into a
// context, and drawing a block into a new picture.
//
// renderImage() is the image context: it makes a transparent picture of a
// size in points at a scale (0 or less: the screen's scale), lets the block
// draw in points, and returns the picture. drawImage() scales a picture into
// a rectangle with bilinear filtering; drawImageTinted() paints a tint
// colour through the picture's alpha, as template pictures are shown.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <functional>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace kit {

// A Cairo surface that draws straight into the image's pixels; it must not
// outlive the image. Release with cairo_surface_destroy.
cairo_surface_t* createSurface(Image&);

std::shared_ptr<Image> renderImage(Size points, double scale, const std::function<void(cairo_t*)>& draw);
// Lets the block draw straight into pixels laid out like an Image's
// (premultiplied ARGB32, rows `stride` bytes apart), one pixel per point:
// how video frames are drawn into their buffers without a copy.
void drawIntoPixels(uint8_t* pixels, int width, int height, int stride, const std::function<void(cairo_t*)>& draw);

void drawImage(cairo_t*, const Image&, const Rect&, double alpha = 1.0);
// Draws pixels laid out like an Image's (rows `stride` bytes apart) into a
// rectangle. When the rectangle covers as many device pixels as there are
// (on an unrotated target) they are copied one to one at whole pixels, with
// no filtering; otherwise they are scaled as drawImage() scales. With
// `opaque` the alpha bytes are not read (video pictures), so the copy is a
// plain one.
void drawPixels(cairo_t*, const uint8_t* pixels, int width, int height, int stride, const Rect&, bool opaque);
// Rounds a device-to-pattern matrix to whole fixed-point steps (scales in
// 32768ths, the translation in 65536ths), which Pixman takes as Cairo has
// it at every whole and half pixel: Cairo then samples the pattern the same
// wherever a drawing is cut (as a pattern matrix with the context's the identity).
void roundToFixedSteps(cairo_matrix_t&);
// The rectangle's box on the target, in device pixels.
Rect deviceRect(cairo_t*, const Rect&);
void drawImageTinted(cairo_t*, const Image&, const Rect&, const Color& tint);

// The screen scale renderImage() uses for a scale of 0. The UI layer sets it
// from the device profile; 2 until then.
double screenScale();
void setScreenScaleProvider(std::function<double()>);

} // namespace kit
