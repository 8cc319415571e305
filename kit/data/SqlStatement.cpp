/*
 * Carries values between kit's attribute types and a prepared SQLite statement, in both
 * directions. The constructor compiles the text, the binds go through bindValue or a direct
 * sqlite3_bind call, step() runs the statement, and the column readers pick values out of the
 * current row. A reset has to come between one run and the binds for the next, since SQLite
 * refuses to bind on a statement that is mid-run. Failed binds and steps return false and leave
 * SQLite's text in `message`. The free functions at the end build the schema side: plain
 * execution, quoting and column types.
 */
#include "kit/data/SqlStatement.h"

#include "kit/data/SqlQuery.h"
#include "kit/data/detail/SQLiteLibrary.h"

namespace kit {

SqlStatement::SqlStatement(sqlite3* database, std::string_view sql)
    : database(database)
{
    // The length is passed along, so `sql` needs no terminating zero. With a null tail pointer,
    // only the first statement in the text is compiled and anything after it is ignored.
    if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        // Copied at once, because SQLite's message buffer is overwritten by later calls on the
        // same connection.
        message = sqlite3_errmsg(database);
        sqlite3_finalize(statement);
        statement = nullptr;
    }
}

SqlStatement::~SqlStatement()
{
    // Finalizing a null statement does nothing, so this also holds after a failed prepare.
    sqlite3_finalize(statement);
}

bool SqlStatement::bind(int index, const std::optional<AttributeValue>& value)
{
    return bind(index, value, SQLITE_TRANSIENT);
}

bool SqlStatement::bindInPlace(int index, const std::optional<AttributeValue>& value)
{
    return bind(index, value, SQLITE_STATIC);
}

namespace {

// SQLite's result of binding `value` to parameter `index`. Inline in both
// binds below: a save calls it for every value of every row.
[[gnu::always_inline]] inline int bindValue(sqlite3_stmt* statement, int index, const AttributeValue* value,
    sqlite3_destructor_type lifetime)
{
    // A null pointer is how the callers pass an absent value; it becomes SQL NULL.
    if (!value)
        return sqlite3_bind_null(statement, index);
    switch (value->kind()) {
    case AttributeValue::Kind::Text: {
        // A reference, not a copy: under SQLITE_STATIC SQLite keeps this very address, and a local
        // string would be gone before the statement runs. An empty string still has a non-null
        // data(), so it is bound as "" and not as NULL.
        const std::string& text = *value->textInPlace();
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), lifetime, SQLITE_UTF8);
    }
    case AttributeValue::Kind::Integer:
        return sqlite3_bind_int64(statement, index, *value->integer());
    case AttributeValue::Kind::Real:
        return sqlite3_bind_double(statement, index, *value->number());
    case AttributeValue::Kind::Boolean:
        return sqlite3_bind_int(statement, index, *value->boolean() ? 1 : 0);
    case AttributeValue::Kind::Date:
        return sqlite3_bind_double(statement, index, value->date()->secondsSince1970);
    case AttributeValue::Kind::Binary: {
        const Bytes& bytes = *value->bytesInPlace();
        // An empty blob must stay an empty value, not become NULL.
        if (bytes.empty())
            return sqlite3_bind_zeroblob(statement, index, 0);
        return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), lifetime);
    }
    }
    // Reached only if the kind is none of the enumerators; callers then see an ordinary bind
    // failure.
    return SQLITE_MISUSE;
}

} // namespace

bool SqlQuery::bindParametersTo(SqlStatement& statement) const
{
    sqlite3_stmt* handle = statement.statement;
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const Parameter& parameter = parameters[index];
        // SQLite counts parameters from 1, the vector from 0: for a text followed by a limit of
        // 20, the text is parameter 1 and the 20 is parameter 2.
        const int position = static_cast<int>(index + 1);
        int result = SQLITE_MISUSE;
        switch (parameter.kind) {
        case Parameter::Kind::InRequest:
            result = bindValue(handle, position, parameter.value, SQLITE_STATIC);
            break;
        case Parameter::Kind::Integer:
            result = sqlite3_bind_int64(handle, position, parameter.integer);
            break;
        case Parameter::Kind::Real:
            result = sqlite3_bind_double(handle, position, parameter.real);
            break;
        }
        if (result != SQLITE_OK) {
            // Written straight into the statement, so the caller finds the reason in its error().
            // Parameters bound before the failing one stay bound.
            statement.message = sqlite3_errmsg(statement.database);
            return false;
        }
    }
    return true;
}

bool SqlStatement::bindAllInPlace(int first, std::span<const ValueSlot> values)
{
    for (std::size_t index = 0; index < values.size(); ++index) {
        const auto& value = values[index];
        // With `first` 2 and three values, the positions are 2, 3 and 4.
        const int position = first + static_cast<int>(index);
        int result;
        if (auto* text = value.beside())
            result = sqlite3_bind_text64(statement, position, text->data, text->size, SQLITE_STATIC, SQLITE_UTF8);
        else
            result = bindValue(statement, position, value ? &*value : nullptr, SQLITE_STATIC);
        if (result != SQLITE_OK) {
            message = sqlite3_errmsg(database);
            return false;
        }
    }
    return true;
}

bool SqlStatement::bind(int index, const AttributeValue& value)
{
    // The address of a reference is never null, so this overload cannot bind NULL; the optional
    // one can.
    if (bindValue(statement, index, &value, SQLITE_TRANSIENT) != SQLITE_OK) {
        message = sqlite3_errmsg(database);
        return false;
    }
    return true;
}

