// Support for the media targets: the input written as a file in a folder
// media may be read from, under a name whose extension the first byte picks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// The folder the targets write into (made once, media allowed there).
const std::filesystem::path& mediaFolder();
// Writes `data` as mediaFolder()/name and gives its path.
std::string writeMediaFile(const std::string& name, const uint8_t* data, size_t size);
// An extension for the byte: .m4a .mp3 .wav .aac .flac .ogg .mp4 .caf
const char* mediaExtension(uint8_t choice);

} // namespace fuzz
