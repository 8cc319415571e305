#include "kit/host/FrameLoop.h"

#include "kit/base/Clock.h"
#include "kit/base/FirstFrame.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/AlphaGroup.h"
#include "kit/draw/DrawReach.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenUpdates.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The pixels of `outer` outside `inner` (which lies within it), as up to four strips.
std::vector<kit::Rect> borderAround(const kit::Rect& outer, const kit::Rect& inner)
{
    std::vector<kit::Rect> strips;
    if (inner.isEmpty()) {
        if (!outer.isEmpty())
            strips.push_back(outer);
        return strips;
    }
    auto add = [&](double x, double y, double w, double h) {
        if (w > 0 && h > 0)
            strips.emplace_back(x, y, w, h);
    };
    add(outer.minX(), outer.minY(), outer.width(), inner.minY() - outer.minY());
    add(outer.minX(), inner.maxY(), outer.width(), outer.maxY() - inner.maxY());
    add(outer.minX(), inner.minY(), inner.minX() - outer.minX(), inner.height());
    add(inner.maxX(), inner.minY(), outer.maxX() - inner.maxX(), inner.height());
    return strips;
}

} // namespace

namespace kit {

namespace {

// Input is looked at least this often while nothing animates.
constexpr double kIdleWait = 0.008;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Whether `view` covers its bounds opaquely on screen as drawn now
// (running animations included) with nothing above it mixing in what lies
// beneath: opaque with an opaque square background, and no ancestor that
// fades, rounds off, turns or is in a transition.
bool coversItsBounds(const View& view)
{
    const auto own = view.presentation();
    auto background = own.backgroundColor ? own.backgroundColor : view.layer().backgroundColor;
    if (!view.isOpaque() || !background || background->alpha < 1 || own.cornerRadius > 0)
        return false;
    const double now = shownNow();
    for (const View* v = &view; v; v = v->superview().get()) {
        const auto shown = v->presentation();
        const AffineTransform& t = shown.transform;
        if (v->isHidden() || v->layer().hidden || shown.alpha * shown.opacity < 1 || t.b != 0 || t.c != 0 || t.a <= 0
            || t.d <= 0 || v->layer().activeTransition(now)
            || (v != &view && v->layer().masksToBounds && shown.cornerRadius > 0))
            return false;
    }
    return true;
}

Rect boundsOnWindow(const View& view)
{
    const Rect bounds = view.presentation().bounds;
    const Point a = Renderer::toWindow(view, bounds.origin), b = Renderer::toWindow(view, { bounds.maxX(), bounds.maxY() });
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

// The part of the window `view` shows as drawn now: its bounds, cut by
// every ancestor that masks to its own.
Rect shownOnWindow(const View& view)
{
    Rect shown = boundsOnWindow(view);
    for (const View* v = view.superview().get(); v && v->superview(); v = v->superview().get())
        if (v->layer().masksToBounds)
            shown = shown.intersection(boundsOnWindow(*v));
    return shown;
}

// The window's subview `view` lies in (the window itself for the window).
const View* topOf(const Window& window, const View& view)
{
    const View* top = &view;
    while (top->superview() && top->superview().get() != &window)
        top = top->superview().get();
    return top;
}

// The front-most view that covers the whole window opaquely (a full-screen
// screen over the ones beneath it), or null.
const View* windowCover(const Window& window)
{
    const Rect all = window.bounds();
    const View* cover = nullptr;
    auto visit = [&](auto& self, const View& view) -> void {
        if (view.isHidden() || view.layer().hidden || view.presentation().alpha < 0.01)
            return;
        if (&view != &window && coversItsBounds(view)) {
            Rect shown = shownOnWindow(view);
            if (shown.minX() <= all.minX() + 0.01 && shown.minY() <= all.minY() + 0.01
                && shown.maxX() >= all.maxX() - 0.01 && shown.maxY() >= all.maxY() - 0.01)
                cover = &view;
        }
        for (const auto& subview : view.subviews())
            self(self, *subview);
    };
    visit(visit, window);
    return cover;
}


// Whether a blur view that is drawn (not beneath `front`) reaches into
// `area` (window points): a blur reads what lies around it, which a part
// drawn alone does not draw again, so such a part is drawn with the whole window.
bool blursInto(const Window& window, const Rect& area, const View* front)
{
    bool passedFront = front == nullptr;
    bool found = false;
    auto visit = [&](auto& self, const View& view) -> void {
        if (found || view.isHidden() || view.layer().hidden || view.alpha() < 0.01)
            return;
        if (&view == front)
            passedFront = true;
        if (passedFront && dynamic_cast<const VisualEffectView*>(&view) && shownOnWindow(view).intersects(area)) {
            found = true;
            return;
        }
        for (const auto& subview : view.subviews())
            self(self, *subview);
    };
    visit(visit, window);
    return found;
}

// The areas of a frame (pixels) drawn as few times as they can be: one
// inside another is drawn with it, and two are drawn as the one around both
// when that has no more pixels than the two apart (a moving screen's area and
// its fading table's, both cut to the window). Each drawing also walks the
// whole tree, so fewer is cheaper even at the same pixels.
void joinOverlapping(std::vector<Rect>& areas)
{
    auto pixels = [](const Rect& area) { return area.width() * area.height(); };
    // Those inside another go first, in one pass: a move gives an area for
    // every view of the moving screen, where it was and where it is.
    std::sort(areas.begin(), areas.end(), [&](const Rect& a, const Rect& b) { return pixels(a) > pixels(b); });
    std::vector<Rect> kept;
    for (const Rect& area : areas)
        if (std::none_of(kept.begin(), kept.end(), [&](const Rect& outer) { return outer.intersection(area) == area; }))
            kept.push_back(area);
    areas = std::move(kept);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size() && !merged; ++i)
            for (size_t j = i + 1; j < areas.size() && !merged; ++j) {
                const Rect both = uniteRects(areas[i], areas[j]);
                if (pixels(both) > pixels(areas[i]) + pixels(areas[j]))
                    continue;
                areas[i] = both;
                areas.erase(areas.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
}

// Whether views of the window's subviews after the first `branches` cover
// `part` (window points) opaquely, so nothing drawn before them shows there.
bool coveredAfter(const Window& window, const Rect& part, size_t branches)
{
    bool covered = false;
    auto visit = [&](auto& self, const View& view) -> void {
        if (covered || view.isHidden() || view.layer().hidden || view.presentation().alpha < 0.01)
            return;
        if (coversItsBounds(view)) {
            const Rect shown = shownOnWindow(view);
            if (shown.minX() <= part.minX() && shown.minY() <= part.minY() && shown.maxX() >= part.maxX()
                && shown.maxY() >= part.maxY()) {
                covered = true;
                return;
            }
        }
        for (const auto& subview : view.subviews())
            self(self, *subview);
    };
    const auto& subviews = window.subviews();
    for (size_t i = branches; i < subviews.size() && !covered; ++i)
        visit(visit, *subviews[i]);
    return covered;
}

// What is known of each area a frame draws by parts: the first of the
// window's subviews its changes lie in (-1: the window's own drawing, or not
// known), and whether it is drawn on the whole pixels it touches alone
// rather than with one more around (a blur shows beside it there).
struct AreaFacts {
    std::vector<int> branch;
    std::vector<char> exact;
    Rect frame;       // the window's, in the screen's points
    double scale = 1; // pixels per point
    // The first window subview drawn over a kept picture of what lies
    // beneath it (-1: none): a blur before it is right in that picture.
    int beneathFrom = -1;
    void erase(size_t i)
    {
        branch.erase(branch.begin() + std::ptrdiff_t(i));
        exact.erase(exact.begin() + std::ptrdiff_t(i));
    }
    void add(int from)
    {
        branch.push_back(from);
        exact.push_back(false);
    }
    // `area` (window points) grown to the whole pixels it touches.
    Rect onPixels(const Rect& area) const
    {
        constexpr double slack = 1e-6;
        const double left = std::floor((frame.x() + area.minX()) * scale + slack),
                     top = std::floor((frame.y() + area.minY()) * scale + slack),
                     right = std::ceil((frame.x() + area.maxX()) * scale - slack),
                     bottom = std::ceil((frame.y() + area.maxY()) * scale - slack);
        return { left / scale - frame.x(), top / scale - frame.y(), (right - left) / scale, (bottom - top) / scale };
    }
};

// Grows each area (window points) that reaches where a blur view reads to
// all it reads, so the blur reads only what is drawn afresh; with
// `spinners`, adds the parts of spinning activity indicators first.
// With `facts`: a blur reads only what is drawn before it, so an area whose
// changes all lie in later subviews grows only where it shows the blur
// itself (a time label ticking on a corner player over a blurred feed
// leaves the feed be); such an area is then drawn on its own pixels alone,
// so none beside it where the blur shows is drawn again.
void reachUnderBlurs(const Window& window, std::vector<Rect>& areas, bool spinners, AreaFacts* facts = nullptr)
{
    // Within a millionth of a point: off whole points, an area grown to a
    // blur's reach can end an ulp short of it (x + w rounds), and would
    // else be grown again on every pass, for ever.
    auto holds = [](const Rect& outer, const Rect& inner) {
        constexpr double slack = 1e-6;
        return outer.minX() <= inner.minX() + slack && outer.minY() <= inner.minY() + slack
            && outer.maxX() >= inner.maxX() - slack && outer.maxY() >= inner.maxY() - slack;
    };
    // Only the window's part of an area is drawn: a view changing off the
    // window (a parked one) must not reach a blur's edge out there.
    const Rect all = window.bounds();
    for (size_t i = areas.size(); i-- > 0;) {
        areas[i] = areas[i].intersection(all);
        if (areas[i].isEmpty()) {
            areas.erase(areas.begin() + std::ptrdiff_t(i));
            if (facts)
                facts->erase(i);
        }
    }
    // A spinning activity indicator turns with the clock, as a whole frame
    // would show it. A blur reads what lies around it: an area it reaches
    // into takes it whole, with all it reads, so it reads only what is
    // drawn afresh.
    for (bool grown = true, first = true; grown; first = false) {
        grown = false;
        // `branch`: the window subview the view lies in (-1: the window).
        auto visit = [&](auto& self, const View& view, int branch) -> void {
            if (view.isHidden() || view.layer().hidden || view.presentation().alpha < 0.01)
                return;
            if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view); spinners && first && spinner && spinner->isAnimating()) {
                if (Rect area = boundsOnWindow(view).insetBy(-kDrawSpill, -kDrawSpill).intersection(all); !area.isEmpty()) {
                    areas.push_back(area);
                    if (facts)
                        facts->add(-1);
                }
                grown = true; // blurs seen before it look again
            }
            if (auto* blur = dynamic_cast<const VisualEffectView*>(&view)) {
                const double reads = 3 * blur->blurRadius() + 2;
                const Rect drawn = boundsOnWindow(view);
                const Rect needed = drawn.insetBy(-reads, -reads);
                for (size_t i = 0; i < areas.size(); ++i) {
                    Rect& area = areas[i];
                    if (!area.intersects(needed) || holds(area, needed))
                        continue;
                    // Drawn over the picture of what lies beneath, the blur is not drawn again.
                    if (facts && branch >= 0 && branch < facts->beneathFrom && facts->branch[i] >= facts->beneathFrom)
                        continue;
                    // Changes drawn after the blur leave what it reads as it
                    // was: it is drawn again only where the area shows it.
                    if (facts && facts->branch[i] > branch) {
                        const Rect shows = facts->onPixels(area).intersection(drawn);
                        if (shows.isEmpty() || coveredAfter(window, shows, size_t(branch + 1))) {
                            facts->exact[i] = true;
                            continue;
                        }
                    }
                    const Rect both = uniteRects(area, needed);
                    grown = grown || both != area;
                    area = both;
                    // What it draws again is drawn from the blur on.
                    if (facts)
                        facts->branch[i] = std::min(facts->branch[i], branch);
                }
            }
            const auto& subviews = view.subviews();
            for (size_t i = 0; i < subviews.size(); ++i)
                self(self, *subviews[i], branch >= 0 ? branch : int(i));
        };
        visit(visit, window, -1);
    }
}

// Areas (window points) as the whole pixels they touch and one more
// around, for anti-aliased edges, within `all`; those `facts` call exact
// without the one more.
std::vector<Rect> pixelsOf(const std::vector<Rect>& points, const Rect& frame, double scale, const Rect& all,
    const AreaFacts* facts = nullptr)
{
    std::vector<Rect> pixels;
    for (size_t i = 0; i < points.size(); ++i) {
        const Rect& area = points[i];
        if (facts && i < facts->exact.size() && facts->exact[i]) {
            const Rect on = facts->onPixels(area);
            const Rect whole = Rect(std::round((frame.x() + on.x()) * scale), std::round((frame.y() + on.y()) * scale),
                std::round(on.width() * scale), std::round(on.height() * scale)).intersection(all);
            if (!whole.isEmpty())
                pixels.push_back(whole);
            continue;
        }
        const Rect exact((frame.x() + area.x()) * scale, (frame.y() + area.y()) * scale, area.width() * scale,
            area.height() * scale);
        const Rect whole = Rect(std::floor(exact.minX()) - 1, std::floor(exact.minY()) - 1,
            std::ceil(exact.maxX()) - std::floor(exact.minX()) + 2, std::ceil(exact.maxY()) - std::floor(exact.minY()) + 2)
                               .intersection(all);
        if (!whole.isEmpty())
            pixels.push_back(whole);
    }
    return pixels;
}

// Pixels past a part's edge that it is drawn with (and that are then put back).
constexpr int kEdgeReach = 2;

// Draws into `picture` within `area` (pixels; `draw` gets a context clipped
// `reach` pixels wider) and leaves every pixel outside `area` as it was.
// Where a shape's edge crosses a clip's side, Cairo covers the pixels there
// unlike a drawing without that side: a round button's edge at a part's edge
// column came out a grey level off a whole drawing. Drawn past the part, an
// edge running nearly upright crosses the clip's side outside it; what the
// drawing left there is put back.
void drawWithin(Image& picture, const Rect& area, int reach, const std::function<void(cairo_t*)>& draw)
{
    const Rect all(0, 0, picture.pixelWidth(), picture.pixelHeight());
    const Rect clip = area.insetBy(-reach, -reach).intersection(all);
    const auto ring = borderAround(clip, area);
    std::vector<uint8_t> kept;
    auto each = [&](auto&& row) {
        size_t at = 0;
        for (const Rect& strip : ring) {
            const size_t left = size_t(strip.x()) * 4, bytes = size_t(strip.width()) * 4;
            for (int y = int(strip.minY()); y < int(strip.maxY()); ++y, at += bytes)
                row(picture.data() + size_t(y) * picture.stride() + left, at, bytes);
        }
        return at;
    };
    kept.resize(each([](uint8_t*, size_t, size_t) { }));
    each([&](uint8_t* pixels, size_t at, size_t bytes) { std::memcpy(kept.data() + at, pixels, bytes); });
    drawIntoPixels(picture.data(), picture.pixelWidth(), picture.pixelHeight(), picture.stride(), [&](cairo_t* cr) {
        cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
        cairo_clip(cr);
        draw(cr);
    });
    each([&](uint8_t* pixels, size_t at, size_t bytes) { std::memcpy(pixels, kept.data() + at, bytes); });
}

} // namespace

// A picture made on a worker with its pages brought in; taken once, by the
// main thread. Let go when no one waits for it any more.
struct FrameLoop::Ahead {
    std::mutex mutex;
    bool making = false;
    bool wanted = false;
    std::shared_ptr<Image> picture;
};

FrameLoop::FrameLoop(double framePeriod) : m_framePeriod(framePeriod), m_ahead(std::make_shared<Ahead>()) { }

FrameLoop::~FrameLoop()
{
    std::lock_guard lock(m_ahead->mutex);
    m_ahead->wanted = false;
    m_ahead->picture.reset();
}

bool FrameLoop::beneathPictureReady() const
{
    if (m_beneath || m_before)
        return true;
    std::lock_guard lock(m_ahead->mutex);
    return m_ahead->picture != nullptr;
}

void FrameLoop::keepSpare(int width, int height, double scale)
{
    std::lock_guard lock(m_ahead->mutex);
    const auto& picture = m_ahead->picture;
    if (picture && picture->pixelWidth() == width && picture->pixelHeight() == height && picture->scale() == scale)
        return;
    m_ahead->picture.reset();
    m_ahead->wanted = true;
    if (m_ahead->making)
        return;
    m_ahead->making = true;
    backgroundQueue().async([ahead = m_ahead, width, height, scale] {
        auto made = std::make_shared<Image>(width, height, scale);
        made->bringPagesIn();
        std::lock_guard lock(ahead->mutex);
        ahead->making = false;
        if (ahead->wanted && !ahead->picture)
            ahead->picture = std::move(made);
    });
}

void FrameLoop::letBeneathGo()
{
    if (!m_beneath)
        return;
    {
        // Its pixels wait for the next move; what they hold is drawn over whole then.
        std::lock_guard lock(m_ahead->mutex);
        if (!m_ahead->picture)
            m_ahead->picture = std::move(m_beneath->picture);
    }
    m_beneath.reset();
}

void FrameLoop::letBeforeGo()
{
    if (!m_before)
        return;
    {
        std::lock_guard lock(m_ahead->mutex);
        if (!m_ahead->picture)
            m_ahead->picture = std::move(m_before->picture);
    }
    m_before.reset();
}

void FrameLoop::waitForWork()
{
    m_animating = animationsRunning();
    double wait = m_animating ? std::clamp(m_nextFrame - now(), 0.0, m_framePeriod) : kIdleWait;
    mainRunLoop().waitForWork(wait);
}

bool FrameLoop::runTurn()
{
    mainRunLoop().runOnce(0);
    if (mainRunLoop().takeLoudWork())
        m_loud = true;
    for (auto& view : ScreenUpdates::take())
        if (std::find(m_parts.begin(), m_parts.end(), view) == m_parts.end())
            m_parts.push_back(std::move(view));
    double at = now();
    if (m_animating || animationsRunning()) {
        if (at < m_nextFrame)
            return false;
        m_animationFrame = true;
    }
    if (!m_whole && !m_animationFrame && !m_loud && m_parts.empty())
        return false;
    m_nextFrame = std::max(m_nextFrame + m_framePeriod, at);
    return true;
}

std::shared_ptr<const Image> FrameLoop::drawFrame(double scale, Rect* changed)
{
    // What moves is measured, drawn and noted for the next frame at one moment.
    ShownMoment moment;
    Rect part;
    const bool drawnOver = !m_whole && drawChanges(scale, part);
    m_parts.clear();
    m_animationFrame = false;
    m_loud = false;
    // Nothing moves: what lay beneath is not kept.
    if (!animationsRunning())
        letBeneathGo();
    // Pixels kept for fading views' groups that the last frame left unused go back.
    AlphaGroup::frameEnded();
    auto window = Application::shared().keyWindow();
    if (drawnOver) {
        // Pixels for what lies beneath the next move, made ahead by a worker:
        // fresh pages on the move's first frame would cost it more than it
        // gains. Asked for by a loop that draws by parts, not by one that
        // draws a single whole frame.
        if (!m_beneath && !m_before && m_picture)
            keepSpare(m_picture->pixelWidth(), m_picture->pixelHeight(), m_picture->scale());
        noteMoving(window.get());
        if (changed)
            *changed = part;
        return m_picture;
    }
    m_whole = false;
    letBeneathGo();
    letBeforeGo();
    Size size = Screen::main().bounds().size;
    int width = std::max(0, int(std::ceil(size.width * scale - 1e-9)));
    int height = std::max(0, int(std::ceil(size.height * scale - 1e-9)));
    if (!m_picture || m_picture->pixelWidth() != width || m_picture->pixelHeight() != height
        || m_picture->scale() != scale)
        m_picture = std::make_shared<Image>(width, height, scale);
    if (width > 0 && height > 0) {
        drawIntoPixels(m_picture->data(), width, height, m_picture->stride(), [&](cairo_t* cr) {
            if (!window) {
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_paint(cr);
                return;
            }
            layOut(*window);
            const View* cover = windowCover(*window);
            cairo_scale(cr, scale, scale);
            GraphicsContext context(cr, scale);
            if (cover) {
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_paint(cr);
                Renderer::drawView(*window, context, *cover);
            } else {
                // No black under a screen that paints every pixel itself.
                Renderer::drawView(*window, context, Color::black());
            }
        });
    }
    // A screen that starts to fade or shrink away opens a group as big as
    // the window: its pixels are made warm ahead.
    if (width > 0 && height > 0)
        AlphaGroup::keepWarm(width, height);
    m_drawnWindow = window;
    m_drawnScale = scale;
    m_recorded = window != nullptr;
    if (window)
        m_record = DrawnRecord::of(*window);
    noteMoving(window.get());
    // Drawn: what waited for the first frame may start.
    firstFrame().drawn();
    if (changed)
        *changed = Rect(0, 0, width, height);
    return m_picture;
}


std::shared_ptr<View> FrameLoop::movingBranch(const Window& window) const
{
    // The window's own drawing after its subviews (a border), its fade or a
    // cross-fade would lay what is drawn beneath under it apart from the rest.
    const auto shown = window.presentation();
    if (shown.alpha * shown.opacity < 1 || window.layer().borderWidth > 0 || window.layer().activeTransition(shownNow()))
        return nullptr;
    const auto& subviews = window.subviews();
    size_t first = subviews.size();
    bool known = true;
    auto note = [&](const View& view) {
        const View* top = &view;
        while (top->superview() && top->superview().get() != &window)
            top = top->superview().get();
        auto found = std::find_if(subviews.begin(), subviews.end(), [&](const auto& subview) { return subview.get() == top; });
        known = known && found != subviews.end();
        first = std::min(first, size_t(found - subviews.begin()));
    };
    bool any = false;
    for (auto& view : animatedViewsNow())
        if (view->window() == &window) {
            note(*view);
            any = true;
        }
    for (const auto& moving : m_moving)
        if (auto view = moving.view.lock(); view && view->window() == &window)
            note(*view);
    if (!any || !known || first >= subviews.size())
        return nullptr;
    return subviews[first];
}

bool FrameLoop::keepBeneath(const Window& window, const std::shared_ptr<View>& stop, const View* cover, double scale,
    const std::vector<Rect>& areas, const std::vector<Rect>& shown, const DrawnRecord* now)
{
    const auto& subviews = window.subviews();
    const int width = m_picture->pixelWidth(), height = m_picture->pixelHeight();
    auto fits = [&](const Image& picture) {
        return picture.pixelWidth() == width && picture.pixelHeight() == height && picture.scale() == scale;
    };
    const bool kept = m_beneath && fits(*m_beneath->picture) && m_beneath->stop.lock() == stop
        && m_beneath->cover.lock().get() == cover && m_beneath->order.size() == subviews.size()
        && std::equal(subviews.begin(), subviews.end(), m_beneath->order.begin(),
            [](const auto& view, const auto& was) { return was.lock() == view; });
    std::vector<Rect> redraw = areas;
    if (!kept) {
        std::shared_ptr<Image> picture = m_beneath && fits(*m_beneath->picture) ? m_beneath->picture : nullptr;
        std::optional<std::vector<Rect>> since; // pixels, when drawn over the frame kept from before
        if (!picture && m_before && now && fits(*m_before->picture)) {
            // It shows the window as its record says: drawn again where the
            // views changed since, where it shows what is not beneath `stop`
            // now, and where views were named since.
            std::vector<const View*> under;
            for (const auto& view : subviews) {
                if (view == stop)
                    break;
                under.push_back(view.get());
            }
            std::vector<const View*> tops;
            auto changes = m_before->record.changesTo(*now, &tops);
            auto outside = m_before->record.drawnOutside(*now, under);
            if (changes && outside) {
                // Changes in `stop`'s branch and those over it are not beneath
                // (a view of a branch gone from the window was, as likely as not).
                std::vector<Rect> points;
                for (size_t i = 0; i < changes->size(); ++i)
                    if (!tops[i] || std::find(under.begin(), under.end(), tops[i]) != under.end()
                        || std::none_of(subviews.begin(), subviews.end(), [&](const auto& view) { return view.get() == tops[i]; }))
                        points.push_back((*changes)[i]);
                points.insert(points.end(), outside->begin(), outside->end());
                points.insert(points.end(), m_before->named.begin(), m_before->named.end());
                // This turn's named views beneath; what changed since the
                // last frame otherwise is in the changes since the kept one.
                for (const auto& view : m_parts) {
                    const View* top = view.get();
                    while (top->superview() && top->superview().get() != &window)
                        top = top->superview().get();
                    if (top == &window || std::find(under.begin(), under.end(), top) != under.end())
                        points.push_back(shownOnWindow(*view));
                }
                reachUnderBlurs(window, points, false);
                since = pixelsOf(points, window.frame(), scale, Rect(0, 0, width, height));
                joinOverlapping(*since);
                picture = std::move(m_before->picture);
            }
        }
        letBeforeGo();
        if (!picture) {
            // Fresh pages would cost this frame more than drawing it as a
            // whole frame does: the pixels made ahead, else a later frame's.
            std::lock_guard lock(m_ahead->mutex);
            if (m_ahead->picture && fits(*m_ahead->picture))
                picture = std::move(m_ahead->picture);
        }
        if (!picture) {
            keepSpare(width, height, scale);
            return false;
        }
        m_beneath = Beneath { std::move(picture), stop, cover ? const_cast<View*>(cover)->sharedView() : nullptr, {}, {} };
        m_beneath->order.assign(subviews.begin(), subviews.end());
        // Drawn over the frame from before, it holds all; else nothing yet.
        if (since)
            redraw = std::move(*since);
        else
            m_beneath->drawn.emplace();
    }
    if (auto& drawn = m_beneath->drawn) {
        // What this frame shows of it and it does not hold yet is drawn, with
        // all a blur there reads.
        std::vector<Rect> missing;
        for (const Rect& area : shown) {
            std::vector<Rect> left { area };
            for (const Rect& held : *drawn) {
                std::vector<Rect> rest;
                for (const Rect& piece : left) {
                    const Rect both = piece.intersection(held);
                    if (both.isEmpty()) {
                        rest.push_back(piece);
                        continue;
                    }
                    auto strips = borderAround(piece, both);
                    rest.insert(rest.end(), strips.begin(), strips.end());
                }
                left = std::move(rest);
            }
            for (const Rect& piece : left) {
                const Rect frame = window.frame();
                missing.push_back(Rect(piece.x() / scale - frame.x(), piece.y() / scale - frame.y(), piece.width() / scale,
                    piece.height() / scale));
            }
        }
        if (!missing.empty()) {
            reachUnderBlurs(window, missing, false);
            auto pixels = pixelsOf(missing, window.frame(), scale, Rect(0, 0, width, height));
            redraw.insert(redraw.end(), pixels.begin(), pixels.end());
            joinOverlapping(redraw);
        }
        // Each area drawn is held whole; one inside another says nothing more.
        for (const Rect& area : redraw) {
            std::erase_if(*drawn, [&](const Rect& held) { return area.intersection(held) == held; });
            if (std::none_of(drawn->begin(), drawn->end(), [&](const Rect& held) { return held.intersection(area) == area; }))
                drawn->push_back(area);
        }
        // Forgetting a part only draws it again when it shows.
        constexpr size_t kHeldParts = 32;
        if (drawn->size() > kHeldParts)
            drawn->erase(drawn->begin(), drawn->end() - std::ptrdiff_t(kHeldParts));
    }
    Image& picture = *m_beneath->picture;
    for (const Rect& area : redraw)
        drawWithin(picture, area, kEdgeReach, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_scale(cr, scale, scale);
            GraphicsContext context(cr, scale);
            Renderer::drawViewBeneath(window, context, *stop, cover);
        });
    return true;
}

