// Finds a name among an entity's attributes or a model's entities.
//
// Each name is kept as its length and its first and last eight bytes (all
// of a shorter name's), and placed in a small open-addressed table by a hash
// of those: a lookup hashes the name it is given, goes to its place and
// finds it on integer compares alone; only a name longer than 16 bytes has
// its middle compared as text. A value is set or read by name for every
// attribute of every row, so this is on the store's busiest path.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kit::data_detail {

struct NameKey {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::size_t size = 0;

    [[gnu::always_inline]] explicit NameKey(std::string_view name)
        : size(name.size())
    {
        // Loads of fixed size (which may overlap), no byte-by-byte copy: a
        // name of at most 8 bytes is all in `head`, one of 16 in both.
        const char* text = name.data();
        if (size > 8) {
            head = load<std::uint64_t>(text);
            tail = load<std::uint64_t>(text + size - 8);
        } else if (size >= 4) {
            head = load<std::uint32_t>(text) | std::uint64_t(load<std::uint32_t>(text + size - 4)) << 32;
        } else if (size > 0) {
            head = std::uint64_t(std::uint8_t(text[0])) | std::uint64_t(std::uint8_t(text[size / 2])) << 8
                | std::uint64_t(std::uint8_t(text[size - 1])) << 16;
        }
    }

    bool operator==(const NameKey&) const = default;

    std::uint64_t hash() const { return (head * 0x9e3779b97f4a7c15ULL) ^ (tail * 0xc2b2ae3d27d4eb4fULL) ^ size; }

private:
    template <typename T>
    static T load(const char* text)
    {
        T value;
        std::memcpy(&value, text, sizeof value);
        return value;
    }
};

// The names in the order they were added, each found by its position.
class NameIndex {
public:
    void add(std::string_view name)
    {
        keys.emplace_back(name);
        // At most half full, so a lookup mostly lands on its name or a gap.
        std::size_t size = 8;
        while (size < keys.size() * 2)
            size *= 2;
        slots.assign(size, 0);
        for (std::size_t index = 0; index < keys.size(); ++index) {
            std::size_t slot = placeOf(keys[index]);
            while (slots[slot] != 0)
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = static_cast<std::uint32_t>(index + 1);
        }
    }

    // The position of `name`; `nameAt(i)` gives the full name added i-th.
    template <typename NameAt>
    [[gnu::always_inline]] std::optional<std::size_t> find(std::string_view name, NameAt&& nameAt) const
    {
        if (slots.empty())
            return std::nullopt;
        const NameKey key(name);
        for (std::size_t slot = placeOf(key); slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1)) {
            const std::size_t index = slots[slot] - 1;
            if (keys[index] == key
                && (key.size <= 16 || std::memcmp(nameAt(index).data() + 8, name.data() + 8, key.size - 16) == 0))
                return index;
        }
        return std::nullopt;
    }

private:
    std::size_t placeOf(const NameKey& key) const { return static_cast<std::size_t>(key.hash() >> 32) & (slots.size() - 1); }

    std::vector<NameKey> keys;
    // Position + 1 of the name placed there; 0 for a gap.
    std::vector<std::uint32_t> slots;
};

} // namespace kit::data_detail
