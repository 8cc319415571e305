#include "kit/image/detail/PngReading.h"

#include "kit/image/detail/MappedPixels.h"
#include "kit/image/detail/OpaqueRows.h"

#include <png.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kit::image_detail {

namespace {

struct ByteSource {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "the data ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// Broken data is an ordinary result here, not something to print.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warnNothing(png_structp, png_const_charp) { }

// The read struct and its info, let go whichever way the read ends.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Premultiplies a row of native ARGB32 pixels with straight alpha in place,
// rounded to nearest as every reader here does.
void premultiplyRow(uint8_t* row, size_t count)
{
    for (uint8_t* pixel = row; pixel < row + count * 4; pixel += 4) {
        uint32_t v;
        std::memcpy(&v, pixel, 4);
        const uint32_t a = v >> 24;
        if (a == 255)
            continue;
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        v = (a << 24) | (pre((v >> 16) & 0xff) << 16) | (pre((v >> 8) & 0xff) << 8) | pre(v & 0xff);
        std::memcpy(pixel, &v, 4);
    }
}

// What the header says and the read needs.
struct Layout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false; // an alpha channel or a transparent colour: rows to premultiply
    bool triples = false; // rows come as RGB triples and are spread into pixels here
    int passes = 1;     // interlaced: seven
};

// libpng reports errors by longjmp back into these two functions; neither
// holds anything with a destructor.
bool readHeader(ReadState& state, ByteSource& source, int largestSide, Layout& layout)
{
    png_structp png = state.png;
    png_infop info = state.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, readBytes);
    png_set_user_limits(png, static_cast<png_uint_32>(largestSide), static_cast<png_uint_32>(largestSide));
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    layout.alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // An opaque 8-bit colour picture, the usual photograph, is read as
    // libpng stores it and spread into pixels in one pass of our own.
    layout.triples = std::endian::native == std::endian::little && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB
        && png_get_bit_depth(png, info) == 8 && !layout.alpha && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    if (layout.triples) {
        png_read_update_info(png, info);
        layout.width = png_get_image_width(png, info);
        layout.height = png_get_image_height(png, info);
        return layout.width > 0 && layout.height > 0 && png_get_rowbytes(png, info) == static_cast<size_t>(layout.width) * 3;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // libpng puts the bytes in the picture's own order (native ARGB32), so an
    // opaque picture needs no second pass over its pixels.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    return layout.width > 0 && layout.height > 0 && png_get_rowbytes(png, info) == static_cast<size_t>(layout.width) * 4;
}

// Row by row, each premultiplied (or spread from triples) while it is still
// in the cache; an interlaced picture fills its rows over several passes, so
// it is premultiplied after the last.
bool readRows(ReadState& state, const Layout& layout, Image& image, png_bytepp rows, png_bytep triples)
{
    png_structp png = state.png;
    if (setjmp(png_jmpbuf(png)))
        return false;
    const auto stride = static_cast<size_t>(image.stride());
    if (layout.triples) {
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            png_read_row(png, triples, nullptr);
            spreadRGB(triples, layout.width, image.data() + y * stride);
        }
        return true;
    }
    if (layout.passes > 1) {
        png_read_image(png, rows);
        if (layout.alpha)
            for (png_uint_32 y = 0; y < layout.height; ++y)
                premultiplyRow(rows[y], layout.width);
        return true;
    }
    for (png_uint_32 y = 0; y < layout.height; ++y) {
        png_bytep row = image.data() + y * stride;
        png_read_row(png, row, nullptr);
        if (layout.alpha)
            premultiplyRow(row, layout.width);
    }
    return true;
}

} // namespace

bool hasPNGSignature(std::string_view bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::shared_ptr<Image> readPNG(std::string_view bytes, double scale, int largestSide)
{
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnNothing);
    if (!state.png || !(state.info = png_create_info_struct(state.png)))
        return nullptr;
    ByteSource source { reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0 };
    Layout layout;
    if (!readHeader(state, source, largestSide, layout))
        return nullptr;
    auto image = std::make_shared<Image>(static_cast<int>(layout.width), static_cast<int>(layout.height), scale);
    // Every row is written below.
    detail::mapEveryPage(image->data(), static_cast<size_t>(image->stride()) * layout.height);
    std::vector<png_bytep> rows(layout.passes > 1 ? layout.height : 0);
    for (png_uint_32 y = 0; y < rows.size(); ++y)
        rows[y] = image->data() + static_cast<size_t>(y) * static_cast<size_t>(image->stride());
    // One row of triples at a time, while it is still in the cache.
    std::vector<png_byte> triples(layout.triples ? static_cast<size_t>(layout.width) * 3 : 0);
    if (!readRows(state, layout, *image, rows.data(), triples.data()))
        return nullptr;
    return image;
}

} // namespace kit::image_detail
