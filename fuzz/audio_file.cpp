// Audio files from outside (imports, downloads) read through AudioFile: the
// first byte picks the file's extension, the rest is the file.
#include "FuzzMediaFile.h"

#include "kit/media/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto path = fuzz::writeMediaFile(std::string("input") + fuzz::mediaExtension(data[0]), data + 1, size - 1);
    auto file = kit::AudioFile::openForReading(path);
    if (!file)
        return 0;
    (void)file->length();
    kit::AudioBuffer buffer(file->processingFormat(), 4096);
    // A bounded read: a few seconds are enough to reach every decoder path.
    for (int block = 0; block < 64; ++block)
        if (!file->read(buffer) || buffer.frameLength == 0)
            break;
    file->setFramePosition(file->length() / 2);
    file->read(buffer);
    return 0;
}
