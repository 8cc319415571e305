// MediaFolders: the machine's own media folders outside the app home — the
// photo library's folder and the device's sound folders.
//
// Each is read from the environment when asked: the photo library from
// $KICKMORA_PHOTOS_DIR, else $XDG_PICTURES_DIR/Kickmora, else
// ~/Pictures/Kickmora; the system sounds from $KICKMORA_SYSTEM_SOUNDS_DIR,
// else /usr/share/sounds (the desktop's sound themes); the ringtones from
// $KICKMORA_RINGTONES_DIR, else ~/.local/share/sounds (the user's own
// sounds). MediaAccess allows exactly these folders besides the app's own.
#pragma once

#include <filesystem>

namespace kit {

struct MediaFolders {
    static std::filesystem::path photoLibrary();
    static std::filesystem::path systemSounds();
    static std::filesystem::path ringtones();
};

} // namespace kit
