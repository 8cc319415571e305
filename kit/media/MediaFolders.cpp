/*
 * Works out the media folders from environment variables, from the most specific one to a fixed
 * default. Nothing is cached, so a changed variable counts from the next call, and no folder is
 * created or checked for existence.
 */
#include "kit/media/MediaFolders.h"

#include <cstdlib>

namespace kit {

namespace {

// A variable set to an empty string counts as unset, so the next choice is tried.
const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path userHome()
{
    const char* home = environment("HOME");
    return home ? home : ".";
}

} // namespace

std::filesystem::path MediaFolders::photoLibrary()
{
    if (const char* folder = environment("KICKMORA_PHOTOS_DIR"))
        return folder;
    if (const char* pictures = environment("XDG_PICTURES_DIR"))
        return std::filesystem::path(pictures) / "Kickmora";
    return userHome() / "Pictures" / "Kickmora";
}

std::filesystem::path MediaFolders::systemSounds()
{
    if (const char* folder = environment("KICKMORA_SYSTEM_SOUNDS_DIR"))
        return folder;
    return "/usr/share/sounds";
}

std::filesystem::path MediaFolders::ringtones()
{
    if (const char* folder = environment("KICKMORA_RINGTONES_DIR"))
        return folder;
    // A set data folder goes before the one under the home.
    if (const char* data = environment("XDG_DATA_HOME"))
        return std::filesystem::path(data) / "sounds";
    return userHome() / ".local" / "share" / "sounds";
}

} // namespace kit
