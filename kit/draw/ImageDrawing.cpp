#include "kit/draw/ImageDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

std::function<double()>& scaleProvider()
{
    static std::function<double()> provider;
    return provider;
}

// Lays a picture of `width` by `height` pixels over `rect` (user space) as
// `pattern`'s matrix and leaves the context's matrix the identity, so Cairo
// samples the picture the same wherever the drawing is cut. Cairo hands
// Pixman the device-to-picture matrix in 16.16 fixed point, nudged so the
// two agree at the middle of what the clip lets through: with entries off
// whole steps of that point that nudge depends on the cut, and a part of
// the window drawn alone came out a level off a whole drawing at some
// pixels of a scaled picture. With the translation in 65536ths and the
// scales in 32768ths, Pixman's matrix is Cairo's at every whole and half
// pixel, so there is nothing to nudge.
// False when the matrix cannot be inverted (nothing shows).
bool placePicture(cairo_t* cr, cairo_pattern_t* pattern, int width, int height, const Rect& rect,
    cairo_filter_t filter = CAIRO_FILTER_GOOD)
{
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    cairo_matrix_t matrix; // picture pixels to device, then back
    cairo_matrix_init_translate(&matrix, rect.x(), rect.y());
    cairo_matrix_scale(&matrix, rect.width() / width, rect.height() / height);
    cairo_matrix_multiply(&matrix, &matrix, &toDevice);
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return false;
    roundToFixedSteps(matrix);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, filter);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_identity_matrix(cr);
    return true;
}

// Paints the picture's pixels over `rect` (the context is clipped to it).
void paintPicture(cairo_t* cr, cairo_surface_t* surface, int width, int height, const Rect& rect, double alpha,
    cairo_filter_t filter = CAIRO_FILTER_GOOD)
{
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    if (placePicture(cr, pattern, width, height, rect, filter)) {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(pattern);
}

// The image's own pixels as a source or mask for one drawing call: Cairo
// only reads those, and an image target composites it before the call
// returns, so there is no need to copy (and fault in) a new surface.
cairo_surface_t* borrowedSurface(const Image& image)
{
    return cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.data()), CAIRO_FORMAT_ARGB32,
        image.pixelWidth(), image.pixelHeight(), image.stride());
}

} // namespace

cairo_surface_t* createSurface(Image& image)
{
    return cairo_image_surface_create_for_data(image.data(), CAIRO_FORMAT_ARGB32, image.pixelWidth(),
        image.pixelHeight(), image.stride());
}

std::shared_ptr<Image> renderImage(Size points, double scale, const std::function<void(cairo_t*)>& draw)
{
    if (scale <= 0)
        scale = screenScale();
    int width = std::max(0, static_cast<int>(std::ceil(points.width * scale - 1e-9)));
    int height = std::max(0, static_cast<int>(std::ceil(points.height * scale - 1e-9)));
    auto image = std::make_shared<Image>(width, height, scale);
    if (width == 0 || height == 0)
        return image;
    cairo_surface_t* surface = createSurface(*image);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    if (draw)
        draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return image;
}

void drawIntoPixels(uint8_t* pixels, int width, int height, int stride, const std::function<void(cairo_t*)>& draw)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || !draw)
        return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

void drawImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.isEmpty())
        return;
    cairo_surface_t* surface = borrowedSurface(image);
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    paintPicture(cr, surface, image.pixelWidth(), image.pixelHeight(), rect, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void roundToFixedSteps(cairo_matrix_t& matrix)
{
    for (double* entry : { &matrix.xx, &matrix.yx, &matrix.xy, &matrix.yy })
        *entry = std::round(*entry * 32768) / 32768;
    for (double* entry : { &matrix.x0, &matrix.y0 })
        *entry = std::round(*entry * 65536) / 65536;
}

Rect deviceRect(cairo_t* cr, const Rect& rect)
{
    double xs[4] = { rect.minX(), rect.maxX(), rect.minX(), rect.maxX() };
    double ys[4] = { rect.minY(), rect.minY(), rect.maxY(), rect.maxY() };
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device(cr, &xs[i], &ys[i]);
    auto [left, right] = std::minmax({ xs[0], xs[1], xs[2], xs[3] });
    auto [top, bottom] = std::minmax({ ys[0], ys[1], ys[2], ys[3] });
    return { left, top, right - left, bottom - top };
}

void drawPixels(cairo_t* cr, const uint8_t* pixels, int width, int height, int stride, const Rect& rect, bool opaque)
{
    if (!pixels || width <= 0 || height <= 0 || rect.isEmpty())
        return;
    // Cairo only reads the pixels: they are drawn before this returns.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels),
        opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    Rect target = deviceRect(cr, rect);
    cairo_save(cr);
    if (matrix.xy == 0 && matrix.yx == 0 && matrix.xx > 0 && matrix.yy > 0 && std::abs(target.width() - width) < 0.51
        && std::abs(target.height() - height) < 0.51) {
        const double x = std::round(target.x()), y = std::round(target.y());
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr);
        // Two pixels blended, not a box of them: shrunk by more than a
        // third, Cairo's good filter averages every picture pixel under each
        // one drawn, ten times the work, and a video picture is drawn at
        // another size than its own only while the player moves or resizes,
        // until pictures of the new size come.
        paintPicture(cr, surface, width, height, rect, 1, CAIRO_FILTER_BILINEAR);
    }
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void drawImageTinted(cairo_t* cr, const Image& image, const Rect& rect, const Color& tint)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.isEmpty())
        return;
    cairo_surface_t* surface = borrowedSurface(image);
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, tint.red, tint.green, tint.blue, tint.alpha);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(surface);
    if (placePicture(cr, mask, image.pixelWidth(), image.pixelHeight(), rect))
        cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

double screenScale()
{
    auto& provider = scaleProvider();
    double scale = provider ? provider() : 2.0;
    return scale > 0 ? scale : 2.0;
}

void setScreenScaleProvider(std::function<double()> provider) { scaleProvider() = std::move(provider); }

} // namespace kit
