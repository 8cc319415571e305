/*
 * Joins a backend, a checked path and query limits, and turns the backend's answers into
 * DataSnapshots. Reads and observers test the path and backend first; a failure goes through
 * refuse(), otherwise the backend gets the callbacks wrapped in lambdas. The methods that order or
 * limit return a new query and leave this one as it was.
 */
#include "kit/cloud/DatabaseQuery.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/cloud/DatabaseBackend.h"
#include "kit/cloud/DatabaseReference.h"


namespace kit {

DatabaseQuery::DatabaseQuery(std::shared_ptr<DatabaseBackend> backend, std::optional<DatabasePath> path, QueryParams parameters)
    : m_backend(std::move(backend))
    , m_path(std::move(path))
    , m_parameters(parameters)
{
}

std::string DatabaseQuery::key() const { return m_path ? m_path->key() : std::string(); }

void DatabaseQuery::refuse(const std::string& what, SingleCancelHandler cancel)
{
    DatabaseError error { DatabaseError::Code::invalidPath, "Refused " + what + ": the database path is not valid" };
    // Posted rather than called directly, so the caller's cancel callback does not run before
    // observe() or observeSingleEvent() has returned.
    mainQueue().async([cancel = std::move(cancel), error]() mutable {
        if (cancel)
            cancel(error);
        else
            KIT_LOG_ERROR() << "kit/cloud: " << error.message;
    });
}

void DatabaseQuery::observeSingleEvent(DataEventType, SingleSnapshotHandler handler, SingleCancelHandler cancel) const
{
    if (!m_path || !m_backend) {
        refuse("a read", std::move(cancel));
        return;
    }
    // The lambda holds copies of the key and path text and never uses `this`, so the query may be
    // a temporary that is gone when the answer arrives.
    m_backend->read(*m_path, m_parameters,
        [key = key(), path = m_path->string(), handler = std::move(handler), cancel = std::move(cancel)](ReadResult result) mutable {
            if (result.error) {
                if (cancel)
                    cancel(*result.error);
                else
                    KIT_LOG_ERROR() << "kit/cloud: read of " << path << " failed: " << result.error->message;
                return;
            }
            if (handler)
                handler(DataSnapshot(key, std::move(result.value)));
        });
}

DatabaseObservation DatabaseQuery::observe(DataEventType, SnapshotHandler handler, CancelHandler cancel) const
{
    if (!m_path || !m_backend) {
        refuse("an observer", std::move(cancel));
        // The empty handle reports isActive() as false, and removing it does nothing.
        return {};
    }
    auto onValue = [key = key(), handler = std::move(handler)](const Json& value) {
        if (handler)
            handler(DataSnapshot(key, value));
    };
    uint64_t id = m_backend->listen(*m_path, m_parameters, std::move(onValue), std::move(cancel));
    // The handle keeps only a weak pointer, so holding an observation does not keep the backend
    // alive. If the backend goes first, remove() just clears the handle.
    return DatabaseObservation(m_backend, id);
}

DatabaseQuery DatabaseQuery::queryOrderedByKey() const
{
    QueryParams parameters = m_parameters;
    parameters.orderByKey = true;
    return DatabaseQuery(m_backend, m_path, parameters);
}

DatabaseQuery DatabaseQuery::queryLimitedToFirst(unsigned count) const
{
    // Starting from the current parameters keeps limits set earlier in a chain, so a query can
    // carry both a first and a last limit.
    QueryParams parameters = m_parameters;
    parameters.limitToFirst = count;
    return DatabaseQuery(m_backend, m_path, parameters);
}

DatabaseQuery DatabaseQuery::queryLimitedToLast(unsigned count) const
{
    QueryParams parameters = m_parameters;
    parameters.limitToLast = count;
    return DatabaseQuery(m_backend, m_path, parameters);
}

DatabaseReference DatabaseQuery::reference() const { return DatabaseReference(m_backend, m_path); }

} // namespace kit
