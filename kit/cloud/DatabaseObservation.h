// DatabaseObservation: the handle of a continuous observer.
//
// Removing it (remove() or destruction) stops the observer at once: no value
// or cancel arrives afterwards, even one already on its way. Movable, not
// copyable; an empty handle removes nothing.
#pragma once

#include <cstdint>
#include <memory>

namespace kit {

class DatabaseBackend;

class DatabaseObservation {
public:
    DatabaseObservation() = default;
    DatabaseObservation(std::weak_ptr<DatabaseBackend> backend, uint64_t listenerId);
    ~DatabaseObservation();
    DatabaseObservation(DatabaseObservation&&) noexcept;
    DatabaseObservation& operator=(DatabaseObservation&&) noexcept;
    DatabaseObservation(const DatabaseObservation&) = delete;
    DatabaseObservation& operator=(const DatabaseObservation&) = delete;

    void remove();
    bool isActive() const { return m_listenerId != 0; }

private:
    std::weak_ptr<DatabaseBackend> m_backend;
    uint64_t m_listenerId = 0;
};

} // namespace kit
