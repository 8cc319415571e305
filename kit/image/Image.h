// Image: decoded pixels in memory.
//
// Pixels are 32-bit premultiplied ARGB in native byte order (Cairo's
// CAIRO_FORMAT_ARGB32 and FFmpeg's AV_PIX_FMT_BGRA on little-endian), rows
// `stride` bytes apart. `scale` is pixels per point: a 40×40-point picture at
// scale 2 is 80×80 pixels. The rendering mode says whether a view tints the
// picture (template) or shows it as it is. Decoding, encoding, named bundle
// images and rendering views into images live in ImageIO.h and Renderer.h.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kit {

namespace detail {
// Buffers of a huge page or more (a screen's picture) come straight from the
// kernel, zeroed and starting on a huge-page boundary, so their first fill
// takes a fault every 2 MiB rather than every 4 KiB; a last part short of a
// huge page takes one of its own when it is half of one or more (less than
// 1 MiB more is resident), else it stays in small pages.
constexpr std::size_t hugePixelBytes = std::size_t(2) << 20;
void* allocateHugePixels(std::size_t bytes); // throws std::bad_alloc
void freeHugePixels(void* memory, std::size_t bytes);

// Pixel storage that comes zeroed: calloc for small buffers (fresh memory
// from the kernel is not cleared again), the kernel itself for large ones,
// so a new image is transparent without a pass over its megabytes. Elements
// made without a value are left as they came, which holds because an image
// sizes its pixels once, when it is made.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) { }
    T* allocate(std::size_t count)
    {
        if (count * sizeof(T) >= hugePixelBytes)
            return static_cast<T*>(allocateHugePixels(count * sizeof(T)));
        if (void* memory = std::calloc(count, sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t count)
    {
        if (count * sizeof(T) >= hugePixelBytes)
            freeHugePixels(memory, count * sizeof(T));
        else
            std::free(memory);
    }
    template <typename U>
    void construct(U*) noexcept { }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};
} // namespace detail

class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image(int pixelWidth, int pixelHeight, double scale = 1.0);

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    int stride() const { return m_width * 4; }
    double scale() const { return m_scale; }
    // Size in points.
    double width() const { return m_width / m_scale; }
    double height() const { return m_height / m_scale; }

    uint8_t* data() { return m_pixels.data(); }
    const uint8_t* data() const { return m_pixels.data(); }
    // Unpremultiplied 0xAARRGGBB of one pixel (tests and picking).
    uint32_t pixel(int x, int y) const;
    // Whether every pixel's alpha is 255: drawn over anything, the picture
    // leaves its own pixels.
    bool isOpaque() const;
    // Brings every page of the pixels in, leaving them as they are, so the
    // first drawing into fresh pixels takes no page faults (for a worker
    // making pixels a frame will draw into).
    void bringPagesIn();
    // The same for the bytes from `from` on, `length` of them, so two
    // threads can bring a picture's parts in at once.
    void bringPagesIn(std::size_t from, std::size_t length);

    RenderingMode renderingMode() const { return m_mode; }
    // A copy that shares nothing and draws with the given mode.
    std::shared_ptr<Image> withRenderingMode(RenderingMode) const;

    // The name the image was loaded under, when it came from the bundle.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    int m_width;
    int m_height;
    double m_scale;
    RenderingMode m_mode = RenderingMode::Automatic;
    std::string m_name;
    std::vector<uint8_t, detail::ZeroedAllocator<uint8_t>> m_pixels;
};

using ImagePtr = std::shared_ptr<const Image>;

} // namespace kit
