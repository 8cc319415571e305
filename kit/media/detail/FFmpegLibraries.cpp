#include "kit/media/detail/FFmpeg.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kit::media_detail {

namespace {

#define KIT_SONAME(base, major) "lib" base ".so." AV_STRINGIFY(major)

// Dependencies first, so each library finds what it needs already loaded.
constexpr const char* libraryNames[] = {
    KIT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    KIT_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    KIT_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    KIT_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    KIT_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    KIT_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR),
};

#undef KIT_SONAME

[[noreturn]] void cannotLoad(const char* what)
{
    std::fprintf(stderr, "kit/media: cannot load FFmpeg: %s\n", what);
    std::abort();
}

FFmpegFunctions load()
{
    std::vector<void*> libraries;
    for (const char* name : libraryNames) {
        void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            cannotLoad(dlerror());
        libraries.push_back(library);
    }
    FFmpegFunctions functions;
    fillFFmpegFunctions(functions, [&](const char* name) {
        for (void* library : libraries)
            if (void* function = dlsym(library, name))
                return function;
        cannotLoad(name);
    });
    return functions;
}

} // namespace

const FFmpegFunctions& ffmpeg()
{
    // The libraries stay loaded for the life of the process.
    static const FFmpegFunctions functions = load();
    return functions;
}

} // namespace kit::media_detail
