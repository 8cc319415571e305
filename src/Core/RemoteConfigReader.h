// RemoteConfigReader: the one database read the settings loader needs.
//
// It reads the value of one node below the database root once. The app
// wires it to the realtime-database client; tests use a fake. Exactly one of
// the two handlers may run, on the main queue: `onValue` with the node's
// value (JSON null when the node does not exist) or `onCancel` when the
// database refuses the read. Dropping the returned request stops the read;
// no handler runs afterwards.
#pragma once

#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"

#include <memory>
#include <string>

class RemoteConfigRequest {
public:
    virtual ~RemoteConfigRequest() = default;
};

class RemoteConfigReader {
public:
    using ValueHandler = kit::OnceCallback<void(const kit::Json& value)>;
    using CancelHandler = kit::OnceCallback<void(const std::string& reason)>;

    virtual ~RemoteConfigReader() = default;
    virtual std::shared_ptr<RemoteConfigRequest> observeSingleValue(const std::string& path,
        ValueHandler onValue, CancelHandler onCancel) = 0;
};
