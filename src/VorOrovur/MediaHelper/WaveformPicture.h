// saveWaveformPicture: the picture of an audio file's waveform that the
// lists show beside it, saved as "<name>.png" in Documents.
//
// Drawn off the main thread at (screen width - 10) x 70 points at the
// screen's scale, in the theme's highlight colour on its navigation-bar
// colour, and written from there (no view is touched). Nothing without both
// theme colours, and nothing when no picture could be drawn.
#pragma once

#include <filesystem>
#include <string>

void saveWaveformPicture(const std::filesystem::path& audioFile, const std::string& name);
