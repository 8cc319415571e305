/*
 * Flattens a view tree into one byte string plus an entry per drawn view, so that two frames can
 * be compared without keeping the views alive. The walk carries each view's placement, a hash of
 * its ancestors' fades and clips, and its branch down to the subviews, so a change high in the
 * tree shows in the bytes of the views below it. changesTo() then compares entries by view address
 * and owner, while drawnOutside() ignores the bytes and looks at branches only.
 */
#include "kit/draw/DrawnRecord.h"

#include "kit/base/Checks.h"
#include "kit/draw/ControlLooks.h"
#include "kit/draw/DrawReach.h"
#include "kit/draw/FontLibrary.h"
#include "kit/draw/Renderer.h"
#include "kit/draw/TextLayout.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <typeinfo>

namespace kit {

void LookBytes::add(const Color& color) { add(color.red), add(color.green), add(color.blue), add(color.alpha); }

void LookBytes::add(const FontSpec& font) { add(font.family), add(font.weight), add(font.italic), add(font.size); }

void LookBytes::add(const TextStyle& style)
{
    add(style.font), add(style.color), add(style.alignment), add(style.lines), add(style.lineBreak);
}

namespace {

// A view's bounds space to the window's, as Renderer::toWindow maps a point.
struct Placement {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // This placement after the view's own within its superview.
    Placement then(const View::Presentation& shown, Point anchor) const
    {
        const AffineTransform& t = shown.transform;
        // With bounds of 100 by 50 at the origin, an anchor of (0.5, 0.5), a centre of (60, 40)
        // and no turn, origin is (50, 25) and the shift is (10, 15): where the view's top left
        // corner lands.
        const Point origin { shown.bounds.x() + anchor.x * shown.bounds.width(),
            shown.bounds.y() + anchor.y * shown.bounds.height() };
        // p -> center + t(p - origin)
        const Placement local { t.a, t.b, t.c, t.d, t.tx + shown.center.x - (t.a * origin.x + t.c * origin.y),
            t.ty + shown.center.y - (t.b * origin.x + t.d * origin.y) };
        // The local step applies first and this placement second; swapped, a turned or scaled
        // parent would misplace its subviews.
        return { a * local.a + c * local.b, b * local.a + d * local.b, a * local.c + c * local.d,
            b * local.c + d * local.d, a * local.tx + c * local.ty + tx, b * local.tx + d * local.ty + ty };
    }
    // Takes the box around the four mapped corners, since a turn can make any of them the
    // outermost. A quarter turn (a 0, b 1, c -1, d 0) takes a 10 by 20 rectangle at the origin to
    // x -20 to 0 and y 0 to 10.
    Rect map(const Rect& r) const
    {
        Rect area;
        // Uniting with the empty starting rectangle would pull the point (0, 0) into the area.
        bool first = true;
        for (Point corner : { r.origin, Point { r.maxX(), r.minY() }, Point { r.minX(), r.maxY() }, Point { r.maxX(), r.maxY() } }) {
            const Point p = apply(corner);
            const Rect point(p.x, p.y, 0, 0);
            area = first ? point : uniteRects(area, point);
            first = false;
        }
        return area;
    }
};

uint64_t mix(uint64_t hash, const std::string& bytes)
{
    // FNV-1a, 64 bits.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A layer's own values and its sublayers'; `always` when one draws what no
// value tells.
void addLayer(LookBytes& out, const Layer& layer, bool& always)
{
    out.add(layer.frame), out.add(layer.anchorPoint), out.add(layer.cornerRadius), out.add(layer.masksToBounds);
    out.add(layer.borderWidth), out.add(layer.borderColor), out.add(layer.backgroundColor), out.add(layer.shadowColor);
    out.add(layer.shadowOffset), out.add(layer.shadowRadius), out.add(layer.shadowOpacity), out.add(layer.opacity);
    out.add(layer.hidden), out.add(layer.contentsScale);
    if (layer.drawer)
        always = true;
    if (auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
        // The count goes before the items so that values cannot pass from one list to the next and
        // still give the same bytes.
        out.add(gradient->colors.size());
        for (const auto& color : gradient->colors)
            out.add(color);
        out.add(gradient->locations.size());
        for (double location : gradient->locations)
            out.add(location);
        out.add(gradient->startPoint), out.add(gradient->endPoint);
    } else if (auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
        out.add(shape->path.elements().size());
        for (const auto& element : shape->path.elements()) {
            out.add(element.type), out.add(element.point), out.add(element.control1), out.add(element.control2);
            out.add(element.center), out.add(element.radius), out.add(element.startAngle), out.add(element.endAngle);
            out.add(element.clockwise);
        }
        out.add(shape->fillColor), out.add(shape->strokeColor), out.add(shape->lineWidth), out.add(shape->lineCap);
        out.add(shape->lineJoin), out.add(shape->evenOddFill), out.add(shape->strokeStart), out.add(shape->strokeEnd);
    }
    // A layer class of its own draws in its own way.
    if (typeid(layer) != typeid(Layer) && typeid(layer) != typeid(GradientLayer) && typeid(layer) != typeid(ShapeLayer))
        always = true;
    out.add(layer.sublayers().size());
    for (const auto& sublayer : layer.sublayers())
        addLayer(out, *sublayer, always);
}

} // namespace

DrawnRecord DrawnRecord::of(const View& window)
{
    KIT_ASSERT_MAIN_THREAD();
    DrawnRecord record;
    record.m_entries.reserve(512);
    record.m_values.reserve(64 * 1024);
    // The starting value of 64-bit FNV-1a; mix() carries the hash on from here.
    record.visit(window, 0xcbf29ce484222325ull);
    return record;
}

void DrawnRecord::visit(const View& root, uint64_t rootInherited)
{
    const double now = shownNow();
    // `order`: its place among its siblings, which decides what it is drawn over.
    auto walk = [&](auto& self, const View& view, size_t order, const Placement& placement, uint64_t inherited,
                    const View* top) -> void {
        // As the renderer leaves a view out.
        if (view.isHidden() || view.layer().hidden)
            return;
        const View::Presentation shown = view.presentation();
        // The product counts: an alpha of 0.1 with an opacity of 0.05 gives 0.005 and leaves the
        // view out with its subtree. A view left out has no entry, so changesTo() sees it as come
        // or gone.
        if (shown.alpha * shown.opacity < 0.01)
            return;
        const Layer& layer = view.layer();
        // The root keeps the identity placement, so areas are in its own bounds space and not
        // where it sits on a screen.
        const Placement placed = &view == &root ? placement : placement.then(shown, layer.anchorPoint);
        Entry entry;
        entry.owner = view.weak_from_this();
        entry.top = top;
        // An offset and not a pointer, because m_values may move as it grows.
        entry.from = m_values.size();
        LookBytes out(m_values);
        out.add(inherited), out.add(order);
        // The whole placement is written, so moving a parent also marks its subviews as changed.
        out.add(placed.a), out.add(placed.b), out.add(placed.c), out.add(placed.d), out.add(placed.tx), out.add(placed.ty);
        out.add(shown.bounds), out.add(shown.alpha), out.add(shown.opacity), out.add(shown.backgroundColor);
        out.add(shown.cornerRadius), out.add(view.bounds()), out.add(view.contentMode());
        // Custom drawing whose changes are all named is drawn when named.
        bool always = view.hasCustomDrawing() && !view.namesItsDrawingChanges();
        addLayer(out, layer, always);
        const bool inTransition = layer.activeTransition(now) != nullptr;
        out.add(inTransition);
        if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view); spinner && spinner->isAnimating())
            always = true; // it turns with the clock
        appendControlLook(view, out);
        // Taken before the subviews are walked, so the entry spans the view's own bytes and none
        // of theirs.
        entry.length = m_values.size() - entry.from;
        entry.always = always || inTransition;
        if (inTransition) {
            // A transition draws a picture of the whole subtree.
            entry.area = Renderer::drawnArea(view);
        } else if (auto reach = ownReach(view, shown.bounds)) {
            entry.area = placed.map(*reach);
        }
        // What the subviews are drawn through: the fade and the clip.
        std::string through;
        LookBytes passed(through);
        passed.add(shown.alpha), passed.add(shown.opacity), passed.add(layer.masksToBounds);
        // Bounds and corners affect the subviews only when the layer clips, so resizing a view
        // that does not clip leaves this hash alone.
        if (layer.masksToBounds)
            passed.add(shown.bounds), passed.add(shown.cornerRadius);
        // Chaining onto the inherited hash folds in the whole line of ancestors, yet adds just
        // eight bytes to an entry at any depth.
        const uint64_t below = mix(inherited, through);
        m_entries.insert_or_assign(&view, std::move(entry));
        size_t index = 0;
        // Hidden subviews use up an index too: hiding the second of three leaves the third at 2,
        // so it does not count as changed. The root's direct subviews become the top of their own
        // branches.
        for (const auto& subview : view.subviews())
            self(self, *subview, index++, placed, below, top ? top : subview.get());
    };
    walk(walk, root, 0, Placement {}, rootInherited, nullptr);
}

