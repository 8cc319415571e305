/*
 * Stores makers and returned views under the same identifiers. dequeue prefers a returned view and
 * calls a maker only when none waits; it stamps the identifier on new views, which is how enqueue
 * later knows where to file them.
 */
#include "kit/ui/ReusePool.h"

#include "kit/base/Log.h"
#include "kit/ui/Nib.h"


namespace kit {

void ReusePool::registerClass(const std::string& identifier, Maker maker) { m_makers[identifier] = std::move(maker); }

void ReusePool::registerNib(const std::string& nibName, const std::string& identifier)
{
    // The nib is loaded at each call of the maker, not at registration, so a wrong name shows up
    // only on dequeue.
    m_makers[identifier] = [nibName]() -> std::shared_ptr<ReusableView> {
        auto view = std::dynamic_pointer_cast<ReusableView>(Nib::load(nibName));
        if (!view)
            KIT_LOG_ERROR() << "kit: nib \"" << nibName << "\" did not make a reusable view";
        return view;
    };
}

std::shared_ptr<ReusableView> ReusePool::dequeue(const std::string& identifier)
{
    // Looked up before the makers, so views already returned are still handed out after
    // unregister. The last one in comes out first.
    auto& recycled = m_recycled[identifier];
    if (!recycled.empty()) {
        auto view = recycled.back();
        recycled.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto it = m_makers.find(identifier);
    if (it == m_makers.end() || !it->second)
        return nullptr;
    auto view = it->second();
    if (view) {
        view->setReuseIdentifier(identifier);
        ++m_made;
    }
    return view;
}

void ReusePool::enqueue(std::shared_ptr<ReusableView> view)
{
    if (!view || view->reuseIdentifier().empty())
        return;
    // The parameter holds its own reference, so the view outlives its removal from the superview.
    view->removeFromSuperview();
    m_recycled[view->reuseIdentifier()].push_back(std::move(view));
}

size_t ReusePool::recycledCount(const std::string& identifier) const
{
    auto it = m_recycled.find(identifier);
    return it == m_recycled.end() ? 0 : it->second.size();
}

} // namespace kit
