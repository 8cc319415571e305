// JsonTree: the database's tree rules applied to a JSON value.
//
// Shared by the local backend, the stream cache of the REST backend and the
// loopback test server, so all three agree. Writing null removes a node, and
// a node left without children disappears with it (the database stores no
// empty objects). Arrays are read as nodes with keys "0", "1", ...; writing
// below an array turns it into an object with those keys.
#pragma once

#include "kit/base/Json.h"
#include "kit/cloud/DatabasePath.h"

#include <optional>

namespace kit {

struct QueryParams {
    bool orderByKey = false;
    std::optional<unsigned> limitToFirst;
    std::optional<unsigned> limitToLast;
    bool isDefault() const { return !orderByKey && !limitToFirst && !limitToLast; }
};

namespace JsonTree {

// The value at `path`, or null.
Json get(const Json& root, const DatabasePath& path);
// Replaces the value at `path` (null removes it).
void set(Json& root, const DatabasePath& path, Json value);
// Sets each member of `values` (keys may be paths) below `path`. Returns
// false, changing nothing, when a key is not a valid path or `values` is
// not an object.
bool update(Json& root, const DatabasePath& path, const Json& values);
// The children kept by a first-N or last-N query, as an object; other
// values and queries without a limit come back unchanged.
Json applyQuery(const Json& node, const QueryParams& query);
// True when every object key inside `value` is a valid path segment.
bool hasValidKeys(const Json& value);
// Compact JSON text; text that is not valid UTF-8 is repaired, never thrown on.
std::string dump(const Json& value);

} // namespace JsonTree
} // namespace kit
