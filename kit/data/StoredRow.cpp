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

std::optional<std::string> StoredRow::textAt(std::size_t index) const
{
    return statement.optionalText(static_cast<int>(index + 1));
}

namespace {

// The other readers read the value as the attribute's type, then take it
// only in their own kind, as an object's readers do.
template <typename T>
std::optional<T> inKind(const std::optional<AttributeValue>& value, std::optional<T> (AttributeValue::*read)() const)
{
    return value ? ((*value).*read)() : std::nullopt;
}

} // namespace

std::optional<std::int64_t> StoredRow::integer(std::string_view key) const { return inKind(value(key), &AttributeValue::integer); }
std::optional<double> StoredRow::number(std::string_view key) const { return inKind(value(key), &AttributeValue::number); }
std::optional<bool> StoredRow::boolean(std::string_view key) const { return inKind(value(key), &AttributeValue::boolean); }
std::optional<Date> StoredRow::date(std::string_view key) const { return inKind(value(key), &AttributeValue::date); }
std::optional<Bytes> StoredRow::bytes(std::string_view key) const { return inKind(value(key), &AttributeValue::bytes); }

} // namespace kit