bool SqlStatement::bind(int index, const std::optional<AttributeValue>& value, sqlite3_destructor_type lifetime)
{
    if (bindValue(statement, index, value ? &*value : nullptr, lifetime) != SQLITE_OK) {
        message = sqlite3_errmsg(database);
        return false;
    }
    return true;
}

bool SqlStatement::step()
{
    int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
        finished = false;
        return true;
    }
    if (result == SQLITE_DONE) {
        // Running out of rows is a success too, so callers must check done() before reading
        // columns.
        finished = true;
        return true;
    }
    message = sqlite3_errmsg(database);
    return false;
}

void SqlStatement::reset()
{
    sqlite3_reset(statement);
    // Drops the pointers left by in-place binds, so the caller may free those values afterwards.
    // Every parameter is NULL until bound again.
    sqlite3_clear_bindings(statement);
    finished = false;
}

void SqlStatement::resetKeepingBindings()
{
    sqlite3_reset(statement);
    finished = false;
}

std::int64_t SqlStatement::integer(int column) const
{
    return sqlite3_column_int64(statement, column);
}

std::string SqlStatement::text(int column) const
{
    // The text is asked for before its length: this call may convert the column to UTF-8, and the
    // byte count must be that of the converted form. NULL comes back as an empty string, which
    // optionalText() keeps apart from "".
    auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int length = sqlite3_column_bytes(statement, column);
    return characters ? std::string(characters, static_cast<std::size_t>(length)) : std::string();
}

std::optional<std::string> SqlStatement::optionalText(int column) const
{
    // SQLite gives no characters for NULL only (any other value has its
    // text, "" at least), so the text tells NULL apart without asking the
    // column's type as well.
    auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!characters)
        return std::nullopt;
    return std::string(characters, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::optional<AttributeValue> SqlStatement::value(int column, AttributeType type) const
{
    std::optional<AttributeValue> value;
    readInto(value, column, type);
    return value;
}

void SqlStatement::readInto(ValueSlot& slot, int column, AttributeType type) const { read(slot, column, type); }

void SqlStatement::readInto(std::optional<AttributeValue>& slot, int column, AttributeType type) const { read(slot, column, type); }

namespace {

// A fetch reads into its objects' slots, where a value of the same kind is
// written over in place; other reads make the value anew.
template <typename T>
void put(ValueSlot& slot, T value)
{
    if constexpr (std::is_same_v<T, std::string_view>)
        slot.setText(value);
    else
        slot.set(value);
}
template <typename T>
void put(std::optional<AttributeValue>& slot, T value)
{
    slot.emplace(value);
}

} // namespace

template <typename Slot>
void SqlStatement::read(Slot& slot, int column, AttributeType type) const
{
    // Text tells NULL by itself, as in optionalText(); only the other types
    // ask the column's type.
    if (type != AttributeType::Text && sqlite3_column_type(statement, column) == SQLITE_NULL) {
        slot.reset();
        return;
    }
    // Mirrors bindValue, so a value bound from an attribute reads back in the same kind: dates as
    // seconds in a double, booleans as an integer where anything but 0 is true.
    switch (type) {
    case AttributeType::Text: {
        auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        if (!characters) {
            slot.reset();
            return;
        }
        // The view looks into SQLite's own memory, which lasts only until the next step, reset or
        // conversion of this column.
        put(slot, std::string_view(characters, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        return;
    }
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        put(slot, integer(column));
        return;
    case AttributeType::Double:
        put(slot, sqlite3_column_double(statement, column));
        return;
    case AttributeType::Boolean:
        put(slot, integer(column) != 0);
        return;
    case AttributeType::Date:
        put(slot, Date::fromSeconds(sqlite3_column_double(statement, column)));
        return;
    case AttributeType::Binary: {
        auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
        int length = sqlite3_column_bytes(statement, column);
        // SQLite returns a null pointer for a zero-length blob. NULL was already handled above, so
        // here it means an empty value, and the slot gets empty Bytes instead of being reset.
        slot.emplace(bytes ? Bytes(bytes, bytes + length) : Bytes());
        return;
    }
    }
    slot.reset();
}

std::string executeSql(sqlite3* database, std::string_view sql)
{
    char* error = nullptr;
    // sqlite3_exec reads up to a terminating zero, which a string_view need not have.
    std::string text(sql);
    if (sqlite3_exec(database, text.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    // The message is copied before sqlite3_free releases it. SQLite may leave it null, and the
    // fallback keeps a failure from returning the empty string that means success.
    std::string message = error ? error : "unknown SQLite error";
    sqlite3_free(error);
    return message;
}

std::string quoteIdentifier(std::string_view name)
{
    std::string quoted;
    appendQuoted(quoted, name);
    return quoted;
}

void appendQuoted(std::string& sql, std::string_view name)
{
    sql += '"';
    for (char c : name) {
        // A quote inside the name is doubled, so it cannot end the identifier early: a"b becomes
        // "a""b".
        if (c == '"')
            sql += '"';
        sql += c;
    }
    sql += '"';
}

const char* columnType(AttributeType type)
{
    // Must agree with how bindValue stores each kind and how read() fetches it; booleans share
    // INTEGER, dates share REAL.
    switch (type) {
    case AttributeType::Text:
        return "TEXT";
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
        return "INTEGER";
    case AttributeType::Double:
    case AttributeType::Date:
        return "REAL";
    case AttributeType::Binary:
        return "BLOB";
    }
    return "BLOB";
}

} // namespace kit
