#include "kit/data/ManagedObject.h"

#include "kit/data/ObjectContext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace kit {

namespace {

// Allocates an object's shared block with room for its values after it and
// tells the object being made where that room is.
template <typename T>
struct BlockWithValues {
    using value_type = T;

    BlockWithValues(std::size_t slots, std::size_t textRoom, ValueSlot** room)
        : after(slots * sizeof(ValueSlot) + textRoom)
        , room(room)
    {
    }
    template <typename U>
    BlockWithValues(const BlockWithValues<U>& other)
        : after(other.after)
        , room(other.room)
    {
    }

    // The values start at the first place after the block that suits them.
    // (T is the shared block's own type once allocate_shared has rebound
    // this allocator to it: only then is the offset the block's.)
    static constexpr std::size_t roomOffset = (sizeof(T) + alignof(ValueSlot) - 1) / alignof(ValueSlot) * alignof(ValueSlot);
    std::size_t bytes() const { return roomOffset + after; }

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
        return after == other.after;
    }

    // Bytes after the block for the values and the room for texts (one
    // size, so the shared block is no bigger for the room).
    std::size_t after;
    ValueSlot** room;
};

} // namespace

std::shared_ptr<ManagedObject> ManagedObject::make(const std::shared_ptr<ObjectContextLink>& link, const EntityDescription& entity,
    std::size_t textRoom)
{
    ValueSlot* room = nullptr;
    textRoom = std::min<std::size_t>(textRoom, std::numeric_limits<std::uint16_t>::max());
    return std::allocate_shared<ManagedObject>(BlockWithValues<ManagedObject>(entity.attributes().size(), textRoom, &room), Passkey(),
        link, entity, room, textRoom);
}

ManagedObject::ManagedObject(Passkey, const std::shared_ptr<ObjectContextLink>& link, const EntityDescription& entity, ValueSlot* const& room,
    std::size_t textRoom)
    : link(link)
    , entityDescription(&entity)
    , textRoom(static_cast<std::uint16_t>(textRoom))
{
    // `room` is read now: the block it points into is allocated by now.
    std::uninitialized_value_construct_n(room, entity.attributes().size());
    values = std::span<ValueSlot>(room, entity.attributes().size());
}

ManagedObject::~ManagedObject()
{
    std::destroy(values.begin(), values.end());
}

void ManagedObject::setLongText(ValueSlot& slot, std::string_view text)
{
    wantedText = static_cast<std::uint16_t>(std::min<std::size_t>(wantedText + text.size(), std::numeric_limits<std::uint16_t>::max()));
    if (text.size() <= static_cast<std::size_t>(textRoom - textUsed)) {
        // The room starts right after the values.
        char* place = reinterpret_cast<char*>(values.data() + values.size()) + textUsed;
        std::memcpy(place, text.data(), text.size());
        textUsed = static_cast<std::uint16_t>(textUsed + text.size());
        slot.keepBeside(place, text.size());
        return;
    }
    slot.emplace(text);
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
    auto index = entityDescription->indexOf(key);
    if (!index)
        return std::nullopt;
    // Text kept beside is copied from there, the slot left as it is.
    if (auto* beside = values[*index].beside())
        return std::string(beside->data, beside->size);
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
