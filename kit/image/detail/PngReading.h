// PngReading: a PNG read by libpng straight into a new picture's pixels,
// premultiplied native ARGB32 as every picture holds them. Every PNG kind
// comes out as 8-bit RGBA the way the general reader gives it: palette
// and low bit depths expanded, 16-bit samples cut to their high byte, grey
// made RGB, a transparent colour made alpha 0, no gamma applied. Sums that
// do not match (chunk CRCs, the zlib checksum) are let through as the
// general reader lets them through. Gives nullptr for anything libpng will
// not read, so the caller can still try its general reader.
#pragma once

#include "kit/image/Image.h"

#include <memory>
#include <string_view>

namespace kit::image_detail {

bool hasPNGSignature(std::string_view bytes);
std::shared_ptr<Image> readPNG(std::string_view bytes, double scale, int largestSide);

} // namespace kit::image_detail
