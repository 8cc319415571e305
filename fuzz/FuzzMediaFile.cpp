/*
 * Gives each process its own media folder, named by process id; writing a file asks for that
 * folder first, so its one-time setup always precedes the write.
 */
#include "FuzzMediaFile.h"

#include "kit/base/AppPaths.h"
#include "kit/media/MediaAccess.h"

#include <fstream>

#include <unistd.h>

namespace fuzz {

const std::filesystem::path& mediaFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("kickmora-fuzz-media-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        kit::AppPaths::setHome(path / "home");
        kit::MediaAccess::addAllowedFolder(path);
        return path;
    }();
    return folder;
}

std::string writeMediaFile(const std::string& name, const uint8_t* data, size_t size)
{
    const auto path = mediaFolder() / name;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

const char* mediaExtension(uint8_t choice)
{
    static const char* const extensions[] = {".m4a", ".mp3", ".wav", ".aac", ".flac", ".ogg", ".mp4", ".caf"};
    // The modulus equals the table's length: byte 10 gives index 2, ".wav".
    return extensions[choice % 8];
}

} // namespace fuzz
