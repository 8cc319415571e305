/*
 * Records which view properties a block of changes touches, then moves each from the value on
 * screen to its new model value. Animator::run() pushes a block on a stack and calls the changes;
 * willChange() notes the shown value, so it has to be called before the new value is stored. run()
 * then turns each real difference into a PropertyAnimation in the view's list, and a delayed task
 * on the main queue takes these off and finishes their group. Views with animations and layers in
 * transition are kept in two sets, which animationsRunning() reads.
 */
#include "kit/ui/Animation.h"

#include "kit/base/Clock.h"
#include "kit/base/Queue.h"
#include "kit/ui/Animator.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace kit {

// Curves and timing ------------------------------------------------------

namespace {

// A cubic Bézier timing curve from (0,0) to (1,1) with control points
// (x1,y1) and (x2,y2): solve x(s) = t for s, return y(s).
double bezierCurve(double x1, double y1, double x2, double y2, double t)
{
    // One axis of the curve. The end points are 0 and 1, so the term for the first drops out and
    // the last is just s cubed.
    auto coordinate = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double low = 0, high = 1, s = t;
    // Bisection works because x never falls as s grows while x1 and x2 lie in 0…1. Forty halvings
    // narrow s to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        s = (low + high) / 2;
        if (coordinate(x1, x2, s) < t)
            low = s;
        else
            high = s;
    }
    return coordinate(y1, y2, s);
}

} // namespace

double curveProgress(unsigned options, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The curve is a two-bit field at bits 16 and 17, so it is compared as a whole and not flag by
    // flag.
    switch (options & (3u << 16)) {
    case AnimationOptions::CurveEaseIn:
        return bezierCurve(0.42, 0, 1, 1, t);
    case AnimationOptions::CurveEaseOut:
        return bezierCurve(0, 0, 0.58, 1, t);
    case AnimationOptions::CurveLinear:
        return t;
    default:
        return bezierCurve(0.42, 0, 0.58, 1, t);
    }
}

double springProgress(double damping, double initialVelocity, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // A unit oscillator whose envelope has fallen to about 0.1 % by t = 1.
    double zeta = std::clamp(damping, 0.05, 1.0);
    // The envelope is exp(-zeta * omega * t). Damping 0.5 gives omega about 13.8 and an envelope
    // of exp(-6.9), about 0.001, at t = 1. The limit of 40 takes over for damping below about
    // 0.17.
    double omega = std::min(40.0, zeta >= 1 ? 9.0 : std::log(1000.0) / zeta);
    double v = initialVelocity;
    // Critical damping needs its own formula: the general one divides by damped, which is 0 here.
    // Both forms start at 0 with slope v.
    if (zeta >= 1)
        return 1 - std::exp(-omega * t) * (1 + (omega - v) * t);
    double damped = omega * std::sqrt(1 - zeta * zeta);
    double envelope = std::exp(-zeta * omega * t);
    return 1 - envelope * (std::cos(damped * t) + (zeta * omega - v) / damped * std::sin(damped * t));
}

double AnimationTiming::end() const
{
    // Repeat wins over Autoreverse. Without it, begin 10 and duration 0.5 end at 10.5, or at 11
    // with Autoreverse.
    if (options & AnimationOptions::Repeat)
        return std::numeric_limits<double>::infinity();
    double passes = (options & AnimationOptions::Autoreverse) ? 2 : 1;
    return begin + std::max(0.0, duration) * passes;
}

