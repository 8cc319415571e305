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

// One premultiplied channel with straight alpha, rounded to nearest; `a` is
// neither 0 nor 255. Image::pixel reads pixels back the same way.
inline uint32_t straightChannel(uint32_t c, uint32_t a)
{
    return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
}

// `count` pixels from `in` to `out` (4 bytes a pixel with alpha, else 3).
inline void straightPixels(const uint8_t* in, size_t count, unsigned char* out, bool keepAlpha)
{
    const size_t channels = keepAlpha ? 4 : 3;
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, in + i * 4, 4);
        uint32_t a = v >> 24, r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
        if (keepAlpha && a != 0 && a != 255)
            r = straightChannel(r, a), g = straightChannel(g, a), b = straightChannel(b, a);
        unsigned char* pixel = out + i * channels;
        pixel[0] = static_cast<unsigned char>(r);
        pixel[1] = static_cast<unsigned char>(g);
        pixel[2] = static_cast<unsigned char>(b);
        if (keepAlpha)
            pixel[3] = static_cast<unsigned char>(a);
    }
}

} // namespace kit::image_detail
