/*
 * Registers handlers by name and calls them on post. addObserver() stores an entry and hands back
 * a token holding its id; the token's reset() or destructor leads to remove(). The mutex guards
 * the entries and the id counter, and is released before a handler runs, so handlers can add,
 * remove or post themselves.
 */
#include "kit/base/NotificationCenter.h"

#include "kit/base/Checks.h"

namespace kit {

ObserverToken::ObserverToken(std::weak_ptr<NotificationCenter*> center, uint64_t id)
    : m_center(std::move(center))
    , m_id(id)
{
}

// The source's id becomes 0, so its destructor does not unregister the observer that now belongs
// to this token.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : m_center(std::move(other.m_center))
    , m_id(std::exchange(other.m_id, 0))
{
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset()
{
    if (m_id == 0)
        return;
    // The weak pointer expires with the center, so a token that outlives it skips the removal.
    if (auto center = m_center.lock())
        (*center)->remove(m_id);
    m_id = 0;
}

NotificationCenter::NotificationCenter()
    : m_self(std::make_shared<NotificationCenter*>(this))
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static auto* center = new NotificationCenter; // outlives every token
    return *center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler, const void* sender)
{
    std::lock_guard lock(m_mutex);
    uint64_t id = m_nextId++;
    m_entries.push_back({ id, name, sender, std::make_shared<Handler>(std::move(handler)) });
    return ObserverToken(m_self, id);
}

void NotificationCenter::remove(uint64_t id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

void NotificationCenter::removeAllObservers()
{
    std::lock_guard lock(m_mutex);
    // Outstanding tokens keep their ids; ids are not reused, so their later removal matches
    // nothing.
    m_entries.clear();
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
}

void NotificationCenter::post(const std::string& name, Json object, Json userInfo, const void* sender)
{
    post(Notification { name, std::move(object), std::move(userInfo), sender });
}

void NotificationCenter::post(const Notification& notification)
{
    // Observers are screens and models: posts come from the main queue
    // (workers hop there first).
    KIT_ASSERT_MAIN_THREAD();
    // A snapshot taken under the lock: observers added by a handler miss this post, and the shared
    // pointer keeps a handler alive while it runs even if it unregisters itself.
    std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (auto& e : m_entries)
            if (e.name == notification.name && (!e.sender || e.sender == notification.sender))
                targets.emplace_back(e.id, e.handler);
    }
    for (auto& [id, handler] : targets) {
        // Skip observers removed by an earlier handler of this same post.
        bool stillThere;
        {
            std::lock_guard lock(m_mutex);
            stillThere = std::any_of(m_entries.begin(), m_entries.end(), [id = id](const Entry& e) { return e.id == id; });
        }
        if (stillThere)
            (*handler)(notification);
    }
}

} // namespace kit
