#include "kit/draw/CoveredViews.h"

#include "kit/draw/DrawReach.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"
#include "kit/ui/VisualEffectView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace kit {

namespace {

// Whole device pixels, right and bottom excluded.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    Box intersect(const Box& o) const
    {
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
    Box unite(const Box& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return { std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom) };
    }
    bool holds(const Box& o) const
    {
        return o.empty() || (o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom);
    }
    bool meets(const Box& o) const { return !intersect(o).empty(); }
};

// Far enough from a pixel's edge to tell which side a computed edge is on.
constexpr double kNear = 1e-6;

int clampToInt(double value) { return int(std::clamp(value, -1e9, 1e9)); }

// The whole pixels a drawing inside `rect` (user space of `m`) may touch.
Box touched(const cairo_matrix_t& m, const Rect& rect)
{
    double xs[4] = { rect.minX(), rect.maxX(), rect.minX(), rect.maxX() };
    double ys[4] = { rect.minY(), rect.minY(), rect.maxY(), rect.maxY() };
    for (int i = 0; i < 4; ++i)
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    auto [left, right] = std::minmax({ xs[0], xs[1], xs[2], xs[3] });
    auto [top, bottom] = std::minmax({ ys[0], ys[1], ys[2], ys[3] });
    return { clampToInt(std::floor(left)), clampToInt(std::floor(top)), clampToInt(std::ceil(right)),
        clampToInt(std::ceil(bottom)) };
}

// Neither turned nor mirrored: a rectangle stays one on the pixels.
bool square(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0; }

// Where cairo puts a filled rectangle's far edge: it puts the corner and
// then the side's length on its grid of 1/256 pixel, so the edge lands
// within 1/256 of start + length, or exactly there when both lie on the grid.
double farEdge(double start, double length)
{
    const double a = start * 256, b = length * 256;
    if (std::abs(a - std::round(a)) < kNear && std::abs(b - std::round(b)) < kNear)
        return (std::round(a) + std::round(b)) / 256 + kNear;
    return start + length - 1.0 / 256 - kNear;
}

// The whole pixels that filling `rect` paints completely under a square `m`.
Box filled(const cairo_matrix_t& m, const Rect& rect)
{
    double x = rect.x(), y = rect.y(), width = rect.width(), height = rect.height();
    cairo_matrix_transform_point(&m, &x, &y);
    cairo_matrix_transform_distance(&m, &width, &height);
    return { clampToInt(std::ceil(x - kNear)), clampToInt(std::ceil(y - kNear)), clampToInt(std::floor(farEdge(x, width))),
        clampToInt(std::floor(farEdge(y, height))) };
}

