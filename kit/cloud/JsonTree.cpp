/*
 * Reads, changes and filters JSON values by the database's tree rules, keeping no state between
 * calls. get() and applyQuery() share childOf(), which lets arrays be read by index key. Writes go
 * through setBelow(), which prunes the new value and clears emptied parents on its way back up;
 * update() checks all its changes before applying them with set().
 */
#include "kit/cloud/JsonTree.h"

#include "kit/cloud/KeyOrder.h"

namespace kit::JsonTree {

namespace {

// The result points into `node`, so it holds only while `node` is unchanged. Array keys must be in
// plain integer form: "1" finds the second element, "01" finds nothing.
const Json* childOf(const Json& node, const std::string& key)
{
    if (node.is_object()) {
        auto it = node.find(key);
        return it == node.end() ? nullptr : &*it;
    }
    if (node.is_array()) {
        auto index = integerKey(key);
        if (index && *index >= 0 && static_cast<size_t>(*index) < node.size())
            return &node[static_cast<size_t>(*index)];
    }
    return nullptr;
}

void arrayToObject(Json& node)
{
    Json object = Json::object();
    for (size_t index = 0; index < node.size(); ++index) {
        // Nulls are holes and get no key: [5, null, 7] becomes {"0": 5, "2": 7}.
        if (!node[index].is_null())
            object[std::to_string(index)] = node[index];
    }
    node = std::move(object);
}

bool isEmptyNode(const Json& node)
{
    return node.is_null() || (node.is_object() && node.empty()) || (node.is_array() && orderedChildKeys(node).empty());
}

// Drops nulls and empty objects and arrays at every level of a value about
// to be stored, as the database does: {"x": {}} is stored as nothing.
// (Outside JSON is nested at most maxJsonDepth deep, so recursion is bounded.)
void prune(Json& node)
{
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end();) {
            // Children go first so that emptiness travels upward: in {"a": {"b": {}}} b is
            // dropped, which empties a, and the whole value ends as null.
            prune(*it);
            if (isEmptyNode(*it))
                it = node.erase(it);
            else
                ++it;
        }
    } else if (node.is_array()) {
        for (auto& element : node) {
            prune(element);
            // The element is set to null and not erased, since erasing would shift later elements
            // and so change their keys.
            if (isEmptyNode(element))
                element = Json();
        }
    }
    if (isEmptyNode(node))
        node = Json();
}

// Walks down one segment per call and consumes `value` at the last one. Removing "a/b" from {"a":
// {"b": 1}} erases b, then the emptied a, and leaves the root null.
void setBelow(Json& node, const std::vector<std::string>& segments, size_t index, Json& value)
{
    if (index == segments.size()) {
        prune(value);
        node = std::move(value);
        return;
    }
    if (node.is_array())
        arrayToObject(node);
    if (!node.is_object()) {
        if (value.is_null())
            return; // removing below a leaf or nothing changes nothing
        // A real value written below a leaf replaces that leaf: setting "a/b" to 1 in {"a": 5}
        // gives {"a": {"b": 1}}.
        node = Json::object();
    }
    const std::string& key = segments[index];
    Json& child = node[key];
    setBelow(child, segments, index + 1, value);
    if (child.is_null())
        node.erase(key);
    if (node.empty())
        node = Json();
}

} // namespace

Json get(const Json& root, const DatabasePath& path)
{
    const Json* node = &root;
    for (const auto& segment : path.segments()) {
        node = childOf(*node, segment);
        if (!node)
            return Json();
    }
    return *node;
}

void set(Json& root, const DatabasePath& path, Json value)
{
    setBelow(root, path.segments(), 0, value);
}

bool update(Json& root, const DatabasePath& path, const Json& values)
{
    if (!values.is_object())
        return false;
    // Changes are collected before any is applied, so a bad key found late still leaves `root`
    // untouched.
    std::vector<std::pair<DatabasePath, Json>> changes;
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto relative = DatabasePath::parse(it.key());
        if (!relative || !hasValidKeys(it.value()))
            return false;
        changes.emplace_back(path.appending(*relative), it.value());
    }
    for (auto& [target, value] : changes)
        set(root, target, std::move(value));
    return true;
}

Json applyQuery(const Json& node, const QueryParams& query)
{
    if (!query.limitToFirst && !query.limitToLast)
        return node;
    auto keys = orderedChildKeys(node);
    // No keys means a leaf, which limits do not affect, or a container without children, which
    // reads as null.
    if (keys.empty())
        return node.is_object() || node.is_array() ? Json() : node;
    size_t begin = 0;
    size_t end = keys.size();
    if (query.limitToFirst)
        end = std::min<size_t>(end, *query.limitToFirst);
    // The last limit works on what the first limit left. For keys a to e with first 4 and last 2,
    // end is 4 and begin becomes 2, keeping c and d.
    if (query.limitToLast && end - begin > *query.limitToLast)
        begin = end - *query.limitToLast;
    Json kept = Json::object();
    for (size_t index = begin; index < end; ++index)
        kept[keys[index]] = *childOf(node, keys[index]);
    return kept.empty() ? Json() : kept;
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool hasValidKeys(const Json& value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!DatabasePath::isValidSegment(it.key()) || !hasValidKeys(it.value()))
                return false;
        }
    } else if (value.is_array()) {
        // Array indexes need no check, but objects inside the elements do.
        for (const auto& element : value) {
            if (!hasValidKeys(element))
                return false;
        }
    }
    return true;
}

} // namespace kit::JsonTree
