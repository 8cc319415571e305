/*
 * Reads JSON values by dotted path and converts between kinds instead of failing. member() walks
 * the path; the other functions start from its result and fall back to a neutral answer, such as
 * an empty text, 0 or false. Returned pointers and references lead into root, apart from the
 * shared empty array, so root must outlive them.
 */
#include "Core/LenientJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

long long wholeNumber(double value)
{
    // NaN and infinity give 0. Other values are clamped before the cast, which is undefined out of
    // range; the cast itself cuts -2.7 to -2.
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::max();
    if (value <= static_cast<double>(std::numeric_limits<long long>::min()))
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

std::optional<double> numberInText(const std::string& text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" passes, while "12px", " 12" and "+12" do not, as
    // from_chars skips neither spaces nor a plus sign.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

const kit::Json* LenientJson::member(const kit::Json& root, std::string_view path)
{
    const kit::Json* current = &root;
    while (true) {
        // For "a.b" the first pass looks up "a" and cuts "a." off the path; the second finds no
        // dot and returns the value of "b". A key that itself contains a dot cannot be reached.
        size_t dot = path.find('.');
        auto key = path.substr(0, dot);
        if (!current->is_object())
            return nullptr;
        auto found = current->find(key);
        if (found == current->end())
            return nullptr;
        current = &*found;
        if (dot == std::string_view::npos)
            return current;
        path.remove_prefix(dot + 1);
    }
}

bool LenientJson::isPresent(const kit::Json& root, std::string_view path)
{
    auto value = member(root, path);
    // A stored null counts as absent, although member() returns it.
    return value && !value->is_null();
}

std::string LenientJson::text(const kit::Json& root, std::string_view path)
{
    auto value = member(root, path);
    if (!value)
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number_integer() || value->is_number_unsigned())
        return value->dump();
    if (value->is_number_float()) {
        double number = value->get<double>();
        // 3.0 becomes "3", while 2.5 keeps its fraction. Below 1e15 a double holds whole numbers
        // exactly, so the cast loses nothing.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return std::to_string(static_cast<long long>(number));
        return value->dump();
    }
    if (value->is_boolean())
        return value->get<bool>() ? "true" : "false";
    return {};
}

long long LenientJson::integer(const kit::Json& root, std::string_view path)
{
    auto value = member(root, path);
    if (!value)
        return 0;
    // Unsigned first: the library counts unsigned numbers as integers too,
    // and one above the signed range would wrap to a negative number.
    if (value->is_number_unsigned()) {
        const auto number = value->get<unsigned long long>();
        constexpr auto largest = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
        return number > largest ? std::numeric_limits<long long>::max() : static_cast<long long>(number);
    }
    if (value->is_number_integer())
        return value->get<long long>();
    if (value->is_number_float())
        return wholeNumber(value->get<double>());
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    // "12.9" gives 12, and a text that is no number gives 0.
    if (value->is_string())
        return wholeNumber(numberInText(value->get<std::string>()).value_or(0));
    return 0;
}

bool LenientJson::flag(const kit::Json& root, std::string_view path)
{
    auto value = member(root, path);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string()) {
        auto text = value->get<std::string>();
        // The words match in lower case only. Other texts count by their number, so "1" is true,
        // "0" and "on" are false.
        if (text == "true" || text == "yes")
            return true;
        return numberInText(text).value_or(0) != 0;
    }
    return false;
}

const kit::Json& LenientJson::array(const kit::Json& root, std::string_view path)
{
    // Static, so the returned reference stays valid after the call.
    static const kit::Json empty = kit::Json::array();
    auto value = member(root, path);
    return value && value->is_array() ? *value : empty;
}

const kit::Json* LenientJson::object(const kit::Json& root, std::string_view path)
{
    auto value = member(root, path);
    return value && value->is_object() ? value : nullptr;
}
