/*
 * Reads children out of a JSON value held by the snapshot, using DatabasePath to parse paths and
 * JsonTree to look them up.
 */
#include "kit/cloud/DataSnapshot.h"

#include "kit/cloud/DatabasePath.h"
#include "kit/cloud/JsonTree.h"
#include "kit/cloud/KeyOrder.h"

namespace kit {

DataSnapshot::DataSnapshot(std::string key, Json value)
    : m_key(std::move(key))
    , m_value(std::move(value))
{
}

DataSnapshot DataSnapshot::childSnapshot(std::string_view path) const
{
    auto parsed = DatabasePath::parse(path);
    // The invalid path text itself becomes the key, paired with null, so exists() is false.
    if (!parsed)
        return DataSnapshot(std::string(path), Json());
    return DataSnapshot(parsed->key(), JsonTree::get(m_value, *parsed));
}

std::vector<DataSnapshot> DataSnapshot::children() const
{
    std::vector<DataSnapshot> result;
    for (auto& key : orderedChildKeys(m_value)) {
        Json child = JsonTree::get(m_value, DatabasePath().appending(key));
        // The key is moved only now because the lookup above still needs it.
        result.emplace_back(std::move(key), std::move(child));
    }
    return result;
}

size_t DataSnapshot::childrenCount() const { return orderedChildKeys(m_value).size(); }

} // namespace kit
