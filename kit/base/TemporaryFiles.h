// Files written whole or not at all.
//
// A write goes to a temporary name beside its final one (the same folder,
// so the move is a rename) and is moved into place once complete; a failed
// write removes it. Temporary names carry the writing process's id, so what
// a killed run left can be told from what a running one is writing, and is
// swept at the next launch.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kit {

// A fresh temporary name beside `path`: "<path>.tmp-<pid>-<n>".
std::filesystem::path temporarySibling(const std::filesystem::path& path);
// Moves a complete `temporary` to `path`: over an existing file when
// `replace`, else only when `path` is free. On failure `temporary` is removed.
bool moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, bool replace,
    std::error_code& error);
// Copies `source` to a free `target` by way of a temporary sibling, so
// `target` is either the whole copy or absent.
bool copyFileWhole(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& error);

// True when no process of this id runs (an id of this process runs).
bool processIsGone(long pid);
// True for a name of the app's temporary patterns ("*.tmp-<pid>-<n>",
// "download-<pid>-*.part") whose process is gone.
bool isStaleTemporaryName(std::string_view name);
// Removes the stale temporary files in `folder` and its sub-folders; the count removed.
int sweepTemporaryFiles(const std::filesystem::path& folder);

} // namespace kit