double AnimationTiming::progress(double now) const
{
    if (now <= begin)
        return 0;
    if (now >= end())
        return 1;
    // Only a repeating animation of zero length gets here, since its end is infinite; the division
    // below needs it gone.
    if (duration <= 0)
        return 1;
    // Time counted in passes. With begin 10, duration 2, Repeat and Autoreverse, now = 12.5 gives
    // 1.25: pass 1 at t = 0.25, which is odd and so runs backwards at 0.75.
    double elapsed = (now - begin) / duration;
    double pass = std::floor(elapsed);
    double t = elapsed - pass;
    if ((options & AnimationOptions::Autoreverse) && static_cast<long long>(pass) % 2 == 1)
        t = 1 - t;
    // The curve is applied per pass; a spring uses its velocity in distances per pass.
    return spring ? springProgress(damping, initialVelocity * duration, t) : curveProgress(options, t);
}

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double progress)
{
    AnimatedValue value;
    // Progress is not clamped, so a spring at 1.1 carries a move from 0 to 100 on to 110.
    for (size_t i = 0; i < value.numbers.size(); ++i)
        value.numbers[i] = from.numbers[i] + (to.numbers[i] - from.numbers[i]) * progress;
    return value;
}

// The engine ---------------------------------------------------------------

namespace {

// A property as it was before the block first touched it. raw serves only to recognise the view
// while recording; run() reaches the view through the weak pointer, as the changes may have
// destroyed it.
struct Recorded {
    std::weak_ptr<View> view;
    View* raw = nullptr;
    AnimatedProperty property;
    AnimatedValue before;
    // Layer fields are compared, not seen being set.
    bool compareOnly = false;
};

struct AnimationBlock {
    Animator::Parameters parameters;
    std::vector<Recorded> recorded;
    std::vector<std::weak_ptr<View>> layouts;
    bool suspended = false; // performWithoutAnimation
};

std::vector<AnimationBlock>& blocks()
{
    static std::vector<AnimationBlock> stack;
    return stack;
}

// Bare pointers to the views whose animation list is not empty. takeOff() and run() keep the two
// in step, and viewDestroyed() must remove a dying view or the pointer would dangle.
std::unordered_set<const View*>& animatedViews()
{
    static std::unordered_set<const View*> views;
    return views;
}

std::unordered_set<const Layer*>& transitionLayers()
{
    static std::unordered_set<const Layer*> layers;
    return layers;
}

AnimatedValue pointValue(Point p) { return { { p.x, p.y } }; }
AnimatedValue rectValue(const Rect& r) { return { { r.x(), r.y(), r.width(), r.height() } }; }
AnimatedValue colorValue(const std::optional<Color>& c)
{
    Color color = c.value_or(Color::clear());
    return { { color.red, color.green, color.blue, color.alpha } };
}

// Runs a group's completion once, on a later turn of the run loop.
void finishGroup(const std::shared_ptr<AnimationGroup>& group, bool later)
{
    if (group->done)
        return;
    group->done = true;
    if (!group->completion)
        return;
    auto completion = std::move(group->completion);
    bool finished = !group->interrupted;
    // takeOff() passes true because it can be running inside a property change or a view's
    // destruction, where the completion must not run. The queued tasks in run() are already on a
    // turn of their own and pass false.
    if (later)
        mainQueue().async([completion = std::move(completion), finished]() mutable { completion(finished); });
    else
        completion(finished);
}

// Takes one animation off a view; `ended` says it ran its course.
void takeOff(View& view, std::vector<PropertyAnimation>& list, size_t index, bool ended)
{
    // Copied first, because erasing the entry may drop the last other reference to the group.
    auto group = list[index].group;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (list.empty())
        animatedViews().erase(&view);
    if (!group)
        return;
    // If one of two properties is replaced, live drops to 1 and the end block later reports
    // finished = false. If both are replaced, the group finishes at once and the end block finds
    // it done.
    --group->live;
    if (!ended)
        group->interrupted = true;
    // A group cut short finishes as soon as nothing of it is left; one that
    // runs its course finishes from its end block.
    if (group->live <= 0 && !ended)
        finishGroup(group, true);
}

AnimationBlock* currentBlock()
{
    auto& stack = blocks();
    // Only the top of the stack counts, so a suspended block hides an animating one around it. The
    // pointer holds only until the next block is pushed.
    if (stack.empty() || stack.back().suspended)
        return nullptr;
    return &stack.back();
}

} // namespace

bool animationsRunning() { return !animatedViews().empty() || !transitionLayers().empty(); }

