/*
 * Reads a value back as the one type asked for: each reader probes the variant with std::get_if
 * and copies out what it finds, or gives nullopt, so a mismatch never throws.
 */
#include "kit/data/AttributeValue.h"

namespace kit {

std::optional<std::string> AttributeValue::text() const
{
    if (auto* text = std::get_if<std::string>(&storage))
        return *text;
    return std::nullopt;
}

std::optional<std::int64_t> AttributeValue::integer() const
{
    if (auto* integer = std::get_if<std::int64_t>(&storage))
        return *integer;
    return std::nullopt;
}

std::optional<double> AttributeValue::number() const
{
    if (auto* real = std::get_if<double>(&storage))
        return *real;
    // An integer is widened, so 3 reads as 3.0; past 2^53 the conversion rounds, and neighbouring
    // integers can read as the same double.
    if (auto* integer = std::get_if<std::int64_t>(&storage))
        return static_cast<double>(*integer);
    return std::nullopt;
}

std::optional<bool> AttributeValue::boolean() const
{
    if (auto* boolean = std::get_if<bool>(&storage))
        return *boolean;
    return std::nullopt;
}

std::optional<Date> AttributeValue::date() const
{
    if (auto* date = std::get_if<Date>(&storage))
        return *date;
    return std::nullopt;
}

std::optional<Bytes> AttributeValue::bytes() const
{
    if (auto* bytes = std::get_if<Bytes>(&storage))
        return *bytes;
    return std::nullopt;
}

} // namespace kit
