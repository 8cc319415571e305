// OpaqueRows: rows of 8-bit RGB triples (as a PNG stores an opaque colour
// picture) spread into opaque native ARGB32 pixels on a little-endian
// machine, one pass in the processor's widest shuffle: libpng's own
// byte-order and filler steps would take two passes, each several times
// slower.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit::image_detail {

// `count` RGB triples from `rgb` to `count` pixels at `argb` (B, G, R, 255
// in memory). The two must not overlap.
void spreadRGB(const uint8_t* rgb, size_t count, uint8_t* argb);

} // namespace kit::image_detail
