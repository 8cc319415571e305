/*
 * Puts child keys in database order: integer keys first, by number, then the others by their
 * bytes. integerKey() decides which group a key is in, and the comparison and the sorted key list
 * both rest on it.
 */
#include "kit/cloud/KeyOrder.h"

#include <algorithm>

namespace kit {

std::optional<int32_t> integerKey(std::string_view key)
{
    std::string_view digits = key;
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    // No 32-bit integer needs more than 10 digits, and the cap keeps the 64-bit sum below from
    // overflowing before the range test.
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    // Each integer has one accepted spelling: "0" and "-5" count as integers, while "07" and "-0"
    // are ordinary text.
    if (digits.front() == '0' && (digits.size() > 1 || negative))
        return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool databaseKeyLess(std::string_view a, std::string_view b)
{
    auto integerA = integerKey(a);
    auto integerB = integerKey(b);
    if (integerA && integerB)
        return *integerA < *integerB;
    // Reached with at most one integer key, which goes first. So "2" comes before "10", and "10"
    // before "07".
    if (integerA != integerB && (integerA || integerB))
        return integerA.has_value();
    return a < b;
}

std::vector<std::string> orderedChildKeys(const Json& node)
{
    std::vector<std::string> keys;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (!it.value().is_null())
                keys.push_back(it.key());
        }
    } else if (node.is_array()) {
        for (size_t index = 0; index < node.size(); ++index) {
            if (!node[index].is_null())
                keys.push_back(std::to_string(index));
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) { return databaseKeyLess(a, b); });
    return keys;
}

} // namespace kit
