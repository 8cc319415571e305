// DataSnapshot: an immutable copy of one database node as it was read.
//
// value() is the node's JSON (object, array, text, number, Boolean, or null
// when nothing is stored there); exists() is false exactly for null.
// children() lists the direct children in the database's key order (see
// KeyOrder.h), never in the JSON map's order; for a limited query that is
// the order over the kept children. A child path that is not valid gives a
// snapshot that does not exist.
#pragma once

#include "kit/base/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit {

class DataSnapshot {
public:
    DataSnapshot(std::string key, Json value);

    // The node's own key; empty for the root.
    const std::string& key() const { return m_key; }
    const Json& value() const { return m_value; }
    bool exists() const { return !m_value.is_null(); }

    DataSnapshot childSnapshot(std::string_view path) const;
    bool hasChild(std::string_view path) const { return childSnapshot(path).exists(); }
    std::vector<DataSnapshot> children() const;
    size_t childrenCount() const;
    bool hasChildren() const { return childrenCount() > 0; }

private:
    std::string m_key;
    Json m_value;
};

} // namespace kit
