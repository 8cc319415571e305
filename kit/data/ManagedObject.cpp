#include "kit/data/ManagedObject.h"

#include "kit/data/ObjectContext.h"

namespace kit {

ManagedObject::ManagedObject(Passkey, std::shared_ptr<const ObjectModel> model, const EntityDescription& entity, std::weak_ptr<ObjectContext> context)
    : model(std::move(model))
    , entityDescription(&entity)
    , context(std::move(context))
    , values(entity.attributes().size())
{
}

const AttributeValue* ManagedObject::valueInPlace(std::string_view key) const
{
    auto index = entityDescription->indexOf(key);
    if (!index || !values[*index])
        return nullptr;
    return &*values[*index];
}

std::optional<AttributeValue> ManagedObject::value(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    return stored ? std::optional<AttributeValue>(*stored) : std::nullopt;
}

// Each typed reader copies only the value it gives.
std::optional<std::string> ManagedObject::text(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    auto* text = stored ? stored->textInPlace() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::int64_t> ManagedObject::integer(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    return stored ? stored->integer() : std::nullopt;
}

std::optional<double> ManagedObject::number(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    return stored ? stored->number() : std::nullopt;
}

std::optional<bool> ManagedObject::boolean(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    return stored ? stored->boolean() : std::nullopt;
}

std::optional<Date> ManagedObject::date(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    return stored ? stored->date() : std::nullopt;
}

std::optional<Bytes> ManagedObject::bytes(std::string_view key) const
{
    auto* stored = valueInPlace(key);
    auto* bytes = stored ? stored->bytesInPlace() : nullptr;
    return bytes ? std::optional<Bytes>(*bytes) : std::nullopt;
}

bool ManagedObject::setValue(std::string_view key, std::optional<AttributeValue> value)
{
    auto index = entityDescription->indexOf(key);
    if (!index)
        return false;
    if (value && !entityDescription->attributes()[*index].fitInPlace(*value))
        return false;
    // An unsaved insert takes the value as it is: only a change of a saved
    // object needs telling apart from the same value set again.
    if (!inserted && values[*index] == value)
        return true;
    std::shared_ptr<ObjectContext> owner;
    if (!inserted && !updated && attached)
        owner = context.lock();
    // The saved state is kept from the first change on, for a rollback;
    // saves and fetches need no copy of it.
    if (owner)
        savedValues = values;
    values[*index] = std::move(value);
    if (owner) {
        updated = true;
        owner->objectDidChange(shared_from_this());
    }
    return true;
}

} // namespace kit
