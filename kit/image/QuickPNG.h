// QuickPNG: PNG written with libpng at its fastest compression, for big
// pictures written once where the time counts more than the size (the
// headless run's screenshot). The pixels are those writePNG stores.
#pragma once

#include "kit/image/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

std::optional<std::string> encodePNGQuickly(const Image&);
// Writes the encoded picture atomically; false on failure.
bool writePNGQuickly(const Image&, const std::filesystem::path&);

} // namespace kit
