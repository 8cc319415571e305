// DatabaseQuery: a read of one database location, maybe ordered and limited.
//
// Made from a DatabaseReference. Ordering is by key (the database's key
// order); queryLimitedToFirst(n) keeps the first n children in that order,
// queryLimitedToLast(n) the last n. Observers get DataSnapshots on the main
// queue. A single-event observer is answered exactly once: with the value,
// or with an error through its cancel callback (logged when none was given).
// A query on a refused path answers with an invalidPath error and never
// makes a request.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/cloud/DataSnapshot.h"
#include "kit/cloud/DatabaseError.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/cloud/DatabasePath.h"
#include "kit/cloud/JsonTree.h"

#include <functional>
#include <memory>
#include <optional>

namespace kit {

class DatabaseBackend;
class DatabaseReference;

enum class DataEventType { value };

class DatabaseQuery {
public:
    using SnapshotHandler = std::function<void(const DataSnapshot&)>;
    using CancelHandler = std::function<void(const DatabaseError&)>;
    // A single read answers once: with the snapshot, or with the error.
    using SingleSnapshotHandler = OnceCallback<void(const DataSnapshot&)>;
    using SingleCancelHandler = OnceCallback<void(const DatabaseError&)>;

    void observeSingleEvent(DataEventType, SingleSnapshotHandler, SingleCancelHandler cancel = {}) const;
    // Fires with the current value and again after every change, until the
    // returned handle is removed or the database cancels the observer.
    [[nodiscard]] DatabaseObservation observe(DataEventType, SnapshotHandler, CancelHandler cancel = {}) const;

    DatabaseQuery queryOrderedByKey() const;
    DatabaseQuery queryLimitedToFirst(unsigned count) const;
    DatabaseQuery queryLimitedToLast(unsigned count) const;

    DatabaseReference reference() const;
    const QueryParams& parameters() const { return m_parameters; }

protected:
    DatabaseQuery(std::shared_ptr<DatabaseBackend>, std::optional<DatabasePath>, QueryParams);
    // Posts the refusal of an invalid path to `cancel` (or the log).
    static void refuse(const std::string& what, SingleCancelHandler cancel);
    std::string key() const;

    std::shared_ptr<DatabaseBackend> m_backend;
    std::optional<DatabasePath> m_path; // nullopt: the path was refused
    QueryParams m_parameters;
};

} // namespace kit
