// AttributeValue: one stored value of a managed object's attribute.
//
// A small typed variant: text, integer, real number, Boolean, date or bytes.
// An absent value is std::nullopt around it, never a special AttributeValue.
// Conversions are explicit through the typed readers, which give nullopt for a
// value of another kind (except number(), which also reads integers).
//
// ValueSlot is where an object keeps one attribute's value: a value or none,
// as std::optional<AttributeValue> holds it, in a value's own size; or text
// kept beside the object, by place and length, for its object to bind.
#pragma once

#include "kit/base/Date.h"

#include <concepts>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kit {

using Bytes = std::vector<std::uint8_t>;

class ValueSlot;

class AttributeValue {
public:
    enum class Kind { Text, Integer, Real, Boolean, Date, Binary };

    AttributeValue(const std::string& text) : storage(std::in_place_type<std::string>, text) { }
    AttributeValue(std::string&& text) : storage(std::in_place_type<std::string>, std::move(text)) { }
    AttributeValue(const char* text) : storage(std::string(text ? text : "")) { }
    AttributeValue(std::string_view text) : storage(std::in_place_type<std::string>, text) { }
    AttributeValue(bool boolean) : storage(boolean) { }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    AttributeValue(T integer) : storage(static_cast<std::int64_t>(integer)) { }
    AttributeValue(double real) : storage(real) { }
    AttributeValue(Date date) : storage(date) { }
    AttributeValue(Bytes bytes) : storage(std::move(bytes)) { }

    Kind kind() const { return static_cast<Kind>(storage.index()); }

    // Inline, as every value a save binds or a list reads goes through one.
    std::optional<std::string> text() const { return inKind<std::string>(); }
    std::optional<std::int64_t> integer() const { return inKind<std::int64_t>(); }
    // A real number, or an integer read as one.
    std::optional<double> number() const
    {
        if (auto* integer = std::get_if<std::int64_t>(&storage))
            return static_cast<double>(*integer);
        return inKind<double>();
    }
    std::optional<bool> boolean() const { return inKind<bool>(); }
    std::optional<Date> date() const { return inKind<Date>(); }
    std::optional<Bytes> bytes() const { return inKind<Bytes>(); }
    // The stored text or bytes in place, null for a value of another kind:
    // for readers that only look, without a copy.
    const std::string* textInPlace() const { return std::get_if<std::string>(&storage); }
    const Bytes* bytesInPlace() const { return std::get_if<Bytes>(&storage); }

    bool operator==(const AttributeValue&) const = default;

private:
    friend class ValueSlot;
    // Held only by a ValueSlot, never by a value handed out: no value of the
    // slot's own. Absent without a place; with one, text its object keeps
    // in its own block, never freed before the slot, which the slot makes a
    // string before anyone reads it. (One kind for both, so a value's kinds
    // are no more for it.)
    struct Absent {
        const char* data = nullptr;
        std::size_t size = 0;
        bool operator==(const Absent&) const = default;
    };
    explicit AttributeValue(Absent absent) noexcept : storage(absent) { }

    template <typename T>
    std::optional<T> inKind() const
    {
        if (auto* value = std::get_if<T>(&storage))
            return *value;
        return std::nullopt;
    }

    std::variant<std::string, std::int64_t, double, bool, Date, Bytes, Absent> storage;
};

// An attribute's value or none, as an optional value reads, without the
// optional's own flag: an object keeps one for each attribute, and a big save
// writes and reads thousands, so each is 8 bytes smaller.
class ValueSlot {
public:
    ValueSlot() noexcept : stored(AttributeValue::Absent {}) { }
    ValueSlot(const std::optional<AttributeValue>& value) : stored(value ? *value : AttributeValue(AttributeValue::Absent {})) { }

    bool has_value() const
    {
        auto* absent = std::get_if<AttributeValue::Absent>(&stored.storage);
        return !absent || absent->data;
    }
    explicit operator bool() const { return has_value(); }
    // The value; only while there is one.
    const AttributeValue& operator*() const { return settled(); }
    const AttributeValue* operator->() const { return &settled(); }

    // Text of `size` bytes at `data`, which must stay there, unchanged, as
    // long as this slot or a copy of it holds it (an object's own block).
    void keepBeside(const char* data, std::size_t size) noexcept
    {
        stored.storage.emplace<AttributeValue::Absent>(AttributeValue::Absent { data, size });
    }
    // The text kept beside, null for any other value: a save binds it where
    // it is.
    const AttributeValue::Absent* beside() const
    {
        auto* absent = std::get_if<AttributeValue::Absent>(&stored.storage);
        return absent && absent->data ? absent : nullptr;
    }

    // Makes the value right here from `arguments`, as AttributeValue's
    // constructors take them; none is left when that throws.
    template <typename... Arguments>
    void emplace(Arguments&&... arguments)
    {
        // An empty slot, or one of text kept beside, has nothing to destroy:
        // the new value is made over it (most slots a save or fetch fills are
        // empty).
        if (!std::holds_alternative<AttributeValue::Absent>(stored.storage))
            reset();
        try {
            ::new (&stored) AttributeValue(std::forward<Arguments>(arguments)...);
        } catch (...) {
            ::new (&stored) AttributeValue(AttributeValue::Absent {});
            throw;
        }
    }
    void reset() noexcept { stored.storage.emplace<AttributeValue::Absent>(); }
    // Text or a number read again into a slot that holds one of its kind
    // already goes in place (a list asked again mostly reads what its
    // objects hold): a string keeps its storage, the same text writes nothing.
    void setText(std::string_view text)
    {
        if (auto* held = std::get_if<std::string>(&stored.storage)) {
            if (std::string_view(*held) != text)
                held->assign(text.data(), text.size());
            return;
        }
        emplace(text);
    }
    template <typename T>
        requires std::is_trivially_copyable_v<T>
    void set(T value)
    {
        if (auto* held = std::get_if<T>(&stored.storage)) {
            *held = value;
            return;
        }
        emplace(value);
    }

    ValueSlot& operator=(const std::optional<AttributeValue>& value)
    {
        if (value)
            stored = *value;
        else
            reset();
        return *this;
    }
    ValueSlot& operator=(std::optional<AttributeValue>&& value)
    {
        if (value)
            stored = std::move(*value);
        else
            reset();
        return *this;
    }
    ValueSlot& operator=(const AttributeValue& value)
    {
        stored = value;
        return *this;
    }

    bool operator==(const std::optional<AttributeValue>& value) const
    {
        return value ? has_value() && settled() == *value : !has_value();
    }
    bool operator==(const ValueSlot& other) const { return settled() == other.settled(); }
    std::optional<AttributeValue> optional() const { return has_value() ? std::optional<AttributeValue>(settled()) : std::nullopt; }

private:
    // The value as readers take it: text kept beside becomes a string of its
    // own the first time it is read (mostly never: a save binds it in place).
    const AttributeValue& settled() const
    {
        if (auto* text = beside()) [[unlikely]] {
            // Made apart first: the text's place is read from the storage
            // the string goes into, and a failed allocation leaves it as it was.
            std::string own(text->data, text->size);
            stored.storage.emplace<std::string>(std::move(own));
        }
        return stored;
    }

    mutable AttributeValue stored;
};

} // namespace kit
