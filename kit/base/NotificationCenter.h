// NotificationCenter: named in-app notifications.
//
// post() delivers synchronously, on the posting thread, to every observer of
// the name (in the order they were added), optionally filtered by sender.
// addObserver() returns a token; destroying the token (or calling reset()
// on it) unregisters the observer, so a screen that goes away hears nothing
// more. Removing observers from inside a delivery is safe.
#pragma once

#include "kit/base/Json.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

struct Notification {
    std::string name;
    // The object the notification is about (often the sender's identity or a
    // small value); JSON keeps it copyable across threads.
    Json object;
    Json userInfo;
    const void* sender = nullptr;
};

class NotificationCenter;

// Unregisters its observer when destroyed.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&&) noexcept;
    ObserverToken& operator=(ObserverToken&&) noexcept;
    ~ObserverToken();
    void reset();
    explicit operator bool() const { return m_id != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<NotificationCenter*> center, uint64_t id);
    std::weak_ptr<NotificationCenter*> m_center;
    uint64_t m_id = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    static NotificationCenter& defaultCenter();

    // `sender` filters by the posting sender when not null.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler, const void* sender = nullptr);
    void post(const std::string& name, Json object = nullptr, Json userInfo = nullptr, const void* sender = nullptr);
    void post(const Notification&);
    void removeAllObservers();
    size_t observerCount(const std::string& name) const;

private:
    friend class ObserverToken;
    void remove(uint64_t id);
    struct Entry {
        uint64_t id;
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    uint64_t m_nextId = 1;
    std::shared_ptr<NotificationCenter*> m_self;
};

} // namespace kit
