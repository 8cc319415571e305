#include "kit/image/Image.h"

#include <algorithm>
#include <cstring>

namespace kit {

Image::Image(int pixelWidth, int pixelHeight, double scale)
    : m_width(std::max(0, pixelWidth))
    , m_height(std::max(0, pixelHeight))
    , m_scale(scale > 0 ? scale : 1.0)
    , m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0)
{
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
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((v >> 16) & 0xff) << 16) | (un((v >> 8) & 0xff) << 8) | un(v & 0xff);
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->m_mode = mode;
    return copy;
}

} // namespace kit
