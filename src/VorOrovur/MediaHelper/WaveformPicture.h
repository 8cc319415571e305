// saveWaveformPicture: the picture of an audio file's waveform that the
// lists show beside it, saved as "<name>.png" in Documents.
//
// Drawn off the main thread at (screen width - 10) x 70 points at the
// screen's scale, in the theme's highlight colour on its navigation-bar
// colour, and written from there (no view is touched) unless the caller names
// another queue to write it on. Nothing without both theme colours; when no
// picture could be drawn, nothing but the analytics event `failureEvent`
// (when given).
#pragma once

#include "kit/base/Queue.h"

#include <filesystem>
#include <string>

void saveWaveformPicture(const std::filesystem::path& audioFile, const std::string& name,
    kit::QueuePtr answerQueue = kit::sharedGlobalQueue(), const std::string& failureEvent = {});
