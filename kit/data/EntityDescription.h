// EntityDescription: one kind of stored object, declared in code.
//
// An entity has a name and typed attributes; each attribute may be optional
// (absent reads back as nullopt), may have a default that new objects start
// with, and may be indexed for fast fetches and sorts. The store maps an
// entity to a table and each attribute to a column. Names must be plain
// identifiers (letters, digits, '_', not starting with a digit or '_').
//
//     EntityDescription("VideoItemEntity")
//         .text("playlistID", AttributeOptions().withIndex())
//         .integer16("priority")
//         .date("updateTime", AttributeOptions().withIndex())
//         .index({ "playlistID", "updateTime" });
#pragma once

#include "kit/data/AttributeValue.h"
#include "kit/data/detail/NameKeys.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class AttributeType { Text, Integer16, Integer32, Integer64, Double, Boolean, Date, Binary };

// Options of one attribute, chained: AttributeOptions().required().withDefault(0)
struct AttributeOptions {
    bool optional = true;
    std::optional<AttributeValue> defaultValue;
    bool indexed = false;

    AttributeOptions& required()
    {
        optional = false;
        return *this;
    }
    AttributeOptions& withDefault(AttributeValue value)
    {
        defaultValue = std::move(value);
        return *this;
    }
    AttributeOptions& withIndex()
    {
        indexed = true;
        return *this;
    }
};

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::Text;
    AttributeOptions options;

    // `value` in this attribute's own kind (an integer for a Double attribute
    // becomes a real), or nullopt when it does not fit: another kind, or an
    // integer outside the attribute's width when `checkRange` is set.
    std::optional<AttributeValue> fit(AttributeValue value, bool checkRange = true) const;
    // The same on `value` itself: false, and `value` unchanged, when it does not fit.
    // Inline: every value set is checked.
    bool fitInPlace(AttributeValue& value, bool checkRange = true) const
    {
        if (type == AttributeType::Double && value.kind() == AttributeValue::Kind::Integer) {
            value = AttributeValue(*value.number());
            return true;
        }
        return fitsAsItIs(value, checkRange);
    }
    // Whether `value` fits without a change (an integer for a Double
    // attribute does not: it needs making a real first).
    bool fitsAsItIs(const AttributeValue& value, bool checkRange = true) const
    {
        switch (type) {
        case AttributeType::Text:
            return value.kind() == AttributeValue::Kind::Text;
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64: {
            auto integer = value.integer();
            return integer && (!checkRange || inRange(*integer));
        }
        case AttributeType::Double:
            return value.kind() == AttributeValue::Kind::Real;
        case AttributeType::Boolean:
            return value.kind() == AttributeValue::Kind::Boolean;
        case AttributeType::Date:
            return value.kind() == AttributeValue::Kind::Date;
        case AttributeType::Binary:
            return value.kind() == AttributeValue::Kind::Binary;
        }
        return false;
    }

private:
    bool inRange(std::int64_t value) const
    {
        switch (type) {
        case AttributeType::Integer16:
            return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
        case AttributeType::Integer32:
            return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
        default:
            return true;
        }
    }
};

// True for a name the store accepts for an entity or an attribute.
bool isPlainIdentifier(std::string_view name);

class EntityDescription {
public:
    explicit EntityDescription(std::string name);

    EntityDescription& attribute(std::string name, AttributeType, AttributeOptions = {});
    EntityDescription& text(std::string name, AttributeOptions = {});
    EntityDescription& integer16(std::string name, AttributeOptions = {});
    EntityDescription& integer32(std::string name, AttributeOptions = {});
    EntityDescription& integer64(std::string name, AttributeOptions = {});
    EntityDescription& real(std::string name, AttributeOptions = {});
    EntityDescription& boolean(std::string name, AttributeOptions = {});
    EntityDescription& date(std::string name, AttributeOptions = {});
    EntityDescription& binary(std::string name, AttributeOptions = {});
    // An index over several attributes, in this order.
    EntityDescription& index(std::vector<std::string> keys);

    const std::string& name() const { return entityName; }
    const std::vector<AttributeDescription>& attributes() const { return attributeList; }
    const std::vector<std::vector<std::string>>& indexes() const { return indexList; }
    // Position of the attribute called `key`, or nullopt. Inline: a value is
    // set or read by name for every attribute of every row, mostly with the
    // name written out where it is called, which is then hashed as the
    // program is compiled.
    [[gnu::always_inline]] std::optional<std::size_t> indexOf(std::string_view key) const
    {
        return attributeNames.find(key, [this](std::size_t index) -> const std::string& { return attributeList[index].name; });
    }

    // Empty when the names are plain identifiers, unique, and every default
    // fits its attribute; otherwise what is wrong.
    std::string problem() const;

    // Positions of the attributes with a default and of the required ones:
    // a big save makes and checks many objects of one entity, and each then
    // looks only where there is something to do.
    const std::vector<std::size_t>& defaultedAttributes() const { return defaulted; }
    const std::vector<std::size_t>& requiredAttributes() const { return required; }

private:
    std::string entityName;
    std::vector<AttributeDescription> attributeList;
    std::vector<std::size_t> defaulted, required;
    // attributeList's names, for indexOf.
    data_detail::NameIndex attributeNames;
    std::vector<std::vector<std::string>> indexList;
};

} // namespace kit
