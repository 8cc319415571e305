#include "kit/ui/Layer.h"

#include "kit/base/Clock.h"

#include <algorithm>

namespace kit {

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), m_sublayers.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    layer->removeFromSuperlayer();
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
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& l) { return l.get() == this; }), list.end());
}

void Layer::addTransition(Transition transition)
{
    transition.startTime = clock().monotonicNow();
    m_transitions.push_back(transition);
}

} // namespace kit
