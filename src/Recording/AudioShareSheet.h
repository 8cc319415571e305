// presentAudioShareSheet: the share sheet of an audio file, as the record,
// record detail, audio files list, importer and joiner screens show it.
//
// It shares the file, or the app's store address ("itunesURL") when there
// is no file (nothing when that is empty too), with the given subject; on
// an iPad it is a popover from `sourceView` at `sourceRect`. While it shows
// the banner hides and navigation bars show; when it closes they hide again
// (the screen's own bar too), the banner comes back and the outcome is
// logged: the error action, or the shared action with "-" and the activity
// type when there is one. The opened action is logged once it is asked for.
// The sheet closes itself on a tap outside its card. Main thread only.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The analytics actions of one screen's sheet.
struct AudioShareActions {
    std::string shared; // completed; "-" and the activity type follow when known
    std::string error;
    std::string opened;
};

// `closed`, when given, runs after the sheet has closed, before the banner
// comes back.
void presentAudioShareSheet(kit::ViewController& screen, const std::optional<std::filesystem::path>& file,
    const std::string& subject, const std::shared_ptr<kit::View>& sourceView, std::optional<kit::Rect> sourceRect,
    const AudioShareActions& actions, kit::OnceCallback<void()> closed = {});
