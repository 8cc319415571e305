// ImportAudioViewController: the audio import screen
// ("ImportAudioViewController" of the "Vororovur" storyboard).
//
// The shell sets `audioURL`, the file opened into the app (already copied
// into Documents), before pushing it. Importing itself is not here yet.
// Main thread only.
#pragma once

#include "kit/ui/ViewController.h"

#include <filesystem>
#include <optional>

class ImportAudioViewController : public kit::ViewController {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "ImportAudioViewController";
    static void registerScene();

    std::optional<std::filesystem::path> audioURL;
};
