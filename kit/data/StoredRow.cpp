#include "kit/data/StoredRow.h"

#include "kit/data/ManagedObject.h"
#include "kit/data/SqlStatement.h"

namespace kit {

// Column 0 is the row id; attribute i is column i + 1.
std::optional<AttributeValue> StoredRow::value(std::string_view key) const
{
    if (changed)
        return changed->value(key);
    auto index = entityDescription.indexOf(key);
    if (!index)
        return std::nullopt;
    std::optional<AttributeValue> value;
    statement.readInto(value, static_cast<int>(*index + 1), entityDescription.attributes()[*index].type);
    return value;
}

std::optional<std::string> StoredRow::text(std::string_view key) const
{
    if (changed)
        return changed->text(key);
    // Text straight from its column, with no value made in between.
    auto index = entityDescription.indexOf(key);
    if (!index || entityDescription.attributes()[*index].type != AttributeType::Text)
        return std::nullopt;
    return statement.optionalText(static_cast<int>(*index + 1));
}

std::optional<std::int64_t> StoredRow::integer(std::string_view key) const
{
    auto stored = value(key);
    return stored ? stored->integer() : std::nullopt;
}

std::optional<double> StoredRow::number(std::string_view key) const
{
    auto stored = value(key);
    return stored ? stored->number() : std::nullopt;
}

std::optional<bool> StoredRow::boolean(std::string_view key) const
{
    auto stored = value(key);
    return stored ? stored->boolean() : std::nullopt;
}

std::optional<Date> StoredRow::date(std::string_view key) const
{
    auto stored = value(key);
    return stored ? stored->date() : std::nullopt;
}

std::optional<Bytes> StoredRow::bytes(std::string_view key) const
{
    auto stored = value(key);
    return stored ? stored->bytes() : std::nullopt;
}

} // namespace kit
