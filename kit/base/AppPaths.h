// AppPaths: the app's folders on disk.
//
// All app data lives under one app home: $KICKMORA_HOME if set, else
// $XDG_DATA_HOME/kickmora (else ~/.local/share/kickmora). Inside it:
// Documents/ (media the user makes or downloads), Library/Preferences/
// (user defaults) and Library/Caches/. Folders are created on first use.
//
// Outside text (a downloaded file's name, a name the user typed) becomes a
// path only through documentPath(), which accepts one plain file name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

namespace fs = std::filesystem;

class AppPaths {
public:
    static fs::path home();
    static fs::path documents();
    static fs::path library();
    static fs::path preferences();
    static fs::path caches();
    static fs::path temporary();

    // Overrides the home (tests give each test a fresh one); empty restores
    // the environment's choice.
    static void setHome(const fs::path&);

    // True for a single file name that is safe to join to a folder: not
    // empty, not "." or "..", no '/' or '\\', no NUL, no control characters.
    static bool isSafeFileName(std::string_view name);
    // Documents/name, or nullopt when the name is not a safe file name.
    static std::optional<fs::path> documentPath(std::string_view name);
    // True when `path` lies inside `folder` after resolving "..", symlinks
    // of existing parts and the like.
    static bool isInside(const fs::path& path, const fs::path& folder);
};

// Writes bytes to a temporary file beside `path`, then renames it over
// `path`, so a reader never sees half a file. Returns false on failure.
bool writeFileAtomically(const fs::path& path, std::string_view bytes);
// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const fs::path& path);

} // namespace kit