// The colour `top` filled over an opaque `ground` leaves, as the drawing's
// own fills make it: one pixel filled with each in turn. None when it is not
// opaque.
std::optional<Color> filledOver(const Color& ground, const Color& top)
{
    cairo_surface_t* pixel = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(pixel);
    for (const Color* colour : { &ground, &top }) {
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_set_source_rgba(cr, colour->red, colour->green, colour->blue, colour->alpha);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(pixel);
    uint32_t argb = 0;
    std::memcpy(&argb, cairo_image_surface_get_data(pixel), sizeof argb);
    cairo_surface_destroy(pixel);
    if (argb >> 24 != 0xff)
        return std::nullopt;
    // Eight bits a channel, given back as the same eight bits.
    auto channel = [&](int shift) { return double((argb >> shift) & 0xff) / 255; };
    return Color::rgba(channel(16), channel(8), channel(0));
}

// One walk of the tree in drawing order.
struct Walk {
    struct Entry {
        const View* view = nullptr;
        int end = 0; // the last of its subtree
        Box own;     // what it draws before its subviews may touch
        Box all;     // what it and its subtree may touch
    };
    // A cover's pixels, filled at `index`; or what a blur view drawn at
    // `index` reads.
    struct Mark {
        int index;
        Box area;
    };
    // Beneath a view's subviews, where its own fill left one colour: the
    // whole pixels it filled (`box`), and what its subviews drawn so far
    // may have drawn over them (`drawn`).
    struct Ground {
        Box box;
        Color colour;
        Box drawn;
    };
    std::vector<Entry> entries;
    std::vector<Mark> covers;
    std::vector<Mark> readers;
    std::vector<std::pair<const View*, Color>> solids;
    double now = 0;
    const View* front = nullptr; // until reached
    const View* stop = nullptr;  // nothing from it on is drawn
    bool stopped = false;
    std::vector<const View*> aboveFront;

    // The front, or a view holding it, left undrawn: what follows is drawn
    // over where it would be, as the drawing passes it too.
    void passFront(const View& view)
    {
        if (front && (front == &view || std::find(aboveFront.begin(), aboveFront.end(), &view) != aboveFront.end()))
            front = nullptr;
    }

    // Where the view and its subtree may draw. `m`: the user space the view
    // is drawn in; `plain`: nothing above mixes in what lies beneath;
    // `reach`: what a drawing there may touch (the clip and masks);
    // `sure`: the pixels the clip and masks leave whole; `moved`: a sliding
    // transition above moves it anywhere in `reach`.
    Box visit(const View& view, cairo_matrix_t m, bool placed, bool plain, Box reach, Box sure, bool moved,
        const Ground* ground = nullptr)
    {
        if (stopped || &view == stop) {
            stopped = true;
            return {};
        }
        if (view.isHidden() || view.layer().hidden) {
            passFront(view);
            return {};
        }
        // Before the front only its ancestors draw, and only over it.
        bool over = false;
        if (front == &view)
            front = nullptr;
        else if (front) {
            if (std::find(aboveFront.begin(), aboveFront.end(), &view) == aboveFront.end())
                return {};
            over = true;
        }
        const View::Presentation shown = view.presentation();
        if (shown.alpha * shown.opacity < 0.01) {
            passFront(view);
            return {};
        }
        const Layer& layer = view.layer();
        const Rect bounds = shown.bounds;
        if (placed) {
            const Point anchor = layer.anchorPoint;
            cairo_matrix_translate(&m, shown.center.x, shown.center.y);
            const cairo_matrix_t t { shown.transform.a, shown.transform.b, shown.transform.c, shown.transform.d,
                shown.transform.tx, shown.transform.ty };
            cairo_matrix_multiply(&m, &t, &m);
            cairo_matrix_translate(&m, -anchor.x * bounds.width() - bounds.x(), -anchor.y * bounds.height() - bounds.y());
        }
        const int index = int(entries.size());
        entries.push_back({ &view, index, {}, {} });
        const Transition* transition = layer.activeTransition(now);
        plain = plain && shown.alpha * shown.opacity >= 1 && !transition && square(m);
        if (transition && transition->type != Transition::Type::Fade) {
            // A slide draws the view's contents moved, inside its bounds.
            reach = reach.intersect(touched(m, bounds));
            moved = true;
        }
        Box own = reach;
        if (auto area = ownReach(view, bounds); area && !moved)
            own = touched(m, *area).intersect(reach);
        // The one colour its fill leaves on the whole pixels it fills, if so.
        std::optional<Color> fill;
        if (plain && !over) {
            auto background = shown.backgroundColor ? shown.backgroundColor : layer.backgroundColor;
            if (background && background->alpha >= 1 && shown.cornerRadius <= 0)
                fill = *background;
            else if (background && background->alpha > 0 && shown.cornerRadius <= 0 && ground)
                fill = solidOver(view, *background, m, bounds, reach, sure, *ground);
            if (fill)
                covers.push_back({ index, filled(m, bounds).intersect(sure) });
            if (fill && !(background->alpha >= 1))
                solids.emplace_back(&view, *fill);
        }
        if (dynamic_cast<const VisualEffectView*>(&view) && !over)
            readers.push_back({ index, moved ? reach : touched(m, bounds) });
        if (layer.masksToBounds) {
            reach = reach.intersect(touched(m, bounds));
            // A rounded mask blends its corners with what lies beneath.
            if (shown.cornerRadius > 0)
                plain = false;
            else if (plain)
                sure = sure.intersect(filled(m, bounds));
        }
        // A view that only fills is the ground of its subviews where it fills.
        std::optional<Ground> beneath;
        if (fill && fillsOnly(view))
            beneath = Ground { filled(m, bounds).intersect(sure), *fill, {} };
        Box all = own;
        for (const auto& subview : view.subviews()) {
            const Box drawn = visit(*subview, m, true, plain, reach, sure, moved, beneath ? &*beneath : nullptr);
            all = all.unite(drawn);
            if (beneath)
                beneath->drawn = beneath->drawn.unite(drawn);
        }
        entries[size_t(index)].end = int(entries.size()) - 1;
        entries[size_t(index)].own = own;
        entries[size_t(index)].all = all;
        return all;
    }

    // The opaque colour a translucent background fills over `ground`, when
    // it lies there on whole pixels: no shadow or backdrop drawn first, no
    // edge cut in part by the clip or a mask, nothing drawn over the ground
    // since.
    static std::optional<Color> solidOver(const View& view, const Color& background, const cairo_matrix_t& m,
        const Rect& bounds, const Box& reach, const Box& sure, const Ground& ground)
    {
        if (view.layer().shadowOpacity > 0 || dynamic_cast<const VisualEffectView*>(&view))
            return std::nullopt;
        const Box box = filled(m, bounds);
        const Box touches = touched(m, bounds);
        if (box.left != touches.left || box.top != touches.top || box.right != touches.right || box.bottom != touches.bottom)
            return std::nullopt;
        const Box shown = box.intersect(reach);
        if (!sure.holds(shown) || !ground.box.holds(shown) || ground.drawn.meets(shown))
            return std::nullopt;
        return filledOver(ground.colour, background);
    }

    // The most of `area` one cover drawn after `index` fills, with no blur
    // view between reading any of it.
    Box filledAfter(int index, const Box& area) const
    {
        Box best;
        auto after = [index](const Mark& mark) { return mark.index <= index; };
        auto cover = std::partition_point(covers.begin(), covers.end(), after);
        auto reader = std::partition_point(readers.begin(), readers.end(), after);
        auto pixels = [](const Box& b) { return b.empty() ? 0LL : (long long)(b.right - b.left) * (b.bottom - b.top); };
        for (; cover != covers.end(); ++cover) {
            for (; reader != readers.end() && reader->index < cover->index; ++reader)
                if (reader->area.meets(area))
                    return best;
            const Box hole = cover->area.intersect(area);
            if (pixels(hole) > pixels(best))
                best = hole;
        }
        return best;
    }

    // Whether a cover drawn after `index` fills all of `area` with no blur
    // view between reading any of it.
    bool coveredAfter(int index, const Box& area) const
    {
        if (area.empty())
            return true;
        auto after = [index](const Mark& mark) { return mark.index <= index; };
        auto cover = std::partition_point(covers.begin(), covers.end(), after);
        auto reader = std::partition_point(readers.begin(), readers.end(), after);
        for (; cover != covers.end(); ++cover) {
            for (; reader != readers.end() && reader->index < cover->index; ++reader)
                if (reader->area.meets(area))
                    return false;
            if (cover->area.holds(area))
                return true;
        }
        return false;
    }
};

// The whole pixels the context's clip lets through, as one box; none when
// the clip cuts pixels in part (its edges would blend what lies beneath).
std::optional<Box> clipBox(cairo_t* cr)
{
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    std::optional<Box> box;
    if (list->status == CAIRO_STATUS_SUCCESS) {
        box = Box {};
        for (int i = 0; i < list->num_rectangles && box; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            if (r.x != std::round(r.x) || r.y != std::round(r.y) || r.width != std::round(r.width)
                || r.height != std::round(r.height))
                box.reset();
            else
                box = box->unite({ clampToInt(r.x), clampToInt(r.y), clampToInt(r.x + r.width), clampToInt(r.y + r.height) });
        }
    }
    cairo_rectangle_list_destroy(list);
    return box;
}

} // namespace