void FrameLoop::layOut(Window& window)
{
    // Screens under one that covers the window do not show, so they are not
    // laid out either (a screen under a full-screen player whose tab bar
    // hides) until they show again.
    const View* cover = windowCover(window);
    // Held, so the check after the layout compares with a live view.
    const auto held = cover ? const_cast<View*>(cover)->sharedView() : nullptr;
    if (cover)
        window.layoutIfNeeded(*cover);
    if (!cover || windowCover(window) != cover)
        window.layoutIfNeeded();
}

void FrameLoop::noteMoving(const Window* window)
{
    m_moving.clear();
    m_movingKnown = window != nullptr;
    m_drawnOrder.clear();
    if (!window)
        return;
    m_drawnOrder.assign(window->subviews().begin(), window->subviews().end());
    for (auto& view : animatedViewsNow()) {
        if (view->window() != window)
            continue;
        auto area = Renderer::drawnArea(*view);
        if (!area) {
            m_movingKnown = false;
            return;
        }
        m_moving.push_back({ view, *area, topOf(*window, *view) });
    }
}

bool FrameLoop::movingAreas(const Window& window, std::vector<Rect>& areas, std::vector<int>& branches,
    std::vector<char>& exact, double scale, int beneathFrom) const
{
    if (!m_movingKnown || transitionsRunning())
        return false;
    areas.clear();
    // A moving view's branch is known while the window's subviews keep the
    // order the last frame drew them in.
    const auto& subviews = window.subviews();
    const bool sameOrder = std::equal(subviews.begin(), subviews.end(), m_drawnOrder.begin(), m_drawnOrder.end(),
        [](const auto& view, const auto& was) { return was.lock() == view; });
    auto branchOf = [&](const View* top) {
        auto found = std::find_if(subviews.begin(), subviews.end(), [&](const auto& view) { return view.get() == top; });
        return sameOrder && top && found != subviews.end() ? int(found - subviews.begin()) : -1;
    };
    AreaFacts facts { {}, {}, window.frame(), scale, beneathFrom };
    // Where each was (it may have stopped since) and where it is.
    for (const auto& moving : m_moving) {
        Rect area = moving.area;
        int branch = -1;
        if (auto view = moving.view.lock(); view && view->window() == &window) {
            auto now = Renderer::drawnArea(*view);
            if (!now)
                return false;
            area = uniteRects(area, *now);
            if (const View* top = topOf(window, *view); top == moving.top)
                branch = branchOf(top);
        }
        areas.push_back(area);
        facts.add(branch);
    }
    for (auto& view : animatedViewsNow()) {
        if (view->window() != &window)
            continue;
        auto now = Renderer::drawnArea(*view);
        if (!now)
            return false;
        areas.push_back(*now);
        facts.add(branchOf(topOf(window, *view)));
    }
    auto holds = [](const Rect& outer, const Rect& inner) { return outer.intersection(inner) == inner; };
    reachUnderBlurs(window, areas, true, &facts);
    // One drawn inside another is drawn with it.
    for (size_t i = 0; i < areas.size();) {
        bool inside = areas[i].isEmpty();
        for (size_t j = 0; j < areas.size() && !inside; ++j)
            inside = j != i && holds(areas[j], areas[i]) && (areas[j] != areas[i] || j < i);
        if (inside) {
            areas.erase(areas.begin() + std::ptrdiff_t(i));
            facts.erase(i);
        } else {
            ++i;
        }
    }
    branches = std::move(facts.branch);
    exact = std::move(facts.exact);
    return true;
}

