#include "kit/draw/Renderer.h"

#include "kit/draw/AlphaGroup.h"
#include "kit/draw/Blur.h"
#include "kit/draw/ControlLooks.h"
#include "kit/draw/CoveredViews.h"
#include "kit/draw/DrawReach.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kit {

namespace {

void roundedRect(cairo_t* cr, const Rect& r, double radius)
{
    cairo_new_path(cr);
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    GraphicsContext::addPath(cr, BezierPath::roundedRect(r, radius));
}

void setColor(cairo_t* cr, const Color& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// The layer's shadow: its rounded bounds, blurred, offset and tinted.
void drawShadow(cairo_t* cr, const Layer& layer, const Rect& bounds, double scale)
{
    if (layer.shadowOpacity <= 0 || bounds.isEmpty())
        return;
    double pad = std::max(0.0, layer.shadowRadius) * 2 + 1;
    Rect area = bounds.insetBy(-pad, -pad);
    int width = static_cast<int>(std::ceil(area.width() * scale));
    int height = static_cast<int>(std::ceil(area.height() * scale));
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > 16'000'000)
        return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mcr = cairo_create(mask);
    cairo_scale(mcr, scale, scale);
    cairo_translate(mcr, -area.x(), -area.y());
    roundedRect(mcr, bounds, layer.cornerRadius);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    cairo_fill(mcr);
    cairo_destroy(mcr);
    cairo_surface_flush(mask);
    blurPixels(cairo_image_surface_get_data(mask), width, height, cairo_image_surface_get_stride(mask), 1,
        static_cast<int>(std::lround(layer.shadowRadius * scale)));
    cairo_surface_mark_dirty(mask);

    cairo_save(cr);
    cairo_translate(cr, area.x() + layer.shadowOffset.width, area.y() + layer.shadowOffset.height);
    cairo_scale(cr, 1 / scale, 1 / scale);
    setColor(cr, layer.shadowColor, std::clamp(layer.shadowOpacity, 0.0, 1.0));
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

double pathLength(cairo_t* cr)
{
    cairo_path_t* path = cairo_copy_path_flat(cr);
    double length = 0, x = 0, y = 0, startX = 0, startY = 0;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        auto* data = &path->data[i];
        switch (data->header.type) {
        case CAIRO_PATH_MOVE_TO:
            x = startX = data[1].point.x;
            y = startY = data[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            length += std::hypot(data[1].point.x - x, data[1].point.y - y);
            x = data[1].point.x;
            y = data[1].point.y;
            break;
        case CAIRO_PATH_CLOSE_PATH:
            length += std::hypot(startX - x, startY - y);
            x = startX;
            y = startY;
            break;
        case CAIRO_PATH_CURVE_TO:
            break;
        }
    }
    cairo_path_destroy(path);
    return length;
}

void drawShapeLayer(cairo_t* cr, const ShapeLayer& shape)
{
    if (shape.path.isEmpty())
        return;
    cairo_new_path(cr);
    GraphicsContext::addPath(cr, shape.path);
    if (shape.fillColor) {
        cairo_set_fill_rule(cr, shape.evenOddFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setColor(cr, *shape.fillColor);
        cairo_fill_preserve(cr);
    }
    double start = std::clamp(shape.strokeStart, 0.0, 1.0), end = std::clamp(shape.strokeEnd, 0.0, 1.0);
    if (shape.strokeColor && shape.lineWidth > 0 && end > start) {
        cairo_set_line_width(cr, shape.lineWidth);
        cairo_set_line_cap(cr, shape.lineCap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
                : shape.lineCap == LineCap::Square              ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, shape.lineJoin == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                : shape.lineJoin == LineJoin::Bevel                ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER);
        if (start > 0 || end < 1) {
            // A part of the path: one dash as long as the part, starting where it starts.
            double length = pathLength(cr);
            double dashes[2] = { std::max(1e-6, length * (end - start)), length + 1 };
            cairo_set_dash(cr, dashes, 2, -length * start);
        }
        setColor(cr, *shape.strokeColor);
        cairo_stroke_preserve(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_new_path(cr);
}

// Background, custom drawing, sublayers: what sits inside a layer's bounds
// before the subviews.
void drawLayerBody(const Layer& layer, const Rect& bounds, GraphicsContext& context,
    const std::optional<Color>& background, double cornerRadius)
{
    cairo_t* cr = context.cairo();
    drawShadow(cr, layer, bounds, context.scale());
    if (background && background->alpha > 0) {
        roundedRect(cr, bounds, cornerRadius);
        setColor(cr, *background);
        cairo_fill(cr);
    }
    if (auto* gradient = dynamic_cast<const GradientLayer*>(&layer); gradient && !gradient->colors.empty()) {
        cairo_save(cr);
        roundedRect(cr, bounds, cornerRadius);
        cairo_clip(cr);
        context.drawLinearGradient(gradient->colors, gradient->locations,
            { bounds.x() + gradient->startPoint.x * bounds.width(), bounds.y() + gradient->startPoint.y * bounds.height() },
            { bounds.x() + gradient->endPoint.x * bounds.width(), bounds.y() + gradient->endPoint.y * bounds.height() },
            bounds);
        cairo_restore(cr);
    }
    if (auto* shape = dynamic_cast<const ShapeLayer*>(&layer))
        drawShapeLayer(cr, *shape);
}

void drawBorder(cairo_t* cr, const Layer& layer, const Rect& bounds, double cornerRadius)
{
    if (layer.borderWidth <= 0 || layer.borderColor.alpha <= 0)
        return;
    double w = layer.borderWidth;
    roundedRect(cr, bounds.insetBy(w / 2, w / 2), std::max(0.0, cornerRadius - w / 2));
    cairo_set_line_width(cr, w);
    setColor(cr, layer.borderColor);
    cairo_stroke(cr);
}

// Whether the view's own drawing (backdrop, shadow, background, contents,
// look, border) can reach into the clip. A shape layer's path may lie
// anywhere, so it always can.
bool touchesClip(cairo_t* cr, const Layer& layer, const Rect& bounds)
{
    if (dynamic_cast<const ShapeLayer*>(&layer))
        return true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    Rect area = bounds.insetBy(-spillOf(layer), -spillOf(layer));
    return area.maxX() > x0 && area.minX() < x1 && area.maxY() > y0 && area.minY() < y1;
}

// Where a view and its subtree can draw, in its own bounds space as shown now.
std::optional<Rect> viewReach(const View& view, const View::Presentation& shown)
{
    auto area = ownReach(view, shown.bounds);
    if (!area || view.layer().masksToBounds)
        return area;
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden() || subview->layer().hidden)
            continue;
        const auto sub = subview->presentation();
        if (sub.alpha * sub.opacity < 0.01)
            continue;
        auto reach = viewReach(*subview, sub);
        if (!reach)
            return std::nullopt;
        // Its corners in this view's space, as drawView places the subview.
        const Point anchor = subview->layer().anchorPoint;
        const Point origin { sub.bounds.x() + anchor.x * sub.bounds.width(), sub.bounds.y() + anchor.y * sub.bounds.height() };
        for (Point corner : { reach->origin, Point { reach->maxX(), reach->minY() }, Point { reach->minX(), reach->maxY() },
                 Point { reach->maxX(), reach->maxY() } }) {
            const Point moved = sub.transform.apply({ corner.x - origin.x, corner.y - origin.y });
            area = uniteRects(*area, Rect(sub.center.x + moved.x, sub.center.y + moved.y, 0, 0));
        }
    }
    return area;
}

} // namespace

void Renderer::drawLayer(const Layer& layer, GraphicsContext& context)
{
    double alpha = std::clamp(layer.opacity, 0.0, 1.0);
    if (layer.hidden || alpha < 0.01)
        return;
    context.saveState();
    cairo_translate(context.cairo(), layer.frame.x(), layer.frame.y());
    Rect bounds { 0, 0, layer.frame.width(), layer.frame.height() };
    // A group limited to where its contents can draw: a fading bar in a
    // whole-window drawing costs a bar's pixels, not the window's.
    AlphaGroup group(context, alpha, alpha < 1 ? layerReach(layer, bounds) : std::nullopt);
    cairo_t* cr = context.cairo(); // the group's, while it is open
    drawLayerBody(layer, bounds, context, layer.backgroundColor, layer.cornerRadius);
    if (layer.masksToBounds) {
        roundedRect(cr, bounds, layer.cornerRadius);
        cairo_clip(cr);
    }
    const_cast<Layer&>(layer).draw(context, bounds);
    for (auto& sublayer : layer.sublayers())
        drawLayer(*sublayer, context);
    cairo_reset_clip(cr);
    drawBorder(cr, layer, bounds, layer.cornerRadius);
    group.end();
    context.restoreState();
}

namespace {

// While a drawing starts at a view in front (drawView with `front`): that
// view, and its ancestors, whose own drawing before their subviews is left out.
struct FrontStart {
    const View* front = nullptr;
    std::vector<const View*> ancestors;
    bool reached = false;
};
thread_local FrontStart* t_start = nullptr;

// While a drawing stops before a view (drawViewBeneath): that view, and
// whether it was reached, after which nothing is drawn.
struct BeneathStop {
    const View* stop = nullptr;
    bool reached = false;
};
thread_local BeneathStop* t_stop = nullptr;

// Whether a drawing that stops before a view has reached it with `view`.
bool stopsAt(const View& view)
{
    if (!t_stop)
        return false;
    if (&view == t_stop->stop)
        t_stop->reached = true;
    return t_stop->reached;
}

// What of a view is drawn while a drawing starts in front.
enum class Part { All, OverFront, Nothing };

Part partDrawn(const View& view)
{
    if (!t_start || t_start->reached)
        return Part::All;
    if (&view == t_start->front) {
        t_start->reached = true;
        return Part::All;
    }
    auto& ancestors = t_start->ancestors;
    return std::find(ancestors.begin(), ancestors.end(), &view) != ancestors.end() ? Part::OverFront : Part::Nothing;
}

// A view in front, or one that holds it, that is not drawn (hidden, see
// through, or painted over wholly by a later view) is passed all the same:
// what lies over it is drawn.
void passFront(const View& view)
{
    if (!t_start || t_start->reached)
        return;
    auto& ancestors = t_start->ancestors;
    if (&view == t_start->front || std::find(ancestors.begin(), ancestors.end(), &view) != ancestors.end())
        t_start->reached = true;
}

} // namespace

void Renderer::drawView(const View& root, GraphicsContext& context, const View& front)
{
    FrontStart start;
    start.front = &front;
    for (const View* view = front.superview().get(); view; view = view->superview().get())
        start.ancestors.push_back(view);
    FrontStart* outer = std::exchange(t_start, &start);
    drawView(root, context);
    t_start = outer;
}

void Renderer::drawViewBeneath(const View& root, GraphicsContext& context, const View& stop, const View* front)
{
    BeneathStop beneath;
    beneath.stop = &stop;
    BeneathStop* outer = std::exchange(t_stop, &beneath);
    if (front)
        drawView(root, context, *front);
    else
        drawView(root, context);
    t_stop = outer;
}

namespace {

// What a drawing leaves out, found when it starts (a drawing started inside
// another, by a view's own drawing, finds its own).
thread_local const CoveredViews* t_covered = nullptr;

class CoveredScope {
public:
    CoveredScope(const View& root, cairo_t* cr, bool placed)
        : m_found(CoveredViews::find(root, cr, placed, t_start && !t_start->reached ? t_start->front : nullptr,
              t_stop && !t_stop->reached ? t_stop->stop : nullptr))
        , m_outer(std::exchange(t_covered, &m_found))
    {
    }
    ~CoveredScope() { t_covered = m_outer; }
    const CoveredViews& found() const { return m_found; }
    CoveredScope(const CoveredScope&) = delete;
    CoveredScope& operator=(const CoveredScope&) = delete;

private:
    CoveredViews m_found;
    const CoveredViews* m_outer;
};

CoveredViews::Skip skipOf(const View& view) { return t_covered ? t_covered->skipOf(view) : CoveredViews::Skip::None; }

} // namespace

void Renderer::drawView(const View& view, GraphicsContext& context)
{
    if (view.isHidden() || view.layer().hidden)
        return;
    CoveredScope covered(view, context.cairo(), true);
    drawPlaced(view, context);
}

void Renderer::drawView(const View& view, GraphicsContext& context, const Color& ground)
{
    CoveredScope covered(view, context.cairo(), true);
    if (!covered.found().coversClip()) {
        cairo_t* cr = context.cairo();
        cairo_save(cr);
        setColor(cr, ground);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (view.isHidden() || view.layer().hidden)
        return;
    drawPlaced(view, context);
}

void Renderer::drawPlaced(const View& view, GraphicsContext& context)
{
    if (stopsAt(view))
        return;
    if (view.isHidden() || view.layer().hidden || skipOf(view) == CoveredViews::Skip::All) {
        passFront(view);
        return;
    }
    const View::Presentation shown = view.presentation();
    if (shown.alpha * shown.opacity < 0.01) {
        passFront(view);
        return;
    }
    cairo_t* cr = context.cairo();
    context.saveState();
    Rect bounds = shown.bounds;
    Point anchor = view.layer().anchorPoint;
    cairo_translate(cr, shown.center.x, shown.center.y);
    context.concat(shown.transform);
    cairo_translate(cr, -anchor.x * bounds.width() - bounds.x(), -anchor.y * bounds.height() - bounds.y());
    drawPresented(view, shown, context);
    context.restoreState();
}

void Renderer::drawViewContents(const View& view, GraphicsContext& context)
{
    if (view.isHidden() || view.layer().hidden)
        return;
    CoveredScope covered(view, context.cairo(), false);
    drawPresented(view, view.presentation(), context);
}

namespace {

// Where the old and the new contents sit, as fractions of the bounds, at a
// transition's progress.
struct SlideOffsets {
    Point before;
    Point after;
};

SlideOffsets slideOffsets(const Transition& transition, double progress)
{
    Point direction { 1, 0 }; // the new contents come in from the right
    switch (transition.subtype) {
    case Transition::Subtype::FromLeft:
        direction = { -1, 0 };
        break;
    case Transition::Subtype::FromTop:
        direction = { 0, -1 };
        break;
    case Transition::Subtype::FromBottom:
        direction = { 0, 1 };
        break;
    default:
        break;
    }
    Point coming { direction.x * (1 - progress), direction.y * (1 - progress) };
    Point going { -direction.x * progress, -direction.y * progress };
    switch (transition.type) {
    case Transition::Type::MoveIn:
        return { { 0, 0 }, coming };
    case Transition::Type::Reveal:
        return { going, { 0, 0 } };
    default:
        return { going, coming };
    }
}

} // namespace

void Renderer::drawPresented(const View& view, const View::Presentation& shown, GraphicsContext& context)
{
    const Transition* transition = view.layer().activeTransition(shownNow());
    if (!transition) {
        drawBody(view, shown, context, 1);
        return;
    }
    cairo_t* cr = context.cairo();
    const Rect bounds = shown.bounds;
    // The picture already holds the view's alpha as it was.
    const double progress = transition->progress(shownNow());
    context.saveState();
    if (transition->type == Transition::Type::Fade) {
        if (transition->snapshot)
            drawImage(cr, *transition->snapshot, bounds, 1 - progress);
        drawBody(view, shown, context, progress);
        context.restoreState();
        return;
    }
    // Slides stay inside the view's bounds.
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    SlideOffsets offsets = slideOffsets(*transition, progress);
    if (transition->snapshot) {
        Rect before { bounds.x() + offsets.before.x * bounds.width(), bounds.y() + offsets.before.y * bounds.height(),
            bounds.width(), bounds.height() };
        drawImage(cr, *transition->snapshot, before, 1);
    }
    cairo_translate(cr, offsets.after.x * bounds.width(), offsets.after.y * bounds.height());
    drawBody(view, shown, context, 1);
    context.restoreState();
}

namespace {

// A square background filled around `hole` (device pixels) that a later
// cover paints over whole: the pixels it leaves are the ones a whole fill
// gives, edges included, and the hole's are not filled for nothing.
void drawBackgroundAround(const Layer& layer, const Rect& bounds, GraphicsContext& context, const Color& background,
    const CoveredViews::Hole& hole)
{
    cairo_t* cr = context.cairo();
    drawShadow(cr, layer, bounds, context.scale());
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, hole.left, hole.top, hole.right - hole.left, hole.bottom - hole.top);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, background);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void Renderer::drawBody(const View& view, const View::Presentation& shown, GraphicsContext& context, double fade)
{
    double alpha = std::clamp(shown.alpha * shown.opacity * fade, 0.0, 1.0);
    if (alpha < 0.01)
        return;
    const Part part = partDrawn(view);
    if (part == Part::Nothing)
        return;
    cairo_t* cr = context.cairo();
    const Layer& layer = view.layer();
    Rect bounds = shown.bounds;
    // Outside the clip (another part of the window is being drawn) only
    // subviews and sublayers may still reach in, and not through a mask.
    const bool own = touchesClip(cr, layer, bounds);
    if (!own && layer.masksToBounds)
        return;
    // Beneath the view in front, only what lies over it is drawn; a view's
    // own drawing that its subviews paint over is not.
    const bool painted = part == Part::All && skipOf(view) != CoveredViews::Skip::Body;
    const bool beneath = own && painted;
    context.saveState();
    AlphaGroup group(context, alpha, alpha < 1 ? viewReach(view, shown) : std::nullopt);
    cr = context.cairo(); // the group's, while it is open
    if (beneath) {
        // Blur views work on what is already drawn beneath them.
        drawBackdrop(view, context);
        auto background = shown.backgroundColor ? shown.backgroundColor : layer.backgroundColor;
        // A see-through fill over one colour is that colour's blend, filled opaquely.
        if (auto solid = t_covered ? t_covered->solidOf(view) : std::nullopt)
            background = solid;
        const CoveredViews::Hole* hole = t_covered ? t_covered->holeOf(view) : nullptr;
        if (hole && background && background->alpha > 0 && shown.cornerRadius <= 0
            && !dynamic_cast<const GradientLayer*>(&layer) && !dynamic_cast<const ShapeLayer*>(&layer))
            drawBackgroundAround(layer, bounds, context, *background, *hole);
        else
            drawLayerBody(layer, bounds, context, background, shown.cornerRadius);
    }
    context.saveState();
    if (layer.masksToBounds) {
        roundedRect(cr, bounds, shown.cornerRadius);
        cairo_clip(cr);
    }
    if (beneath && view.hasCustomDrawing()) {
        context.saveState();
        const_cast<View&>(view).draw(context, bounds);
        context.restoreState();
    }
    if (beneath) {
        // A view's own layer may draw too (a drawer block or a layer subclass).
        context.saveState();
        const_cast<Layer&>(layer).draw(context, bounds);
        context.restoreState();
        drawControlLook(view, context);
        for (auto& sublayer : layer.sublayers())
            drawLayer(*sublayer, context);
    } else if (painted) {
        for (auto& sublayer : layer.sublayers())
            drawLayer(*sublayer, context);
    }
    for (auto& subview : view.subviews())
        drawPlaced(*subview, context);
    context.restoreState();
    if (own && !(t_stop && t_stop->reached))
        drawBorder(cr, layer, bounds, shown.cornerRadius);
    group.end();
    context.restoreState();
}

std::optional<Rect> Renderer::drawnArea(const View& view)
{
    const auto reach = viewReach(view, view.presentation());
    if (!reach)
        return std::nullopt;
    std::optional<Rect> area;
    for (Point point : { reach->origin, Point { reach->maxX(), reach->minY() }, Point { reach->minX(), reach->maxY() },
             Point { reach->maxX(), reach->maxY() } }) {
        point = toWindow(view, point);
        const Rect corner(point.x, point.y, 0, 0);
        area = area ? uniteRects(*area, corner) : corner;
    }
    return area;
}

Point Renderer::toWindow(const View& view, Point point)
{
    for (const View* v = &view; v && v->superview(); v = v->superview().get()) {
        const auto shown = v->presentation();
        const Point anchor = v->layer().anchorPoint;
        const Point offset { point.x - shown.bounds.x() - anchor.x * shown.bounds.width(),
            point.y - shown.bounds.y() - anchor.y * shown.bounds.height() };
        const Point moved = shown.transform.apply(offset);
        point = { shown.center.x + moved.x, shown.center.y + moved.y };
    }
    return point;
}

std::shared_ptr<Image> Renderer::snapshot(const View& view)
{
    Rect bounds = view.presentation().bounds;
    if (bounds.isEmpty() || view.isHidden() || !view.window())
        return nullptr;
    double scale = screenScale();
    return renderImage(bounds.size, scale, [&](cairo_t* cr) {
        GraphicsContext context(cr, scale);
        cairo_translate(cr, -bounds.x(), -bounds.y());
        drawViewContents(view, context);
    });
}

std::shared_ptr<Image> Renderer::renderView(View& view, double scale)
{
    view.layoutIfNeeded();
    Rect bounds = view.bounds();
    if (scale <= 0)
        scale = screenScale();
    return renderImage(bounds.size, scale, [&](cairo_t* cr) {
        GraphicsContext context(cr, scale);
        cairo_translate(cr, -bounds.x(), -bounds.y());
        drawViewContents(view, context);
    });
}

} // namespace kit
