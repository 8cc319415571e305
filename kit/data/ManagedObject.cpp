#include "kit/data/ManagedObject.h"

#include "kit/data/ObjectContext.h"

#include <algorithm>
#include <memory>
#include <new>

namespace kit {

namespace {

// Allocates an object's shared block with room for its values after it and
// tells the object being made where that room is.
template <typename T>
struct BlockWithValues {
    using value_type = T;

    BlockWithValues(std::size_t slots, ValueSlot** room)
        : slots(slots)
        , room(room)
    {
    }
    template <typename U>
    BlockWithValues(const BlockWithValues<U>& other)
        : slots(other.slots)
        , room(other.room)
    {
    }

    // The values start at the first place after the block that suits them.
    static constexpr std::size_t roomOffset = (sizeof(T) + alignof(ValueSlot) - 1) / alignof(ValueSlot) * alignof(ValueSlot);
    std::size_t bytes() const { return roomOffset + slots * sizeof(ValueSlot); }

    T* allocate(std::size_t count)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && alignof(ValueSlot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        // allocate_shared asks for its one block.
        if (count != 1)
            throw std::bad_array_new_length();
        void* block = ::operator new(bytes());
        *room = reinterpret_cast<ValueSlot*>(static_cast<char*>(block) + roomOffset);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { ::operator delete(block, bytes()); }

    template <typename U>
    bool operator==(const BlockWithValues<U>& other) const
    {
        return slots == other.slots;
    }

    std::size_t slots;
    ValueSlot** room;
};

} // namespace

std::shared_ptr<ManagedObject> ManagedObject::make(const std::shared_ptr<ObjectContextLink>& link, const EntityDescription& entity)
{
    ValueSlot* room = nullptr;
    return std::allocate_shared<ManagedObject>(BlockWithValues<ManagedObject>(entity.attributes().size(), &room), Passkey(), link,
        entity, room);
}

ManagedObject::ManagedObject(Passkey, const std::shared_ptr<ObjectContextLink>& link, const EntityDescription& entity, ValueSlot* const& room)
    : link(link)
    , entityDescription(&entity)
{
    // `room` is read now: the block it points into is allocated by now.
    std::uninitialized_value_construct_n(room, entity.attributes().size());
    values = std::span<ValueSlot>(room, entity.attributes().size());
}

ManagedObject::~ManagedObject()
{
    std::destroy(values.begin(), values.end());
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
    auto index = entityDescription->indexOf(key);
    return index ? values[*index].optional() : std::nullopt;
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
    ObjectContext* owner = !inserted && !updated && attached ? link->context : nullptr;
    // The saved state is kept from the first change on, for a rollback;
    // saves and fetches need no copy of it.
    if (owner) {
        savedValues = std::make_unique<ValueSlot[]>(values.size());
        std::copy(values.begin(), values.end(), savedValues.get());
    }
    values[*index] = std::move(value);
    if (owner) {
        updated = true;
        owner->objectDidChange(*this);
    }
    return true;
}

} // namespace kit
