#include "kit/media/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kit {

PixelBuffer::PixelBuffer(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_stride((m_width * 4 + 63) / 64 * 64)
    , m_bytes(static_cast<size_t>(m_stride) * m_height + 64, 0)
{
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
    std::lock_guard lock(m_mutex);
    for (auto& buffer : m_buffers)
        if (buffer.use_count() == 1) {
            // Whoever let go of it last is done with its pixels.
            std::atomic_thread_fence(std::memory_order_acquire);
            return buffer;
        }
    m_buffers.push_back(std::make_shared<PixelBuffer>(m_width, m_height));
    return m_buffers.back();
}

} // namespace kit
