// RecordViewController: the voice recorder screen ("RecordViewController"
// of the "Main" storyboard).
//
// The shell pushes it at an offline start and sets nothing on it; the side
// menu hands it `sectionItem` and `isShowBack` (the header then shows a back
// button instead of the menu button) as a MenuItemReceiver. Recording itself is not here yet.
// Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "kit/ui/ViewController.h"

#include <optional>

class RecordViewController : public kit::ViewController, public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RecordViewController";
    static void registerScene();

    bool isShowBack = false;
    std::optional<PlaylistItem> sectionItem;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        if (showBack)
            isShowBack = true;
    }
};