CoveredViews CoveredViews::find(const View& root, cairo_t* cr, bool placed, const View* front, const View* stop)
{
    CoveredViews found;
    const auto clip = clipBox(cr);
    if (!clip || clip->empty())
        return found;
    Walk walk;
    walk.now = shownNow();
    walk.front = front;
    walk.stop = stop;
    for (const View* view = front ? front->superview().get() : nullptr; view; view = view->superview().get())
        walk.aboveFront.push_back(view);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    walk.visit(root, m, placed, true, *clip, *clip, false);
    if (walk.covers.empty())
        return found;
    found.m_coversClip = walk.coveredAfter(-1, *clip);
    for (const auto& [view, colour] : walk.solids)
        found.m_solids.emplace(view, colour);
    for (size_t i = 0; i < walk.entries.size();) {
        const auto& entry = walk.entries[i];
        if (walk.coveredAfter(entry.end, entry.all)) {
            found.m_skips.emplace(entry.view, Skip::All);
            i = size_t(entry.end) + 1;
            continue;
        }
        if (walk.coveredAfter(int(i), entry.own))
            found.m_skips.emplace(entry.view, Skip::Body);
        else if (const Box hole = walk.filledAfter(int(i), entry.own); !hole.empty())
            found.m_holes.emplace(entry.view, Hole { hole.left, hole.top, hole.right, hole.bottom });
        ++i;
    }
    return found;
}

} // namespace kit
