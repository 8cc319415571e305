// ManagedObject: one stored object (a row of its entity), read and changed
// through key-value access.
//
// Objects come from an ObjectContext (insert or fetch) and report their
// changes to it, so a change is written by the context's next save. A
// fetched object keeps its unsaved changes until save or rollback; fetching
// its row again gives back the same object. After a rollback an unsaved
// inserted object is no longer in the context, and after a saved delete the
// object is gone from the store: both keep their values but take part in no
// later save.
#pragma once

#include "kit/data/AttributeValue.h"
#include "kit/data/EntityDescription.h"
#include "kit/data/ObjectModel.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kit {

class ObjectContext;

// What the objects of one context keep of it: the model their entities
// belong to, alive as long as any of them, and the context while it lives
// (it clears the pointer as it goes). One count an object, where a count on
// the model and another on the context cost a save two more atomic
// operations a row each way.
struct ObjectContextLink {
    std::shared_ptr<const ObjectModel> model;
    ObjectContext* context = nullptr;
};

class ManagedObject {
public:
    const EntityDescription& entity() const { return *entityDescription; }
    const std::string& entityName() const { return entityDescription->name(); }

    // The attribute's value; nullopt when absent or when there is no such
    // attribute.
    std::optional<AttributeValue> value(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<Bytes> bytes(std::string_view key) const;

    // Sets (or, with nullopt, clears) the attribute. False, and nothing
    // changes, for an unknown key or a value that does not fit the attribute
    // (another type, or an integer too wide for a 16- or 32-bit attribute).
    bool setValue(std::string_view key, std::optional<AttributeValue> value);
    // The same for a value given as it is. Text or a date given to an object
    // not yet saved is made right in its place, with no value moved through
    // an optional (a new row's values are set one by one, many a save); text
    // too long to be kept inside a string is copied beside the object, in
    // its own block, while there is room (a string given to be moved from is
    // moved). Inline, so a key written out where it is called is looked up as
    // the program is compiled.
    template <typename T>
        requires std::constructible_from<AttributeValue, T&&>
    [[gnu::always_inline]] bool setValue(std::string_view key, T&& value)
    {
        using Given = std::remove_cvref_t<T>;
        constexpr bool isText = std::is_convertible_v<T&&, std::string_view> && !std::same_as<Given, AttributeValue>;
        constexpr bool isDate = std::same_as<Given, Date>;
        constexpr bool movedString = std::same_as<Given, std::string> && std::is_rvalue_reference_v<T&&>;
        if constexpr (isText && !movedString && !std::is_pointer_v<Given>) {
            if (inserted)
                return setNewValue(key, AttributeType::Text, [&](ValueSlot& slot) { setNewText(slot, std::string_view(value)); });
        } else if constexpr (isText || isDate) {
            if (inserted)
                return setNewValue(key, isText ? AttributeType::Text : AttributeType::Date, [&](ValueSlot& slot) { slot.emplace(std::forward<T>(value)); });
        }
        return setValue(key, std::optional<AttributeValue>(std::forward<T>(value)));
    }

    // Inserted in the context and not yet saved.
    bool isInserted() const { return inserted; }
    // Marked for deletion and not yet saved.
    bool isDeleted() const { return deleted; }
    // Has unsaved changes to its values.
    bool isUpdated() const { return updated; }
    // Still part of its context (false after a rolled-back insert or a saved
    // delete, or once the context is gone).
    bool isInContext() const { return attached && link->context; }

private:
    friend class ObjectContext;
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Made by its context only, through make(): `room` is where its values
    // go, filled in once make() has allocated it.
    ManagedObject(Passkey, const std::shared_ptr<ObjectContextLink>& link, const EntityDescription& entity, ValueSlot* const& room,
        std::size_t textRoom);
    ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

private:
    // An object, its shared count and its values in one allocation, with
    // `textRoom` bytes after them for its long texts: a save or a fetch makes
    // one for each row.
    static std::shared_ptr<ManagedObject> make(const std::shared_ptr<ObjectContextLink>& link, const EntityDescription& entity,
        std::size_t textRoom = 0);

    // The attribute's value where it is kept; null when absent or unknown.
    const AttributeValue* valueInPlace(std::string_view key) const;
    // Sets a value of an object not yet saved through `make`, when the
    // attribute is of `type`; false, and nothing changes, otherwise (inline,
    // as setValue).
    template <typename Make>
    [[gnu::always_inline]] bool setNewValue(std::string_view key, AttributeType type, Make&& make)
    {
        auto index = entityDescription->indexOf(key);
        if (!index || entityDescription->attributes()[*index].type != type)
            return false;
        make(values[*index]);
        return true;
    }
    // Sets text on an object not yet saved: beside it when long and there is
    // room, else in the slot (inline: most texts are short).
    [[gnu::always_inline]] void setNewText(ValueSlot& slot, std::string_view text)
    {
        if (text.size() > keptInString)
            setLongText(slot, text);
        else
            slot.emplace(text);
    }
    // What a string keeps inside itself needs no room (libstdc++'s 15 bytes).
    static constexpr std::size_t keptInString = 15;
    void setLongText(ValueSlot& slot, std::string_view text);
    // Bytes of long text set on it while not yet saved, kept beside or not:
    // the room its context gives the next object of its entity.
    std::size_t textWanted() const { return wantedText; }

    std::shared_ptr<ObjectContextLink> link; // its model keeps entityDescription alive
    const EntityDescription* entityDescription;
    std::optional<std::int64_t> rowId;
    // One an attribute, in the allocation make() made (not copied with the object).
    std::span<ValueSlot> values;
    // While updated: the values as last saved or fetched (one an attribute);
    // rollback returns to them.
    std::unique_ptr<ValueSlot[]> savedValues;
    // The room for long texts after the values: its size and how much is used.
    std::uint16_t textRoom = 0;
    std::uint16_t textUsed = 0;
    std::uint16_t wantedText = 0;
    // One bit each, so the object is no bigger for the room's sizes.
    bool inserted : 1 = false;
    bool deleted : 1 = false;
    bool updated : 1 = false;
    bool attached : 1 = true;
};

} // namespace kit
