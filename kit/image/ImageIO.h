// ImageIO: decoding and encoding pictures.
//
// Decoding recognises the format by content: PNG, JPEG and GIF (first frame
// only). Broken or unknown data gives nullptr, never a crash. Encoding writes
// PNG (with alpha) or baseline JPEG (quality 0...1; 1.0 is the best the
// encoder offers; transparent areas come out black, as when a picture with
// alpha is flattened). The scale given to the decoder says how many pixels
// make a point (a "@2x" picture has scale 2).
#pragma once

#include "kit/image/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

std::shared_ptr<Image> decodeImage(const std::string& bytes, double scale = 1.0);
std::shared_ptr<Image> loadImageFile(const std::filesystem::path&, double scale = 1.0);

std::optional<std::string> encodePNG(const Image&);
std::optional<std::string> encodeJPEG(const Image&, double quality = 1.0);
// Writes the encoded picture atomically; false on failure.
bool writePNG(const Image&, const std::filesystem::path&);
bool writeJPEG(const Image&, const std::filesystem::path&, double quality = 1.0);

} // namespace kit
