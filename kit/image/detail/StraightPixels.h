// Premultiplied native ARGB32 pixels → bytes the encoders take: RGBA with
// straight alpha, or RGB (the premultiplied colour, i.e. over black) without
// alpha. Both PNG writers and the JPEG writer go through here, so their
// files hold the same pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kit::image_detail {

// `count` pixels from `in` to `out` (4 bytes a pixel with alpha, else 3).
inline void straightPixels(const uint8_t* in, size_t count, unsigned char* out, bool keepAlpha)
{
    const size_t channels = keepAlpha ? 4 : 3;
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, in + i * 4, 4);
        uint32_t a = v >> 24, r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
        if (keepAlpha && a != 0 && a != 255) {
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            r = un(r), g = un(g), b = un(b);
        }
        unsigned char* pixel = out + i * channels;
        pixel[0] = static_cast<unsigned char>(r);
        pixel[1] = static_cast<unsigned char>(g);
        pixel[2] = static_cast<unsigned char>(b);
        if (keepAlpha)
            pixel[3] = static_cast<unsigned char>(a);
    }
}

} // namespace kit::image_detail
