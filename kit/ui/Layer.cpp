/*
 * Maintains the sublayer tree and the single running transition of a layer. Parents own their
 * sublayers, while a sublayer points back weakly. A transition is identified by its id:
 * addTransition() queues a delayed call that ends that id, and the call does nothing if the id has
 * since been replaced or cleared. Animator is told when a transition starts and when none is left.
 */
#include "kit/ui/Layer.h"

#include "kit/base/Clock.h"
#include "kit/base/Queue.h"
#include "kit/ui/Animator.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <atomic>

namespace kit {

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), m_sublayers.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    layer->removeFromSuperlayer();
    // Clamped after the removal, because taking the layer out of this same parent shortens the
    // list. Re-adding one of three sublayers arrives with index 3, finds two left and goes in at
    // 2, the top.
    index = std::min(index, m_sublayers.size());
    layer->m_superlayer = weak_from_this();
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    auto parent = m_superlayer.lock();
    m_superlayer.reset();
    if (!parent)
        return;
    auto& list = parent->m_sublayers;
    // The list may hold the last reference to this layer, so no member may be touched after the
    // erase.
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& l) { return l.get() == this; }), list.end());
}

Layer::~Layer() { Animator::transitionEnded(this); }

double Transition::progress(double now) const
{
    // A zero duration must return here, before the division below.
    if (duration <= 0 || now >= startTime + duration)
        return 1;
    if (now <= startTime)
        return 0;
    return curveProgress(AnimationOptions::CurveEaseInOut, (now - startTime) / duration);
}

uint64_t Layer::addTransition(Transition transition)
{
    // Ids start at 1, which leaves 0 free to mean that no transition was started.
    static std::atomic<uint64_t> nextId { 1 };
    m_transitions.clear();
    if (transition.duration <= 0) {
        Animator::transitionEnded(this);
        return 0;
    }
    transition.startTime = clock().now();
    transition.id = nextId++;
    // The old contents as they are drawn now (mid-way through an earlier
    // transition if one was running), so the new one starts from the screen.
    if (!transition.snapshot && m_view)
        transition.snapshot = View::snapshot(*m_view);
    const uint64_t id = transition.id;
    m_transitions.push_back(std::move(transition));
    Animator::transitionStarted(this);
    std::weak_ptr<Layer> weak = weak_from_this();
    // The duration is read from the stored element because the local one has been moved from. The
    // call holds the layer weakly, so a waiting transition does not keep it alive.
    mainQueue().asyncAfter(m_transitions.back().duration, weakBind(weak, [id](Layer& layer) {
        layer.endTransition(id);
    }));
    return id;
}

// Decided by time alone, so it may return null shortly before the queued call removes the entry.
// The pointer refers into m_transitions and must not be kept across adding or ending a transition.
const Transition* Layer::activeTransition(double now) const
{
    for (auto& transition : m_transitions)
        if (now < transition.startTime + transition.duration)
            return &transition;
    return nullptr;
}

bool Layer::hasTransition(uint64_t id) const
{
    return std::any_of(m_transitions.begin(), m_transitions.end(), [&](auto& t) { return t.id == id; });
}

bool Layer::endTransition(uint64_t id)
{
    auto it = std::find_if(m_transitions.begin(), m_transitions.end(), [&](auto& t) { return t.id == id; });
    if (it == m_transitions.end())
        return false;
    m_transitions.erase(it);
    m_lastEndedTransition = id;
    if (m_transitions.empty())
        Animator::transitionEnded(this);
    return true;
}

void Layer::removeAllAnimations()
{
    m_transitions.clear();
    Animator::transitionEnded(this);
    if (m_view)
        m_view->removeAllAnimations();
}

} // namespace kit
