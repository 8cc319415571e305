// StoredRow: one row of a fetch read in place, without an object for it.
//
// ObjectContext::read hands these to lists that only read: the typed readers
// give what the same reader of the row's ManagedObject would (nullopt when
// absent, for an unknown key or for a value of another kind), read straight
// from the stored columns, or from the row's object in the context when that
// object has unsaved changes. A row is valid only inside the call it is
// handed to.
#pragma once

#include "kit/data/AttributeValue.h"
#include "kit/data/EntityDescription.h"
#include "kit/data/ManagedObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class SqlStatement;

class StoredRow {
public:
    StoredRow(const EntityDescription& entity, const SqlStatement& statement, const ManagedObject* changed)
        : entityDescription(entity)
        , statement(statement)
        , changed(changed)
    {
    }

    std::optional<AttributeValue> value(std::string_view key) const;
    // Inline, as lists read most of their rows' values as text by a name
    // written out where they read it, which the build then looks up.
    std::optional<std::string> text(std::string_view key) const
    {
        if (changed)
            return changed->text(key);
        // Text straight from its column, with no value made in between.
        auto index = entityDescription.indexOf(key);
        if (!index || entityDescription.attributes()[*index].type != AttributeType::Text)
            return std::nullopt;
        return textAt(*index);
    }
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<Bytes> bytes(std::string_view key) const;

private:
    // The stored text of attribute `index`, nullopt for NULL.
    std::optional<std::string> textAt(std::size_t index) const;

    const EntityDescription& entityDescription;
    const SqlStatement& statement;
    // The row's object when it has unsaved changes, which win over the store.
    const ManagedObject* changed;
};

} // namespace kit
