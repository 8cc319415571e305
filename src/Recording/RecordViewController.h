// RecordViewController: the voice recorder screen ("RecordViewController"
// of the "Main" storyboard).
//
// The shell pushes it at an offline start and sets nothing on it; the side
// menu sets `isShowBack` (the header then shows a back button instead of the
// menu button) and `sectionItem`. Recording itself is not here yet.
// Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/ViewController.h"

#include <optional>

class RecordViewController : public kit::ViewController {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RecordViewController";
    static void registerScene();

    bool isShowBack = false;
    std::optional<PlaylistItem> sectionItem;
};