// The changed views' part of the window and what moving views cover, drawn
// over the last frame; false when the last frame cannot be drawn over
// (another window, scale or size, a view that is no longer in the window,
// or a move whose reach has no limit).
bool FrameLoop::drawChanges(double scale, Rect& changed)
{
    auto window = Application::shared().keyWindow();
    if (!window || !m_picture || m_drawnWindow.lock() != window || m_drawnScale != scale
        || (m_parts.empty() && !m_animationFrame && !m_loud))
        return false;
    for (const auto& view : m_parts)
        if (view->window() != window.get())
            return false;
    // After ordinary work or a move, the views are compared with the last
    // frame's; after quiet timers alone only the views they named changed.
    std::optional<DrawnRecord> record;
    std::vector<Rect> areas;
    std::vector<const View*> tops;
    std::vector<int> from; // per area, the window subview its change lies in (-1: not known)
    if (m_loud || m_animationFrame) {
        if (!m_recorded)
            return false;
        if (m_loud)
            layOut(*window);
        record = DrawnRecord::of(*window);
        auto changes = m_record.changesTo(*record, &tops);
        if (!changes)
            return false;
        areas = std::move(*changes);
        // A subview that came over another or went under it since may have
        // been drawn beneath a blur it is drawn over now: then none is known.
        const auto& subviews = window->subviews();
        const bool sameOrder = std::equal(subviews.begin(), subviews.end(), m_drawnOrder.begin(), m_drawnOrder.end(),
            [](const auto& view, const auto& was) { return was.lock() == view; });
        for (const View* top : tops) {
            auto found = std::find_if(subviews.begin(), subviews.end(), [&](const auto& view) { return view.get() == top; });
            from.push_back(sameOrder && top && found != subviews.end() ? int(found - subviews.begin()) : -1);
        }
    }
    // While views move, what lies beneath them is a picture kept apart and
    // drawn again only where it changed: where the views there changed and
    // the named ones there are.
    const View* cover = nullptr;
    std::shared_ptr<View> stop = m_animationFrame ? movingBranch(*window) : nullptr;
    std::vector<Rect> beneath; // window points
    int beneathFrom = -1;      // stop's place among the window's subviews
    if (stop) {
        const auto& subviews = window->subviews();
        auto place = [&](const View* top) {
            auto found = std::find_if(subviews.begin(), subviews.end(), [&](const auto& view) { return view.get() == top; });
            return size_t(found - subviews.begin());
        };
        auto branch = [&](const View* view) {
            while (view->superview() && view->superview().get() != window.get())
                view = view->superview().get();
            return view;
        };
        const size_t front = place(stop.get());
        beneathFrom = int(front);
        cover = windowCover(*window);
        // Drawn from a screen over the moving views, nothing beneath them is drawn.
        if (cover && place(branch(cover)) >= front)
            stop = nullptr;
        // A view of a branch gone from the window was beneath as likely as not.
        for (size_t i = 0; stop && i < areas.size(); ++i)
            if (!tops[i] || place(tops[i]) < front || place(tops[i]) == subviews.size())
                beneath.push_back(areas[i]);
        for (size_t i = 0; stop && i < m_parts.size(); ++i)
            if (const View* top = branch(m_parts[i].get()); top == window.get() || place(top) < front) {
                beneath.push_back(shownOnWindow(*m_parts[i]));
                areas.push_back(beneath.back());
                from.push_back(-1);
            }
        reachUnderBlurs(*window, beneath, false);
    }
    const Rect frame = window->frame();
    const Rect all(0, 0, m_picture->pixelWidth(), m_picture->pixelHeight());
    auto toPixels = [&](const std::vector<Rect>& points) { return pixelsOf(points, frame, scale, all); };
    std::vector<Rect> beneathPixels = toPixels(beneath);
    // The parts to draw (pixels), with what changed beneath where it changed.
    // Over the picture of what lies beneath `stop` (at `beneathFrom`), a blur
    // there is in that picture as a whole drawing shows it: what is drawn from
    // `stop` on need not grow for it.
    auto measure = [&, changes = areas, from = std::move(from)](int beneathFrom) -> std::optional<std::vector<Rect>> {
        std::vector<Rect> points = changes;
        AreaFacts facts { from, std::vector<char>(points.size(), false), frame, scale, beneathFrom };
        reachUnderBlurs(*window, points, false, &facts);
        if (m_animationFrame) {
            std::vector<Rect> moving;
            std::vector<int> branches;
            std::vector<char> exact;
            if (!movingAreas(*window, moving, branches, exact, scale, beneathFrom))
                return std::nullopt;
            points.insert(points.end(), moving.begin(), moving.end());
            facts.branch.insert(facts.branch.end(), branches.begin(), branches.end());
            facts.exact.insert(facts.exact.end(), exact.begin(), exact.end());
        }
        std::vector<Rect> pixels = pixelsOf(points, frame, scale, all, &facts);
        pixels.insert(pixels.end(), beneathPixels.begin(), beneathPixels.end());
        joinOverlapping(pixels);
        return pixels;
    };
    auto measured = measure(stop ? beneathFrom : -1);
    if (!measured)
        return false;
    std::vector<Rect> moved = std::move(*measured);
    joinOverlapping(beneathPixels);
    struct Part {
        Rect area;                 // pixels
        std::shared_ptr<View> front; // drawn from, when it covers its part opaquely
        bool overBeneath = false;    // drawn from `front` over the picture of what lies beneath it
        // Drawn past its edge (pixels, put back after): a named view's part
        // is not, so a video picture filling it is sampled only inside it
        // (sampled past its own edge, Cairo takes a slower way).
        int reach = kEdgeReach;
    };
    std::vector<Part> parts;
    for (const auto& view : m_parts) {
        Rect onWindow = shownOnWindow(*view);
        if (onWindow.isEmpty())
            continue;
        Rect exact((frame.x() + onWindow.x()) * scale, (frame.y() + onWindow.y()) * scale, onWindow.width() * scale,
            onWindow.height() * scale);
        // A view that covers its bounds opaquely is drawn with what lies over
        // it and nothing beneath, on the whole pixels it covers; the border
        // pixels it covers in part are drawn whole, with what lies beneath,
        // as thin parts of their own.
        const bool front = coversItsBounds(*view);
        const Rect outer(std::floor(exact.minX() + 0.01), std::floor(exact.minY() + 0.01),
            std::ceil(exact.maxX() - 0.01) - std::floor(exact.minX() + 0.01),
            std::ceil(exact.maxY() - 0.01) - std::floor(exact.minY() + 0.01));
        const Rect inner(std::ceil(exact.minX() - 0.01), std::ceil(exact.minY() - 0.01),
            std::floor(exact.maxX() + 0.01) - std::ceil(exact.minX() - 0.01),
            std::floor(exact.maxY() + 0.01) - std::ceil(exact.minY() - 0.01));
        std::vector<Part> pieces;
        if (front && (inner.width() <= 0 || inner.height() <= 0)) {
            pieces.push_back({ outer, nullptr, false, 0 });
        } else if (front) {
            pieces.push_back({ inner, view, false, 0 });
            for (const Rect& edge : borderAround(outer, inner))
                pieces.push_back({ edge, nullptr, false, 0 });
        } else {
            pieces.push_back({ Rect(std::floor(exact.minX()) - 1, std::floor(exact.minY()) - 1,
                                   std::ceil(exact.maxX()) - std::floor(exact.minX()) + 2,
                                   std::ceil(exact.maxY()) - std::floor(exact.minY()) + 2),
                nullptr, false, 0 });
        }
        for (Part& piece : pieces) {
            piece.area = piece.area.intersection(all);
            if (piece.area.isEmpty())
                continue;
            const Rect points(piece.area.x() / scale - frame.x(), piece.area.y() / scale - frame.y(),
                piece.area.width() / scale, piece.area.height() / scale);
            // A moved area is drawn as a whole frame draws it, this part too
            // (with all a blur reaching into it reads).
            if (std::any_of(moved.begin(), moved.end(), [&](const Rect& drawn) { return drawn.intersection(piece.area) == piece.area; }))
                continue;
            if (blursInto(*window, points, piece.front.get()))
                return false;
            parts.push_back(std::move(piece));
        }
    }
    // Drawn as a whole frame is: from the screen that covers the window.
    if (!stop && !moved.empty())
        cover = windowCover(*window);
    const auto held = cover ? const_cast<View*>(cover)->sharedView() : nullptr;
    if (stop && !keepBeneath(*window, stop, cover, scale, beneathPixels, moved, record ? &*record : nullptr)) {
        // Without that picture, every blur there is drawn again with all it reads.
        stop = nullptr;
        auto again = measure(-1);
        if (!again)
            return false;
        moved = std::move(*again);
    }
    if (!stop)
        letBeneathGo();
    for (const Rect& area : moved)
        parts.push_back(stop ? Part { area, stop, true } : Part { area, held });
    // Every pixel drawn anew (a screen come over the whole window): drawn on
    // the pixels kept for what lies beneath, and the last frame kept with
    // its record instead, for when that screen moves away (the first kept
    // is kept: the frames after show the screen).
    if (!stop && !m_before && record && std::any_of(parts.begin(), parts.end(), [&](const Part& part) { return part.area == all; })) {
        std::shared_ptr<Image> pixels;
        auto fits = [&](const Image& image) {
            return image.pixelWidth() == m_picture->pixelWidth() && image.pixelHeight() == m_picture->pixelHeight()
                && image.scale() == m_picture->scale();
        };
        {
            std::lock_guard lock(m_ahead->mutex);
            if (m_ahead->picture && fits(*m_ahead->picture))
                pixels = std::move(m_ahead->picture);
        }
        if (pixels)
            m_before = Before { std::exchange(m_picture, std::move(pixels)), std::move(m_record), {} };
    }
    // Views named since: their parts are not what the kept frame shows.
    for (size_t i = 0; m_before && i < m_parts.size(); ++i) {
        const Rect area = shownOnWindow(*m_parts[i]);
        auto& named = m_before->named;
        if (std::none_of(named.begin(), named.end(), [&](const Rect& was) { return was.intersection(area) == area; }))
            named.push_back(area);
        // A kept frame named over without end is drawn whole when needed.
        if (named.size() > 64)
            letBeforeGo();
    }
    changed = Rect();
    for (const auto& part : parts) {
        if (part.overBeneath) {
            const Image& under = *m_beneath->picture;
            const size_t left = size_t(part.area.x()) * 4, bytes = size_t(part.area.width()) * 4;
            for (int y = int(part.area.minY()); y < int(part.area.maxY()); ++y)
                std::memcpy(m_picture->data() + size_t(y) * m_picture->stride() + left,
                    under.data() + size_t(y) * under.stride() + left, bytes);
        }
        drawWithin(*m_picture, part.area, part.reach, [&](cairo_t* cr) {
            if (!part.overBeneath) {
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_paint(cr);
            }
            cairo_scale(cr, scale, scale);
            GraphicsContext context(cr, scale);
            if (part.front)
                Renderer::drawView(*window, context, *part.front);
            else
                Renderer::drawView(*window, context);
        });
        changed = changed.isEmpty() ? part.area : uniteRects(changed, part.area);
    }
    if (record)
        m_record = std::move(*record);
    return true;
}

} // namespace kit
