// KeyOrder: the database's own order of child keys.
//
// Keys that read as 32-bit integers ("-5", "0", "12"; no leading zeros, no
// "+", no "-0") come first in numeric order; all other keys follow in
// lexicographic (byte) order. JSON objects keep their keys in their own map
// order, so every list of children is built through orderedChildKeys().
#pragma once

#include "kit/base/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

std::optional<int32_t> integerKey(std::string_view key);
bool databaseKeyLess(std::string_view a, std::string_view b);

// The keys of an object's members, or of an array's non-null elements
// ("0", "1", ...), in database order. Empty for any other value.
std::vector<std::string> orderedChildKeys(const Json& node);

} // namespace kit
