#include "kit/image/Image.h"

#include "kit/image/detail/StraightPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace kit {

namespace {
constexpr uintptr_t hugePage = 2 * 1024 * 1024;
constexpr size_t hugePageThreshold = 4 * 1024 * 1024;
}

Image::Image(int pixelWidth, int pixelHeight, double scale)
    : m_width(std::max(0, pixelWidth))
    , m_height(std::max(0, pixelHeight))
    , m_scale(scale > 0 ? scale : 1.0)
{
    size_t bytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4;
    m_pixels.reserve(bytes);
    // A screen-sized buffer is touched page by page on its first fill; huge
    // pages make that a handful of faults instead of thousands.
    if (bytes >= hugePageThreshold) {
        auto begin = reinterpret_cast<uintptr_t>(m_pixels.data());
        uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
        uintptr_t last = (begin + bytes) & ~(hugePage - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    m_pixels.resize(bytes);
}

uint32_t Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    uint32_t v;
    std::memcpy(&v, m_pixels.data() + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4, 4);
    uint32_t a = v >> 24;
    if (a == 0 || a == 255)
        return v;
    using image_detail::straightChannel;
    return (a << 24) | (straightChannel((v >> 16) & 0xff, a) << 16) | (straightChannel((v >> 8) & 0xff, a) << 8) | straightChannel(v & 0xff, a);
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->m_mode = mode;
    return copy;
}

} // namespace kit
