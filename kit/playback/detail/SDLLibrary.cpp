#include "kit/playback/detail/SDLLibrary.h"

#include "kit/base/LoadedLibraries.h"

namespace kit::playback_detail {

namespace {

SDLFunctions load()
{
    LoadedLibraries library("kit/playback: SDL", { "libSDL2-2.0.so.0" });
    SDLFunctions functions;
    fillSDLFunctions(functions, [&](const char* name) { return library.symbol(name); });
    return functions;
}

} // namespace

const SDLFunctions& sdl()
{
    // The library stays loaded for the life of the process.
    static const SDLFunctions functions = load();
    return functions;
}

} // namespace kit::playback_detail
