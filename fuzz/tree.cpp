// The database tree rules: a put or patch event's path and data applied to
// a tree, then read back, queried and printed.
#include "kit/cloud/JsonTree.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto message = kit::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!message || !message->is_object())
        return 0;
    auto pathText = kit::jsonString(*message, "path");
    auto path = pathText ? kit::DatabasePath::parse(*pathText) : std::nullopt;
    if (!path || !message->contains("data"))
        return 0;
    kit::Json tree = { { "a", { { "b", 1 } } }, { "list", { 1, 2, 3 } } };
    if (message->value("patch", false))
        kit::JsonTree::update(tree, *path, (*message)["data"]);
    else
        kit::JsonTree::set(tree, *path, (*message)["data"]);
    kit::QueryParams query;
    query.limitToLast = 2;
    (void)kit::JsonTree::applyQuery(kit::JsonTree::get(tree, *path), query);
    (void)kit::JsonTree::dump(tree);
    return 0;
}
