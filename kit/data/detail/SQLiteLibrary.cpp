#include "kit/data/detail/SQLiteLibrary.h"

#include "kit/base/LoadedLibraries.h"

namespace kit::data_detail {

namespace {

SQLiteFunctions load()
{
    LoadedLibraries library("kit/data: SQLite", { "libsqlite3.so.0" });
    SQLiteFunctions functions;
    fillSQLiteFunctions(functions, [&](const char* name) { return library.symbol(name); });
    return functions;
}

} // namespace

std::atomic<const SQLiteFunctions*> loadedSQLite { nullptr };

const SQLiteFunctions& loadSQLite()
{
    // The library stays loaded for the life of the process.
    static const SQLiteFunctions functions = load();
    loadedSQLite.store(&functions, std::memory_order_release);
    return functions;
}

} // namespace kit::data_detail
