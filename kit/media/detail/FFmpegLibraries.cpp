/*
 * Loads FFmpeg's shared libraries at run time and keeps two tables of their function pointers, one
 * for the five main libraries and one for libavfilter. Each table is built once, inside a
 * function-local static that concurrent first callers wait on, and asking for the filter table
 * builds the main one first.
 */
#include "kit/media/detail/FFmpeg.h"

#include "kit/base/LoadedLibraries.h"

#include <atomic>

namespace kit::media_detail {

namespace {

std::atomic<bool> librariesLoaded {false};

// The major comes from the headers compiled against, so struct layouts match: a major of 58 for
// avutil gives "libavutil.so.58".
#define KIT_SONAME(base, major) "lib" base ".so." AV_STRINGIFY(major)

FFmpegFunctions load()
{
    // Dependencies first, so each library finds what it needs already loaded.
    LoadedLibraries libraries("kit/media: FFmpeg", {
        KIT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
        KIT_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        KIT_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
        KIT_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        KIT_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    });
    FFmpegFunctions functions;
    fillFFmpegFunctions(functions, [&](const char* name) { return libraries.symbol(name); });
    // Set only after the table is filled; the release pairs with the acquire in ffmpegLoaded().
    librariesLoaded.store(true, std::memory_order_release);
    return functions;
}

FFmpegFilterFunctions loadFilters()
{
    ffmpeg(); // what libavfilter depends on, loaded first
    LoadedLibraries libraries("kit/media: FFmpeg", {KIT_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR)});
    FFmpegFilterFunctions functions;
    fillFFmpegFilterFunctions(functions, [&](const char* name) { return libraries.symbol(name); });
    return functions;
}

#undef KIT_SONAME

} // namespace

const FFmpegFunctions& ffmpeg()
{
    // The libraries stay loaded for the life of the process.
    static const FFmpegFunctions functions = load();
    return functions;
}

bool ffmpegLoaded() { return librariesLoaded.load(std::memory_order_acquire); }

const FFmpegFilterFunctions& ffmpegFilters()
{
    static const FFmpegFilterFunctions functions = loadFilters();
    return functions;
}

} // namespace kit::media_detail
