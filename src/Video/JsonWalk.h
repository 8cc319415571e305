// JsonWalk: steps through the video service's nested replies without throwing.
//
// at() gives an object's member when the value is an object holding it with a
// non-null value, else nullptr; a nullptr in gives nullptr out, so lookups
// chain (`at(at(reply, "response"), "contents")`).
#pragma once

#include "kit/base/Json.h"

namespace video_json {

inline const kit::Json* at(const kit::Json* value, const char* key)
{
    if (!value || !value->is_object())
        return nullptr;
    auto found = value->find(key);
    if (found == value->end() || found->is_null())
        return nullptr;
    return &*found;
}
inline const kit::Json* at(const kit::Json& value, const char* key) { return at(&value, key); }

} // namespace video_json
