// SqlStatement: one prepared SQLite statement, finalized on destruction.
//
// Used inside kit/data only. Values go in through bind() as parameters and
// come out through value() read as the attribute's type, so no value is ever
// part of the SQL text.
#pragma once

#include "kit/data/AttributeValue.h"
#include "kit/data/EntityDescription.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <span>
#include <string_view>

namespace kit {

class SqlStatement {
public:
    SqlStatement(sqlite3* database, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // False when the SQL did not compile; error() says why.
    bool ok() const { return statement != nullptr; }
    const std::string& error() const { return message; }

    // Binds parameter `index` (1-based); nullopt binds NULL. SQLite keeps a
    // copy of text and bytes.
    bool bind(int index, const std::optional<AttributeValue>& value);
    bool bind(int index, const AttributeValue& value);
    // The same without the copy: `value` must stay alive and unchanged until
    // the statement is reset (a save binds its objects' own values).
    bool bindInPlace(int index, const std::optional<AttributeValue>& value);
    // bindInPlace for each of `values`, the first at parameter `first`, the
    // next at first + 1 and so on (a row of a save).
    bool bindAllInPlace(int first, std::span<const ValueSlot> values);
    // Runs one step: true with a row (SQLITE_ROW) or when done; false on an
    // error (error() says why). done() tells the two successes apart.
    bool step();
    bool done() const { return finished; }
    // Makes the statement ready to run again with new bindings.
    void reset();
    // The same, leaving the old bindings in place: for a caller that binds
    // every parameter again before the next step (what is bound in place
    // may then be gone, as long as it is not run with it).
    void resetKeepingBindings();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    // The column's text, nullopt for NULL.
    std::optional<std::string> optionalText(int column) const;
    // Column `column` of the current row read as `type`; nullopt for NULL.
    std::optional<AttributeValue> value(int column, AttributeType type) const;
    // The same, made right in `slot` (a fetch fills its objects' values
    // without a temporary value a column).
    void readInto(ValueSlot& slot, int column, AttributeType type) const;
    void readInto(std::optional<AttributeValue>& slot, int column, AttributeType type) const;

private:
    // Binds a query's parameters with the binds below inline.
    friend struct SqlQuery;
    bool bind(int index, const std::optional<AttributeValue>& value, sqlite3_destructor_type lifetime);
    template <typename Slot>
    void read(Slot& slot, int column, AttributeType type) const;

    sqlite3* database;
    sqlite3_stmt* statement = nullptr;
    std::string message;
    bool finished = false;
};

// Runs SQL without parameters or results (schema, transactions, pragmas).
// Empty on success, else SQLite's message.
std::string executeSql(sqlite3* database, std::string_view sql);
// `name` as a quoted SQL identifier (names are checked plain identifiers, the
// quoting keeps SQL keywords such as "key" usable as attribute names).
std::string quoteIdentifier(std::string_view name);
// The same, appended to `sql`.
void appendQuoted(std::string& sql, std::string_view name);
// The SQL column type for an attribute type.
const char* columnType(AttributeType type);

} // namespace kit