std::optional<std::vector<Rect>> DrawnRecord::changesTo(const DrawnRecord& now, std::vector<const View*>* tops) const
{
    std::vector<Rect> areas;
    if (tops)
        tops->clear();
    // Compares ownership and not addresses, which still works once a view is gone and its weak
    // pointer has expired.
    auto sameOwner = [](const Entry& a, const Entry& b) { return !a.owner.owner_before(b.owner) && !b.owner.owner_before(a.owner); };
    auto add = [&](const Entry& entry) {
        if (!entry.area)
            return false;
        // An empty area is dropped from both lists, so areas and tops stay paired by index.
        if (!entry.area->isEmpty()) {
            areas.push_back(*entry.area);
            if (tops)
                tops->push_back(entry.top);
        }
        return true;
    };
    for (const auto& [view, entry] : now.m_entries) {
        auto found = m_entries.find(view);
        // An old entry at the same address but of another owner is no match; the second loop adds
        // its area.
        const Entry* before = found != m_entries.end() && sameOwner(found->second, entry) ? &found->second : nullptr;
        // The cheap tests come first and the bytes last. A view marked as always in either record
        // is never skipped, even with equal bytes.
        if (before && !entry.always && !before->always && before->length == entry.length && before->area == entry.area
            && m_values.compare(before->from, before->length, now.m_values, entry.from, entry.length) == 0)
            continue;
        // A view that moved gives two areas, the new place and the old one, as what it uncovered
        // must be drawn again too. On nullopt, tops may be filled in part and is of no use to the
        // caller.
        if (!add(entry) || (before && !add(*before)))
            return std::nullopt;
    }
    for (const auto& [view, entry] : m_entries) {
        auto found = now.m_entries.find(view);
        if (found != now.m_entries.end() && sameOwner(found->second, entry))
            continue;
        if (!add(entry))
            return std::nullopt;
    }
    return areas;
}

std::optional<std::vector<Rect>> DrawnRecord::drawnOutside(const DrawnRecord& now, const std::vector<const View*>& beneath) const
{
    std::vector<Rect> areas;
    for (const auto& [view, entry] : m_entries) {
        auto found = now.m_entries.find(view);
        const bool same = found != now.m_entries.end() && !found->second.owner.owner_before(entry.owner)
            && !entry.owner.owner_before(found->second.owner);
        // Both conditions must hold: a view that moved from one branch to another is reported even
        // if both are in beneath. Changed values play no part here, as changesTo() reports those.
        if (same && found->second.top == entry.top
            && (!entry.top || std::find(beneath.begin(), beneath.end(), entry.top) != beneath.end()))
            continue;
        if (!entry.area)
            return std::nullopt;
        if (!entry.area->isEmpty())
            areas.push_back(*entry.area);
    }
    return areas;
}

} // namespace kit