std::vector<std::shared_ptr<View>> animatedViewsNow()
{
    std::vector<std::shared_ptr<View>> views;
    views.reserve(animatedViews().size());
    // Callers get owning pointers in place of the bare ones; a view without a shared owner is left
    // out.
    for (const View* view : animatedViews())
        if (auto shared = const_cast<View*>(view)->sharedView())
            views.push_back(std::move(shared));
    return views;
}

bool transitionsRunning() { return !transitionLayers().empty(); }

namespace {

struct HeldMoment {
    double now;
    double monotonic;
};
// Per thread, so a frame drawn on one thread does not freeze time for the others.
thread_local std::optional<HeldMoment> t_moment;

} // namespace

double shownNow() { return t_moment ? t_moment->now : clock().now(); }
double shownMonotonicNow() { return t_moment ? t_moment->monotonic : clock().monotonicNow(); }

ShownMoment::ShownMoment() : m_holds(!t_moment)
{
    if (m_holds)
        t_moment = HeldMoment { clock().now(), clock().monotonicNow() };
}

ShownMoment::~ShownMoment()
{
    if (m_holds)
        t_moment.reset();
}

bool Animator::isRecording() { return currentBlock() != nullptr; }

AnimatedValue Animator::modelValue(const View& view, AnimatedProperty property)
{
    // Slots a property does not use stay zero on both sides, so comparing and interpolating whole
    // values remains correct. A transform needs all six.
    switch (property) {
    case AnimatedProperty::Center:
        return pointValue(view.m_center);
    case AnimatedProperty::Bounds:
        return rectValue(view.m_bounds);
    case AnimatedProperty::Transform: {
        const AffineTransform& t = view.m_transform;
        return { { t.a, t.b, t.c, t.d, t.tx, t.ty } };
    }
    case AnimatedProperty::Alpha:
        return { { view.m_alpha } };
    case AnimatedProperty::BackgroundColor:
        return colorValue(view.m_backgroundColor);
    case AnimatedProperty::CornerRadius:
        return { { view.m_layer->cornerRadius } };
    case AnimatedProperty::Opacity:
        return { { view.m_layer->opacity } };
    }
    return {};
}

namespace {

// The value on screen now: a running animation's, else the model's.
AnimatedValue shownValue(const View& view, AnimatedProperty property)
{
    double now = shownNow();
    for (auto& animation : view.animations())
        if (animation.property == property) {
            // The end block may run a little late; once the time is over the model value counts,
            // even with the animation still listed.
            if (now >= animation.timing.end())
                break;
            return interpolate(animation.from, animation.to, animation.timing.progress(now));
        }
    return Animator::modelValue(view, property);
}

void record(AnimationBlock& block, View& view, AnimatedProperty property, bool compareOnly)
{
    // The first record wins: a block that sets alpha to 0.2 and then 0.8 still starts from what
    // was shown before either.
    for (auto& r : block.recorded)
        if (r.raw == &view && r.property == property) {
            r.compareOnly = r.compareOnly && compareOnly;
            return;
        }
    auto shared = view.sharedView();
    // A view still being built has nothing on screen to move from.
    if (!shared)
        return;
    block.recorded.push_back({ shared, &view, property, shownValue(view, property), compareOnly });
}

} // namespace

void Animator::willChange(View& view, AnimatedProperty property)
{
    if (AnimationBlock* block = currentBlock()) {
        record(*block, view, property, false);
        return;
    }
    // Outside a block the new value shows at once.
    auto& list = view.m_animations;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].property == property) {
            takeOff(view, list, i, false);
            return;
        }
}

void Animator::willChangeLayer(View& view)
{
    // The layer's fields can change without a call for each, so both candidates are noted and
    // run() drops one whose value before and after is equal.
    if (AnimationBlock* block = currentBlock()) {
        record(*block, view, AnimatedProperty::CornerRadius, true);
        record(*block, view, AnimatedProperty::Opacity, true);
    }
}

