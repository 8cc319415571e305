#include "kit/draw/BackdropBlur.h"

#include "kit/base/FirstFrame.h"
#include "kit/draw/Blur.h"
#include "kit/draw/ImageDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

namespace kit {

namespace {

// Results kept, and the bytes they may hold together (input and output).
constexpr size_t kKeptResults = 32;
constexpr size_t kKeptBytes = size_t(64) << 20;

struct Result {
    int width = 0, height = 0, radius = 0; // where the pixels lay does not matter
    // The blur view's size and where in it the pixels lay: a result of the
    // whole view serves a drawing clipped to a part of it.
    int viewWidth = 0, viewHeight = 0, left = 0, top = 0;
    bool whole() const { return left == 0 && top == 0 && width == viewWidth && height == viewHeight; }
    std::vector<uint8_t> input;  // the pixels beneath, rows packed
    std::vector<uint8_t> output; // the same blurred
    size_t bytes() const { return input.size() + output.size(); }
};

std::mutex g_mutex;
std::list<Result> g_results; // most recently used first

struct Box {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
    Box intersect(const Box& o) const
    {
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
};

// Newest first; the oldest go past the count or the bytes allowed.
void keep(Result made)
{
    std::lock_guard lock(g_mutex);
    if (made.bytes() > kKeptBytes)
        return;
    g_results.push_front(std::move(made));
    size_t bytes = 0;
    size_t count = 0;
    for (auto kept = g_results.begin(); kept != g_results.end();) {
        bytes += kept->bytes();
        if (++count > kKeptResults || bytes > kKeptBytes)
            kept = g_results.erase(kept);
        else
            ++kept;
    }
}

Box outward(const Rect& r)
{
    return { int(std::floor(r.minX())), int(std::floor(r.minY())), int(std::ceil(r.maxX())), int(std::ceil(r.maxY())) };
}

} // namespace

void blurBackdrop(cairo_t* cr, const Rect& rect, double radius)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xy != 0 || matrix.yx != 0)
        return;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const Box surface { 0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target) };
    Rect device = deviceRect(cr, rect);
    Box view = outward({ device.x() + offsetX, device.y() + offsetY, device.width(), device.height() }).intersect(surface);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    Box clip = outward({ x0 + offsetX, y0 + offsetY, x1 - x0, y1 - y0 });
    const int pixels = int(std::lround(radius * std::abs(matrix.xx)));
    // Three box passes spread each pixel this far.
    const int spread = 3 * std::max(0, pixels) + 1;
    Box written = view.intersect(clip);
    Box read = view.intersect({ clip.left - spread, clip.top - spread, clip.right + spread, clip.bottom + spread });
    if (written.empty() || pixels < 1)
        return;
    cairo_surface_flush(target);
    uint8_t* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int width = read.right - read.left, height = read.bottom - read.top;
    const size_t row = size_t(width) * 4;
    const uint8_t* beneath = data + size_t(read.top) * stride + size_t(read.left) * 4;
    auto write = [&](const std::vector<uint8_t>& output) {
        for (int y = written.top; y < written.bottom; ++y)
            std::memcpy(data + size_t(y) * stride + size_t(written.left) * 4,
                output.data() + row * size_t(y - read.top) + size_t(written.left - read.left) * 4,
                size_t(written.right - written.left) * 4);
    };
    // Compared where it lies and copied straight from the kept result: a
    // backdrop that stays costs two passes over its pixels, no copies. The
    // blur of a backdrop depends on its pixels alone, so a kept result serves
    // wherever they lie: a row of like tiles is blurred once, and a panel
    // moved over an unchanged picture is not blurred again.
    bool found = false;
    {
        std::lock_guard lock(g_mutex);
        for (auto kept = g_results.begin(); kept != g_results.end() && !found; ++kept) {
            if (kept->width != width || kept->height != height || kept->radius != pixels)
                continue;
            found = true;
            for (int y = 0; y < height && found; ++y)
                found = std::memcmp(kept->input.data() + row * y, beneath + size_t(y) * stride, row) == 0;
            if (found) {
                write(kept->output);
                g_results.splice(g_results.begin(), g_results, kept);
            }
        }
    }
    // Clipped to a part of the view, a kept result of the whole view whose
    // pixels beneath are those inside the clip serves: its pixels there are
    // the blur of what lies there, as a whole drawing shows them. Those
    // within the spread of the clip's side read pixels outside it, which a
    // caller drawing a part draws afresh too only as far as it keeps.
    if (!found && !(read == view)) {
        const size_t bytes = size_t(written.right - written.left) * 4;
        std::lock_guard lock(g_mutex);
        for (auto kept = g_results.begin(); kept != g_results.end() && !found; ++kept) {
            if (!kept->whole() || kept->radius != pixels || kept->viewWidth != view.right - view.left
                || kept->viewHeight != view.bottom - view.top)
                continue;
            const size_t keptRow = size_t(kept->width) * 4;
            auto at = [&](const std::vector<uint8_t>& pixels, int y) {
                return pixels.data() + keptRow * size_t(y - view.top) + size_t(written.left - view.left) * 4;
            };
            found = true;
            for (int y = written.top; y < written.bottom && found; ++y)
                found = std::memcmp(at(kept->input, y), data + size_t(y) * stride + size_t(written.left) * 4, bytes) == 0;
            if (found) {
                for (int y = written.top; y < written.bottom; ++y)
                    std::memcpy(data + size_t(y) * stride + size_t(written.left) * 4, at(kept->output, y), bytes);
                g_results.splice(g_results.begin(), g_results, kept);
            }
        }
    }
    if (!found && !firstFrame().isOpen() && read == written) {
        // Before the first frame nothing is kept (see below), and a blur
        // that writes every pixel it reads needs no copy: it is blurred where
        // it lies, sparing the launch a backdrop's worth of fresh memory.
        blurPixels(data + size_t(read.top) * stride + size_t(read.left) * 4, width, height, stride, 4, pixels);
    } else if (!found) {
        // Appended row by row, not sized first: fresh pages are not zeroed
        // only to be overwritten.
        std::vector<uint8_t> input;
        input.reserve(row * size_t(height));
        for (int y = 0; y < height; ++y)
            input.insert(input.end(), beneath + size_t(y) * stride, beneath + size_t(y) * stride + row);
        // Until the first frame is drawn nothing is kept: the launch would
        // fill fresh memory, the dearest part of a blur there, with copies
        // only later frames may use. The first frame that redraws a blur
        // after it keeps the result.
        if (!firstFrame().isOpen()) {
            blurPixels(input.data(), width, height, int(row), 4, pixels);
            write(input);
        } else {
            std::vector<uint8_t> output = input;
            blurPixels(output.data(), width, height, int(row), 4, pixels);
            write(output);
            keep({ width, height, pixels, view.right - view.left, view.bottom - view.top, read.left - view.left,
                read.top - view.top, std::move(input), std::move(output) });
        }
    }
    cairo_surface_mark_dirty_rectangle(target, written.left, written.top, written.right - written.left,
        written.bottom - written.top);
}

} // namespace kit
