#include "kit/media/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kit {

namespace {
int strideFor(int width) { return (std::max(0, width) * 4 + 63) / 64 * 64; }

// A size asked for this many times in a row is where the view settled.
constexpr int kSettledAfter = 30;
}

PixelBuffer::PixelBuffer(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_stride(strideFor(m_width))
    , m_bytes(bytesFor(m_width, m_height), 0)
{
}

size_t PixelBuffer::bytesFor(int width, int height)
{
    return static_cast<size_t>(strideFor(width)) * std::max(0, height) + 64;
}

bool PixelBuffer::reshape(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (bytesFor(width, height) > m_bytes.size())
        return false;
    m_width = width;
    m_height = height;
    m_stride = strideFor(width);
    return true;
}

void PixelBuffer::fill(uint32_t argb)
{
    for (int y = 0; y < m_height; ++y) {
        auto* row = m_bytes.data() + static_cast<size_t>(y) * m_stride;
        for (int x = 0; x < m_width; ++x)
            std::memcpy(row + x * 4, &argb, 4);
    }
}

bool PixelBuffer::copyFrom(const Image& image)
{
    if (image.pixelWidth() != m_width || image.pixelHeight() != m_height)
        return false;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_bytes.data() + static_cast<size_t>(y) * m_stride,
            image.data() + static_cast<size_t>(y) * image.stride(), static_cast<size_t>(m_width) * 4);
    return true;
}

std::shared_ptr<Image> PixelBuffer::toImage() const
{
    auto image = std::make_shared<Image>(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image->data() + static_cast<size_t>(y) * image->stride(),
            m_bytes.data() + static_cast<size_t>(y) * m_stride, static_cast<size_t>(m_width) * 4);
    return image;
}

PixelBufferPtr PixelBufferPool::makeBuffer()
{
    return makeBuffer(m_width, m_height);
}

PixelBufferPtr PixelBufferPool::makeBuffer(int width, int height)
{
    std::lock_guard lock(m_mutex);
    if (width == m_lastWidth && height == m_lastHeight) {
        m_sameSizeAsked = std::min(m_sameSizeAsked + 1, kSettledAfter);
    } else {
        m_lastWidth = width;
        m_lastHeight = height;
        m_sameSizeAsked = 1;
    }
    const size_t needed = PixelBuffer::bytesFor(width, height);
    // The smallest free buffer it fits in, else a free one too small to keep.
    PixelBufferPtr* fits = nullptr;
    PixelBufferPtr* tooSmall = nullptr;
    for (auto& buffer : m_buffers) {
        if (buffer.use_count() != 1)
            continue;
        size_t has = buffer->m_bytes.size();
        if (has < needed)
            tooSmall = &buffer;
        else if (!fits || has < (*fits)->m_bytes.size())
            fits = &buffer;
    }
    if (fits && (m_sameSizeAsked < kSettledAfter || (*fits)->m_bytes.size() <= 2 * needed)) {
        // Whoever let go of it last is done with its pixels.
        std::atomic_thread_fence(std::memory_order_acquire);
        (*fits)->reshape(width, height);
        return *fits;
    }
    // Made anew in place of one that is of no use at this size, so the pool
    // holds no more buffers than were ever out at once.
    PixelBufferPtr* slot = fits ? fits : tooSmall;
    if (slot) {
        *slot = std::make_shared<PixelBuffer>(width, height);
        return *slot;
    }
    m_buffers.push_back(std::make_shared<PixelBuffer>(width, height));
    return m_buffers.back();
}

} // namespace kit
