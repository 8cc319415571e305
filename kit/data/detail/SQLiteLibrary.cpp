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

const SQLiteFunctions& sqlite()
{
    // The library stays loaded for the life of the process.
    static const SQLiteFunctions functions = load();
    return functions;
}

} // namespace kit::data_detail
