#include "kit/image/Image.h"

#include "kit/image/detail/MappedPixels.h"
#include "kit/image/detail/StraightPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/mman.h>
#include <unistd.h>

namespace kit {

namespace detail {

namespace {
std::size_t wholePages(std::size_t bytes)
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// What a buffer maps: whole small pages, or whole huge pages when a huge
// page for the part past the last whole one would leave at most a quarter of
// it unused. That part in small pages takes a fault for each of its 384 to
// 512 pages at the first fill; on a virtual machine the first write to each
// costs microseconds even when the page was mapped ahead (some 2 ms for a
// 1280x720 picture's 372, where clearing its unused half megabyte takes
// well under one; a 40-slide score video is 2 % quicker on one core, for
// 15 MiB more at its peak). In a huge page it takes one. A shorter part
// stays in small pages: a huge page for it would cost a held picture more
// than half a megabyte.
std::size_t mappedLength(std::size_t bytes)
{
    const std::size_t tail = bytes % hugePixelBytes;
    if (tail > 0 && hugePixelBytes - tail <= hugePixelBytes / 4)
        return bytes - tail + hugePixelBytes;
    return wholePages(bytes);
}
} // namespace

void* allocateHugePixels(std::size_t bytes)
{
    const std::size_t length = mappedLength(bytes);
    // Mapped a huge page longer than asked, then cut to start on a boundary.
    const std::size_t mapped = length + hugePixelBytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto begin = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (begin + hugePixelBytes - 1) & ~uintptr_t(hugePixelBytes - 1);
    if (aligned > begin)
        munmap(raw, aligned - begin);
    if (uintptr_t end = begin + mapped; end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    madvise(reinterpret_cast<void*>(aligned), length & ~(hugePixelBytes - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void mapEveryPage(void* memory, std::size_t bytes)
{
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14 on; older kernels refuse it
#endif
    if (memory && bytes >= hugePixelBytes)
        madvise(memory, wholePages(bytes), MADV_POPULATE_WRITE);
}

void freeHugePixels(void* memory, std::size_t bytes)
{
    if (memory)
        munmap(memory, mappedLength(bytes));
}

} // namespace detail

Image::Image(int pixelWidth, int pixelHeight, double scale)
    : m_width(std::max(0, pixelWidth))
    , m_height(std::max(0, pixelHeight))
    , m_scale(scale > 0 ? scale : 1.0)
{
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
}

bool Image::isOpaque() const
{
    // Every pixel's bits and-ed together keep alpha 255 only when every one has it.
    const uint8_t* pixels = m_pixels.data();
    const size_t bytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4;
    uint32_t all = 0xffffffffu;
    size_t at = 0;
#if defined(__SSE2__)
    __m128i a = _mm_set1_epi32(-1), b = a;
    for (; at + 32 <= bytes; at += 32) {
        a = _mm_and_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at)));
        b = _mm_and_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at + 16)));
    }
    uint32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), _mm_and_si128(a, b));
    all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
#endif
    for (; at < bytes; at += 4) {
        uint32_t v;
        std::memcpy(&v, pixels + at, 4);
        all &= v;
    }
    return all >> 24 == 0xff;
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

void Image::bringPagesIn() { bringPagesIn(0, m_pixels.size()); }

void Image::bringPagesIn(std::size_t from, std::size_t length)
{
    // A byte in each page read and written back: a write fault brings the
    // page in, and nothing changes.
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (from >= m_pixels.size() || length == 0)
        return;
    const std::size_t end = from + std::min(length, m_pixels.size() - from);
    volatile uint8_t* bytes = m_pixels.data();
    for (std::size_t offset = from; offset < end; offset += page)
        bytes[offset] = bytes[offset];
    // The range's last page, when its start lies past the last byte written.
    bytes[end - 1] = bytes[end - 1];
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->m_mode = mode;
    return copy;
}

} // namespace kit
