#include "kit/playback/detail/SDLLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace kit::playback_detail {

namespace {

constexpr const char* libraryName = "libSDL2-2.0.so.0";

[[noreturn]] void cannotLoad(const char* what)
{
    std::fprintf(stderr, "kit/playback: cannot load SDL: %s\n", what);
    std::abort();
}

SDLFunctions load()
{
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        cannotLoad(dlerror());
    SDLFunctions functions;
    fillSDLFunctions(functions, [&](const char* name) {
        if (void* function = dlsym(library, name))
            return function;
        cannotLoad(name);
    });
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
