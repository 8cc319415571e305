// JsonNesting: the nesting limit for JSON read from outside.
//
// parseJson() and parseOrderedJson() refuse (as malformed) text whose arrays
// and objects nest deeper than maxJsonDepth: outside text that deep is an
// attack, and copying or printing such a value recurses once per level and
// would exhaust the stack. No real reply comes near the limit.
#pragma once

#include <string_view>

namespace kit {

inline constexpr int maxJsonDepth = 512;

// Whether the arrays and objects in the text nest at most `limit` deep
// (strings are skipped; the text need not be valid JSON).
bool jsonNestingWithin(std::string_view text, int limit = maxJsonDepth);

} // namespace kit