void Animator::needsLayout(View& view)
{
    if (AnimationBlock* block = currentBlock())
        if (auto shared = view.sharedView())
            block->layouts.push_back(shared);
}

void Animator::removeAll(View& view)
{
    auto& list = view.m_animations;
    while (!list.empty())
        takeOff(view, list, list.size() - 1, false);
}

void Animator::viewDestroyed(View& view)
{
    // Groups that lose their last animation here still get their completion, with finished =
    // false.
    removeAll(view);
    animatedViews().erase(&view);
}

void Animator::transitionStarted(const Layer* layer) { transitionLayers().insert(layer); }
void Animator::transitionEnded(const Layer* layer) { transitionLayers().erase(layer); }

void Animator::runWithoutAnimation(const View::Changes& changes)
{
    if (!changes)
        return;
    // While this entry is on top, changes record nothing and willChange() takes running animations
    // off. A run() nested inside pushes its own entry and does animate.
    blocks().push_back({});
    blocks().back().suspended = true;
    changes();
    blocks().pop_back();
}

void Animator::run(const Parameters& parameters, const View::Changes& changes, View::Completion completion)
{
    blocks().push_back({ parameters, {}, {}, false });
    if (changes)
        changes();
    // Frames that changed constraints move are part of the animation.
    for (size_t i = 0; i < blocks().back().layouts.size(); ++i)
        if (auto view = blocks().back().layouts[i].lock())
            view->layoutIfNeeded();
    AnimationBlock block = std::move(blocks().back());
    blocks().pop_back();

    const double duration = std::max(0.0, parameters.duration);
    const double delay = std::max(0.0, parameters.delay);
    const bool repeats = parameters.options & AnimationOptions::Repeat;
    AnimationTiming timing;
    // Taken after the changes have run, so a slow block does not use up part of its own animation.
    timing.begin = clock().now() + delay;
    timing.duration = duration;
    timing.options = parameters.options;
    timing.spring = parameters.spring;
    timing.damping = parameters.damping;
    timing.initialVelocity = parameters.initialVelocity;
    // A delay without a duration is not instant: the old value is held until begin, then the new
    // one shows at once.
    const bool instant = duration <= 0 && delay <= 0;

    if (!repeats)
        completion.requireRun("View::animate");
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    for (auto& r : block.recorded) {
        auto view = r.view.lock();
        if (!view)
            continue;
        AnimatedValue after = modelValue(*view, r.property);
        auto& list = view->m_animations;
        auto running = std::find_if(list.begin(), list.end(), [&](auto& a) { return a.property == r.property; });
        // The old animation can go without a visible jump, since r.before already holds the value
        // it had reached. It goes even when nothing replaces it, so the new model value shows.
        if (running != list.end())
            takeOff(*view, list, static_cast<size_t>(running - list.begin()), false);
        if (instant || r.before == after)
            continue;
        list.push_back({ r.property, r.before, after, timing, group });
        animatedViews().insert(view.get());
        group->members.emplace_back(view, r.property);
        ++group->live;
    }

    if (repeats)
        return; // runs until replaced or removed
    // This also covers instant changes: with duration and delay 0 the completion still goes
    // through the queue and not straight from this call.
    if (group->live == 0) {
        // Nothing to move: the completion still waits for the animation's time.
        if (group->completion)
            mainQueue().asyncAfter(duration + delay, [group] { finishGroup(group, false); });
        return;
    }
    // The closure keeps the group alive until the end. A delay of 0.2 and two passes of 0.5 make
    // it wait about 1.2 seconds.
    mainQueue().asyncAfter(timing.end() - clock().now(), [group] {
        for (auto& [weak, property] : group->members) {
            auto view = weak.lock();
            if (!view) {
                group->interrupted = true;
                continue;
            }
            auto& list = view->m_animations;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].group == group && list[i].property == property) {
                    takeOff(*view, list, i, true);
                    break;
                }
        }
        finishGroup(group, false);
    });
}

} // namespace kit
