#include "kit/draw/AlphaGroup.h"

#include "kit/base/Queue.h"
#include "kit/image/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>


namespace kit {

namespace {
bool g_ownPixels = true;
int g_ownOpened = 0;

// Pixels of groups laid down, kept for the groups of the next frame: a
// fading view's group is about as big frame after frame, and fresh memory
// costs a page fault per page (or a huge page's clearing) every time.
struct Kept {
    std::shared_ptr<Image> pixels;
    bool used = false; // since the last frame ended
};
std::vector<Kept> g_kept;

// The pixels kept warm (keepWarm): held here as well while a group or g_kept
// has them, so frameEnded never gives them back.
std::shared_ptr<Image> g_warm;
// Made on the background queue, taken by the main thread.
struct Making {
    std::mutex mutex;
    std::shared_ptr<Image> made;
    int width = 0, height = 0; // asked for
};
Making& making()
{
    static auto* state = new Making; // a worker may finish after statics unwind
    return *state;
}

// The warm pixels when they hold `wanted` pixels and no group has them.
std::shared_ptr<Image> warmPixels(int64_t wanted)
{
    {
        Making& state = making();
        std::lock_guard lock(state.mutex);
        if (state.made)
            g_warm = std::move(state.made);
    }
    if (!g_warm || g_warm.use_count() > 1 || int64_t(g_warm->pixelWidth()) * g_warm->pixelHeight() < wanted)
        return nullptr;
    return g_warm;
}

// Clear pixels for a group of `width` by `height`, rows packed: the
// smallest kept ones that hold it, or new ones.
std::shared_ptr<Image> groupPixels(int width, int height)
{
    const int64_t wanted = int64_t(width) * height;
    auto best = g_kept.end();
    for (auto kept = g_kept.begin(); kept != g_kept.end(); ++kept) {
        const int64_t holds = int64_t(kept->pixels->pixelWidth()) * kept->pixels->pixelHeight();
        if (holds >= wanted
            && (best == g_kept.end() || holds < int64_t(best->pixels->pixelWidth()) * best->pixels->pixelHeight()))
            best = kept;
    }
    std::shared_ptr<Image> pixels;
    if (best != g_kept.end()) {
        pixels = std::move(best->pixels);
        g_kept.erase(best);
    } else {
        pixels = warmPixels(wanted);
        if (!pixels)
            return std::make_shared<Image>(width, height, 1.0); // starts clear
    }
    std::memset(pixels->data(), 0, size_t(wanted) * 4);
    return pixels;
}
} // namespace

void AlphaGroup::keepWarm(std::shared_ptr<Image> pixels) { g_warm = std::move(pixels); }

void AlphaGroup::keepWarm(int width, int height)
{
    if (g_warm && g_warm->pixelWidth() == width && g_warm->pixelHeight() == height)
        return;
    Making& state = making();
    {
        std::lock_guard lock(state.mutex);
        if (state.width == width && state.height == height)
            return;
        state.width = width;
        state.height = height;
    }
    backgroundQueue().async([width, height] {
        auto pixels = std::make_shared<Image>(width, height, 1.0);
        pixels->bringPagesIn();
        Making& state = making();
        std::lock_guard lock(state.mutex);
        if (state.width == width && state.height == height)
            state.made = std::move(pixels);
    });
}

void AlphaGroup::setOwnPixels(bool on) { g_ownPixels = on; }
int AlphaGroup::ownGroupsOpened() { return g_ownOpened; }

void AlphaGroup::frameEnded()
{
    std::erase_if(g_kept, [](Kept& kept) { return !std::exchange(kept.used, false); });
}

AlphaGroup::AlphaGroup(GraphicsContext& context, double alpha, const std::optional<Rect>& reach)
    : m_context(context)
    , m_alpha(alpha)
{
    if (alpha >= 1)
        return;
    cairo_t* cr = context.cairo();
    if (reach) {
        // Out to whole pixels: nothing is drawn between the reach and them,
        // and a clip of whole pixels is one the group can copy.
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (Point corner : { reach->origin, Point { reach->maxX(), reach->minY() }, Point { reach->minX(), reach->maxY() },
                 Point { reach->maxX(), reach->maxY() } }) {
            double x = corner.x, y = corner.y;
            cairo_user_to_device(cr, &x, &y);
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
            std::ceil(bottom) - std::floor(top));
        cairo_clip(cr);
        cairo_set_matrix(cr, &matrix);
    }
    m_open = true;
    if (!g_ownPixels || !openOwn())
        cairo_push_group(cr);
}

AlphaGroup::~AlphaGroup() { end(); }

// Cairo's group, made by hand: a surface over the clip's whole pixels (within
// the target), placed where the target has them, with the drawing state
// cairo's group would keep.
bool AlphaGroup::openOwn()
{
    cairo_t* cr = m_context.cairo();
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (scaleX != 1 || scaleY != 1 || offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY))
        return false;
    cairo_pattern_t* source = cairo_get_source(cr);
    if (cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID)
        return false;

