// Blur: a blur of pixels in place, for layer shadows and the dark blur view.
//
// Three box-blur passes in each direction approximate a Gaussian blur with a
// standard deviation of about radius / 2. Works on 8-bit alpha (1 byte per
// pixel) and premultiplied ARGB32 (4 bytes) rows; edges repeat the border
// pixel. A radius below 1 leaves the pixels as they are.
#pragma once

#include <cstdint>

namespace kit {

void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius);

// How many bytes the blur's vector steps take at a time. blurPixels uses
// the widest the processor has; every width gives the same pixels, and the
// tests hold each to that.
enum class BlurStep { Bytes16, Bytes32 };
bool blurStepAvailable(BlurStep step);
void blurPixels(uint8_t* data, int width, int height, int stride, int bytesPerPixel, int radius, BlurStep step);

} // namespace kit
