/*
 * Parses JSON text without throwing and reads typed members out of objects. Both parsers scan the
 * nesting first, so text that is too deep never reaches the library. The typed readers share one
 * lookup and then test the stored type, so a wrong type gives nullopt just as a missing key does.
 */
#include "kit/base/Json.h"

#include "kit/base/JsonNesting.h"

#include <limits>

namespace kit {

bool jsonNestingWithin(std::string_view text, int limit)
{
    // Counts open brackets outside strings: with limit 1, "[[1]]" fails at the second bracket,
    // when depth reaches 2. Bracket kinds and balance are not compared here; the parser rejects a
    // mismatch.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<Json> parseJson(std::string_view text)
{
    if (!jsonNestingWithin(text))
        return std::nullopt;
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<OrderedJson> parseOrderedJson(std::string_view text)
{
    if (!jsonNestingWithin(text))
        return std::nullopt;
    OrderedJson value = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

namespace {
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    // Points into the object, so it holds only while that object lives unchanged.
    return it == object.end() ? nullptr : &*it;
}
}

std::optional<std::string> jsonString(const Json& object, std::string_view key)
{
    auto* v = member(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}

std::optional<long long> jsonInteger(const Json& object, std::string_view key)
{
    auto* v = member(object, key);
    // Goes by the stored type, not the value: 3 is accepted, 3.0 is a float and gives nullopt.
    if (!v || !v->is_number_integer())
        return std::nullopt;
    // An unsigned number above the signed range would wrap to a negative one.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::max();
    return v->get<long long>();
}

std::optional<double> jsonNumber(const Json& object, std::string_view key)
{
    auto* v = member(object, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<bool> jsonBool(const Json& object, std::string_view key)
{
    auto* v = member(object, key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

} // namespace kit
