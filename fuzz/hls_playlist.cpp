// An HLS playlist from outside: the input is the playlist, next to two
// small segments it may name ("a.ts", "b.aac"), opened as an asset under
// the app's allow-lists and open limits (nested playlists, time, bytes).
#include "FuzzMediaFile.h"

#include "kit/media/Asset.h"

#include <cstdlib>
#include <string>

namespace {

void makeHlsSegments()
{
    static const bool made = [] {
        const std::string folder = fuzz::mediaFolder().string();
        const std::string tone = "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5 ";
        return std::system((tone + "-c:a aac -f mpegts '" + folder + "/a.ts'").c_str()) == 0
            && std::system((tone + "-c:a aac -f adts '" + folder + "/b.aac'").c_str()) == 0;
    }();
    (void)made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    makeHlsSegments();
    const auto path = fuzz::writeMediaFile("list.m3u8", data, size);
    auto asset = kit::Asset::make(path);
    (void)asset->duration();
    (void)asset->tracks();
    return 0;
}
