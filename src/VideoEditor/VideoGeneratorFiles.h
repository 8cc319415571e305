// The files every generator run and operation writes: Documents, the
// finished file's place, removal of a file that is in the way, and the
// export preset the settings name.
#pragma once

#include "VideoEditor/VideoGenerator.h"

#include <filesystem>
#include <optional>
#include <string>

namespace video_generator_detail {

// Documents, created when missing; nothing when it cannot be made.
std::optional<std::filesystem::path> documentsFolder();
// Documents/name + ".m4v" for a plain file name.
std::optional<std::filesystem::path> outputFile(const std::string& outputFileName);
// Removes a file if it is there; false (with the reason logged) when it stays.
bool removeIfPresent(const std::filesystem::path&);
// The export preset a setting names.
std::string presetFor(const VideoGeneratorSettings&);

} // namespace video_generator_detail
