// AudioManager: copies a finished audio file (a trim, a recorded take) into
// Documents under the name the caller chose. An existing file is never
// replaced; a name that is not one plain file name fails like a taken one.
// Synchronous: the completion is called exactly once, before saveAudio
// returns.
#pragma once

#include "kit/base/OnceCallback.h"

#include <filesystem>
#include <optional>
#include <string>

class AudioManager {
public:
    static void saveAudio(const std::filesystem::path& source, const std::string& fileName,
        kit::OnceCallback<void(bool success, std::optional<std::filesystem::path> url)> completion);
};
