#include "kit/base/detail/PlistLibrary.h"

#include "kit/base/LoadedLibraries.h"

namespace kit::base_detail {

namespace {

PlistFunctions load()
{
    LoadedLibraries library("kit/base: libplist", { "libplist-2.0.so.3" });
    PlistFunctions functions;
    fillPlistFunctions(functions, [&](const char* name) { return library.symbol(name); });
    return functions;
}

} // namespace

const PlistFunctions& plist()
{
    // The library stays loaded for the life of the process.
    static const PlistFunctions functions = load();
    return functions;
}

} // namespace kit::base_detail
