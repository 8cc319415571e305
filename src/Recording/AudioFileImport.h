// AudioFileImport: an audio file picked with the document picker taken into
// the app, for the audio files list and the mix list.
//
// The picker offers the audio document types. The first picked file is
// copied into Documents (under a new five-letter id when its name is
// taken) and stored as an "imported" media item of the "Imported Audio"
// playlist under its own name, wherever it was picked from, with its
// length, size and waveform picture; the shell is told, and a toast says
// so. The screen that asked then hears, on the main queue, whether the copy
// worked and the stored item. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "kit/base/OnceCallback.h"
#include "kit/ui/DocumentPickerViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AudioFileImport {

// The key of the "Imported Audio" playlist's items.
inline constexpr const char* importedDefaultsKey = "imported";

// The picker's document types, in order.
const std::vector<std::string>& documentTypes();

// A picker for those types, shown as a form sheet, that tells `delegate`.
std::shared_ptr<kit::DocumentPickerViewController> makePicker(std::weak_ptr<kit::DocumentPickerDelegate> delegate);

// Copies and stores the first of `paths` (nothing for none). `done` gets
// false when the copy failed, true and the item once it is stored, true and
// no item when the copy gave no file back.
void importFile(const std::vector<std::string>& paths, kit::OnceCallback<void(bool, std::optional<MediaItem>)> done);

} // namespace AudioFileImport
