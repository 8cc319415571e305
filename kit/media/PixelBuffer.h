// PixelBuffer: one video picture in memory, 32-bit premultiplied ARGB in
// native byte order (BGRA bytes on little-endian) — the layout of kit::Image
// and Cairo's ARGB32, so Cairo can draw straight into data() with stride().
// Rows are stride() bytes apart (aligned to 64 bytes); stride may exceed width × 4.
#pragma once

#include "kit/image/Image.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kit {

class PixelBuffer {
public:
    PixelBuffer(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_stride; }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    // Fills every pixel with one premultiplied 0xAARRGGBB value.
    void fill(uint32_t argb);
    // Copies an image of the same pixel size in (false when sizes differ).
    bool copyFrom(const Image&);
    std::shared_ptr<Image> toImage() const;

private:
    friend class PixelBufferPool;
    static size_t bytesFor(int width, int height);
    // Takes another size within the memory it has; false when it does not fit.
    bool reshape(int width, int height);

    int m_width;
    int m_height;
    int m_stride;
    std::vector<uint8_t> m_bytes;
};

using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

// A pool of buffers that are handed out again once released (a buffer is
// free when only the pool holds it). Safe from any thread.
class PixelBufferPool {
public:
    PixelBufferPool(int width, int height) : m_width(width), m_height(height) {}
    int width() const { return m_width; }
    int height() const { return m_height; }
    // A free buffer of the pool's size (contents undefined); new buffers are made as needed.
    PixelBufferPtr makeBuffer();
    // A free buffer of the given size. A free one made for a larger picture
    // is taken in, so pictures that shrink step by step (a view resized
    // frame by frame) need no new memory; once one size has been asked for a
    // while, buffers far larger than it are made again at that size.
    PixelBufferPtr makeBuffer(int width, int height);

private:
    int m_width;
    int m_height;
    std::mutex m_mutex;
    std::vector<PixelBufferPtr> m_buffers;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    int m_sameSizeAsked = 0; // times in a row the last size was asked for
};

} // namespace kit
