/*
 * Ties a backend listener to a movable handle. Destruction, move assignment and an explicit call
 * all go through remove(), and id 0 marks a handle with nothing left to stop.
 */
#include "kit/cloud/DatabaseObservation.h"

#include "kit/cloud/DatabaseBackend.h"

namespace kit {

DatabaseObservation::DatabaseObservation(std::weak_ptr<DatabaseBackend> backend, uint64_t listenerId)
    : m_backend(std::move(backend))
    , m_listenerId(listenerId)
{
}

DatabaseObservation::~DatabaseObservation() { remove(); }

DatabaseObservation::DatabaseObservation(DatabaseObservation&& other) noexcept
    : m_backend(std::move(other.m_backend))
    , m_listenerId(other.m_listenerId)
{
    // The source must forget the id, or its destructor would stop the listener this handle now
    // owns.
    other.m_listenerId = 0;
}

DatabaseObservation& DatabaseObservation::operator=(DatabaseObservation&& other) noexcept
{
    if (this != &other) {
        remove();
        m_backend = std::move(other.m_backend);
        m_listenerId = other.m_listenerId;
        other.m_listenerId = 0;
    }
    return *this;
}

void DatabaseObservation::remove()
{
    if (m_listenerId == 0)
        return;
    if (auto backend = m_backend.lock())
        backend->unlisten(m_listenerId);
    m_listenerId = 0;
    m_backend.reset();
}

} // namespace kit
