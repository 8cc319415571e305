/*
 * Builds an entity's description through chained calls and judges it as a whole afterwards. The
 * typed shorthands all go through attribute(), which keeps the attribute list, the name index and
 * the position lists in step. Nothing is refused while declaring: problem() finds bad names,
 * duplicates, ill-fitting defaults and unknown index keys once everything is in place.
 */
#include "kit/data/EntityDescription.h"

#include <set>

namespace kit {

std::optional<AttributeValue> AttributeDescription::fit(AttributeValue value, bool checkRange) const
{
    // Works on the by-value parameter, so the caller's value stays as it was and a conversion
    // comes back in the result: integer 3 for a Double attribute returns as 3.0.
    if (!fitInPlace(value, checkRange))
        return std::nullopt;
    return value;
}

bool isPlainIdentifier(std::string_view name)
{
    // The empty test comes first because front() needs a character. A name of 128 bytes passes,
    // one of 129 does not.
    if (name.empty() || name.size() > 128 || name.front() == '_' || (name.front() >= '0' && name.front() <= '9'))
        return false;
    for (char c : name) {
        // Plain ASCII ranges, so the locale has no say and each byte of a non-ASCII letter is
        // refused.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

EntityDescription::EntityDescription(std::string name)
    : entityName(std::move(name))
{
}

EntityDescription& EntityDescription::attribute(std::string name, AttributeType type, AttributeOptions options)
{
    // Must run before the name is moved into the list below. indexOf uses the position found here
    // as an index into attributeList, so both grow together, in the same order.
    attributeNames.add(name);
    // The size before the push is the new attribute's position: with two declared, the third gets
    // 2.
    if (options.defaultValue)
        defaulted.push_back(attributeList.size());
    if (!options.optional)
        required.push_back(attributeList.size());
    attributeList.push_back(AttributeDescription { std::move(name), type, std::move(options) });
    return *this;
}

EntityDescription& EntityDescription::text(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Text, std::move(options)); }
EntityDescription& EntityDescription::integer16(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Integer16, std::move(options)); }
EntityDescription& EntityDescription::integer32(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Integer32, std::move(options)); }
EntityDescription& EntityDescription::integer64(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Integer64, std::move(options)); }
EntityDescription& EntityDescription::real(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Double, std::move(options)); }
EntityDescription& EntityDescription::boolean(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Boolean, std::move(options)); }
EntityDescription& EntityDescription::date(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Date, std::move(options)); }
EntityDescription& EntityDescription::binary(std::string name, AttributeOptions options) { return attribute(std::move(name), AttributeType::Binary, std::move(options)); }

EntityDescription& EntityDescription::index(std::vector<std::string> keys)
{
    // Keys are taken unchecked, so an index may be declared ahead of the attributes it names.
    indexList.push_back(std::move(keys));
    return *this;
}

std::string EntityDescription::problem() const
{
    if (!isPlainIdentifier(entityName))
        return "entity name \"" + entityName + "\" is not a plain identifier";
    std::set<std::string> seen;
    for (const auto& attribute : attributeList) {
        if (!isPlainIdentifier(attribute.name))
            return entityName + ": attribute name \"" + attribute.name + "\" is not a plain identifier";
        if (!seen.insert(attribute.name).second)
            return entityName + ": attribute \"" + attribute.name + "\" is declared twice";
        // Checked with the range on, so 40000 as an Integer16 default is reported. fit() gets a
        // copy, and the declared default keeps its own kind.
        if (attribute.options.defaultValue && !attribute.fit(*attribute.options.defaultValue))
            return entityName + "." + attribute.name + ": the default does not fit the attribute's type";
    }
    for (const auto& keys : indexList) {
        if (keys.empty())
            return entityName + ": an index names no attribute";
        for (const auto& key : keys) {
            if (!indexOf(key))
                return entityName + ": an index names the unknown attribute \"" + key + "\"";
        }
    }
    return {};
}

} // namespace kit
