// Media from outside opened as an asset, under the app's protocol and
// container allow-lists: the first byte picks the file's extension, the rest
// is the file. The asset's tracks and lengths are read as the screens do.
#include "FuzzMediaFile.h"

#include "kit/media/Asset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto path = fuzz::writeMediaFile(std::string("input") + fuzz::mediaExtension(data[0]), data + 1, size - 1);
    auto asset = kit::Asset::make(path);
    (void)asset->duration();
    for (const auto& track : asset->tracks())
        (void)track.timeRange.duration();
    return 0;
}
