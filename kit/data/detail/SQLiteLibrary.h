// The SQLite functions the store calls, reached through a table filled when
// a store is first opened: a launch that reads nothing stored (the first
// screen comes from the settings and the network) then does not load
// SQLite, whose start binds some 1,600 names of its own. Include in place
// of <sqlite3.h> in a source that calls SQLite; each name below then calls
// through the table, so the code reads as plain SQLite. A function the
// store starts to call goes in the list (the link fails until it is).
#pragma once

#include <sqlite3.h>

#include <atomic>

namespace kit::data_detail {

#define KIT_SQLITE_FUNCTIONS(X) \
    X(sqlite3_bind_blob64) \
    X(sqlite3_bind_double) \
    X(sqlite3_bind_int) \
    X(sqlite3_bind_int64) \
    X(sqlite3_bind_null) \
    X(sqlite3_bind_text64) \
    X(sqlite3_bind_zeroblob) \
    X(sqlite3_busy_timeout) \
    X(sqlite3_changes) \
    X(sqlite3_clear_bindings) \
    X(sqlite3_close_v2) \
    X(sqlite3_column_blob) \
    X(sqlite3_column_bytes) \
    X(sqlite3_column_double) \
    X(sqlite3_column_int64) \
    X(sqlite3_column_text) \
    X(sqlite3_column_type) \
    X(sqlite3_config) \
    X(sqlite3_db_release_memory) \
    X(sqlite3_errcode) \
    X(sqlite3_errmsg) \
    X(sqlite3_exec) \
    X(sqlite3_finalize) \
    X(sqlite3_free) \
    X(sqlite3_last_insert_rowid) \
    X(sqlite3_limit) \
    X(sqlite3_open_v2) \
    X(sqlite3_prepare_v2) \
    X(sqlite3_reset) \
    X(sqlite3_step)

struct SQLiteFunctions {
#define KIT_SQLITE_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_SQLITE_FUNCTIONS(KIT_SQLITE_MEMBER)
#undef KIT_SQLITE_MEMBER
};

// The table once filled; null before. Set by loadSQLite().
extern std::atomic<const SQLiteFunctions*> loadedSQLite;
// Loads SQLite (from any thread, once); a missing library or function ends
// the program with a message, as a failed link would.
const SQLiteFunctions& loadSQLite();

// The table, loading SQLite on the first call. Always inline, since every
// bind and every column read calls through it: once loaded it is one load
// (left to the compiler, a loop of binds called it as a function each time).
[[gnu::always_inline]] inline const SQLiteFunctions& sqlite()
{
    if (const auto* functions = loadedSQLite.load(std::memory_order_acquire))
        return *functions;
    return loadSQLite();
}

// Fills every member with what `find` gives for its name (used by sqlite();
// here, before the names become calls through the table).
template <typename Find>
void fillSQLiteFunctions(SQLiteFunctions& functions, Find&& find)
{
#define KIT_SQLITE_FILL(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    KIT_SQLITE_FUNCTIONS(KIT_SQLITE_FILL)
#undef KIT_SQLITE_FILL
}

} // namespace kit::data_detail

#define sqlite3_bind_blob64 (::kit::data_detail::sqlite().sqlite3_bind_blob64)
#define sqlite3_bind_double (::kit::data_detail::sqlite().sqlite3_bind_double)
#define sqlite3_bind_int (::kit::data_detail::sqlite().sqlite3_bind_int)
#define sqlite3_bind_int64 (::kit::data_detail::sqlite().sqlite3_bind_int64)
#define sqlite3_bind_null (::kit::data_detail::sqlite().sqlite3_bind_null)
#define sqlite3_bind_text64 (::kit::data_detail::sqlite().sqlite3_bind_text64)
#define sqlite3_bind_zeroblob (::kit::data_detail::sqlite().sqlite3_bind_zeroblob)
#define sqlite3_busy_timeout (::kit::data_detail::sqlite().sqlite3_busy_timeout)
#define sqlite3_changes (::kit::data_detail::sqlite().sqlite3_changes)
#define sqlite3_clear_bindings (::kit::data_detail::sqlite().sqlite3_clear_bindings)
#define sqlite3_close_v2 (::kit::data_detail::sqlite().sqlite3_close_v2)
#define sqlite3_column_blob (::kit::data_detail::sqlite().sqlite3_column_blob)
#define sqlite3_column_bytes (::kit::data_detail::sqlite().sqlite3_column_bytes)
#define sqlite3_column_double (::kit::data_detail::sqlite().sqlite3_column_double)
#define sqlite3_column_int64 (::kit::data_detail::sqlite().sqlite3_column_int64)
#define sqlite3_column_text (::kit::data_detail::sqlite().sqlite3_column_text)
#define sqlite3_column_type (::kit::data_detail::sqlite().sqlite3_column_type)
#define sqlite3_config (::kit::data_detail::sqlite().sqlite3_config)
#define sqlite3_db_release_memory (::kit::data_detail::sqlite().sqlite3_db_release_memory)
#define sqlite3_errcode (::kit::data_detail::sqlite().sqlite3_errcode)
#define sqlite3_errmsg (::kit::data_detail::sqlite().sqlite3_errmsg)
#define sqlite3_exec (::kit::data_detail::sqlite().sqlite3_exec)
#define sqlite3_finalize (::kit::data_detail::sqlite().sqlite3_finalize)
#define sqlite3_free (::kit::data_detail::sqlite().sqlite3_free)
#define sqlite3_last_insert_rowid (::kit::data_detail::sqlite().sqlite3_last_insert_rowid)
#define sqlite3_limit (::kit::data_detail::sqlite().sqlite3_limit)
#define sqlite3_open_v2 (::kit::data_detail::sqlite().sqlite3_open_v2)
#define sqlite3_prepare_v2 (::kit::data_detail::sqlite().sqlite3_prepare_v2)
#define sqlite3_reset (::kit::data_detail::sqlite().sqlite3_reset)
#define sqlite3_step (::kit::data_detail::sqlite().sqlite3_step)