    // The clip, in device space: boxes only (a rounded clip is a path).
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* boxes = cairo_copy_clip_rectangle_list(cr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_matrix(cr, &matrix);
    const bool boxed = boxes->status == CAIRO_STATUS_SUCCESS && boxes->num_rectangles > 0;
    // The clip's extents are whole pixels of the target; the group covers
    // them (cairo's has the same size and place).
    const int left = std::max(0, int(std::lround(x0 + offsetX)));
    const int top = std::max(0, int(std::lround(y0 + offsetY)));
    const int right = std::min(cairo_image_surface_get_width(target), int(std::lround(x1 + offsetX)));
    const int bottom = std::min(cairo_image_surface_get_height(target), int(std::lround(y1 + offsetY)));
    if (!boxed || right <= left || bottom <= top) {
        cairo_rectangle_list_destroy(boxes);
        return false;
    }

    m_pixels = groupPixels(right - left, bottom - top);
    m_surface = cairo_image_surface_create_for_data(m_pixels->data(), CAIRO_FORMAT_ARGB32, right - left, bottom - top,
        (right - left) * 4);
    cairo_surface_set_device_offset(m_surface, offsetX - left, offsetY - top);
    cairo_t* group = cairo_create(m_surface);
    for (int i = 0; i < boxes->num_rectangles; ++i) {
        const auto& box = boxes->rectangles[i];
        cairo_rectangle(group, box.x, box.y, box.width, box.height);
    }
    cairo_rectangle_list_destroy(boxes);
    cairo_clip(group);
    cairo_set_matrix(group, &matrix);
    cairo_set_source(group, source);
    cairo_set_operator(group, cairo_get_operator(cr));
    cairo_set_antialias(group, cairo_get_antialias(cr));
    cairo_set_fill_rule(group, cairo_get_fill_rule(cr));
    cairo_set_tolerance(group, cairo_get_tolerance(cr));
    cairo_set_line_width(group, cairo_get_line_width(cr));
    cairo_set_line_cap(group, cairo_get_line_cap(cr));
    cairo_set_line_join(group, cairo_get_line_join(cr));
    cairo_set_miter_limit(group, cairo_get_miter_limit(cr));
    if (int dashes = cairo_get_dash_count(cr); dashes > 0) {
        std::vector<double> dash(static_cast<size_t>(dashes));
        double dashOffset = 0;
        cairo_get_dash(cr, dash.data(), &dashOffset);
        cairo_set_dash(group, dash.data(), dashes, dashOffset);
    }
    cairo_set_font_face(group, cairo_get_font_face(cr));
    cairo_matrix_t fontMatrix;
    cairo_get_font_matrix(cr, &fontMatrix);
    cairo_set_font_matrix(group, &fontMatrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_set_font_options(group, options);
    cairo_font_options_destroy(options);
    m_outer = m_context.exchangeCairo(group);
    ++g_ownOpened;
    return true;
}

void AlphaGroup::end()
{
    if (!std::exchange(m_open, false))
        return;
    if (!m_outer) {
        cairo_t* cr = m_context.cairo();
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, m_alpha);
        return;
    }
    cairo_destroy(m_context.exchangeCairo(m_outer));
    cairo_surface_flush(m_surface);
    cairo_t* cr = m_outer;
    m_outer = nullptr;
    // The group's device space is the target's: laid down unmoved.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint_with_alpha(cr, m_alpha);
    cairo_restore(cr);
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    g_kept.push_back({ std::move(m_pixels), true });
}

} // namespace kit
