// DatabaseBackend: what references and queries talk to.
//
// Two implementations: RestBackend (a real database over HTTPS with the REST
// and event-stream protocol) and LocalBackend (a JSON file, for offline runs
// and tests). Calls are made on the main queue; every answer arrives later on
// the main queue, exactly once for reads and writes. A listener gets values
// until it is removed or cancelled; after unlisten() nothing more arrives.
#pragma once

#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/cloud/DatabaseError.h"
#include "kit/cloud/DatabasePath.h"
#include "kit/cloud/JsonTree.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kit {

struct ReadResult {
    Json value;
    std::optional<DatabaseError> error;
};

enum class WriteKind { set, update, remove };

class DatabaseBackend {
public:
    // Each read, write and post calls its completion exactly once, on the
    // main queue, failure included (the completions are marked must-run).
    using ReadCompletion = OnceCallback<void(ReadResult)>;
    using WriteCompletion = OnceCallback<void(std::optional<DatabaseError>)>;
    using PostCompletion = OnceCallback<void(std::optional<DatabaseError>, std::string name)>;
    using ValueHandler = std::function<void(const Json&)>;
    using CancelHandler = std::function<void(const DatabaseError&)>;

    virtual ~DatabaseBackend() = default;

    virtual void read(const DatabasePath&, const QueryParams&, ReadCompletion) = 0;
    virtual void write(WriteKind, const DatabasePath&, Json value, WriteCompletion) = 0;
    // Adds a child with a key chosen by the server; answers with that key.
    virtual void post(const DatabasePath&, Json value, PostCompletion) = 0;
    // Returns a listener id for unlisten(). After a cancel the listener is
    // finished and gets nothing more.
    virtual uint64_t listen(const DatabasePath&, const QueryParams&, ValueHandler, CancelHandler) = 0;
    virtual void unlisten(uint64_t id) = 0;
    virtual bool isLocal() const = 0;
};

} // namespace kit
