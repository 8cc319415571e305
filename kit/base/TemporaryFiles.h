// Files written whole or not at all.
//
// A write goes to a scratch name in this run's scratch folder
// (ScratchFolder.h) and is moved into place once complete; a failed write
// removes it. A target on another file system than the scratch folder (a
// photo library on another disk) is written beside itself under a hidden
// name instead, so the move stays a rename. Scratch files never take a name
// beside the user's files that a user file could have, and only the scratch
// folders of runs that are gone are swept.
#pragma once

#include <filesystem>
#include <system_error>

namespace kit {

// A fresh name to write `path` under before it is moved into place.
std::filesystem::path scratchPathFor(const std::filesystem::path& path);
// Moves a complete `temporary` to `path`: over an existing file when
// `replace`, else only when `path` is free. On failure `temporary` is removed.
bool moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, bool replace,
    std::error_code& error);
// Copies `source` to a free `target` by way of a scratch file, so `target`
// is either the whole copy or absent.
bool copyFileWhole(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& error);

} // namespace kit
