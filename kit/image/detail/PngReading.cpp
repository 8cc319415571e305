#include "kit/image/detail/PngReading.h"

#include <png.h>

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

// libpng reports errors by longjmp back into these two functions; neither
// holds anything with a destructor.
bool readHeader(ReadState& state, ByteSource& source, int largestSide, png_uint_32& width, png_uint_32& height)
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
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return width > 0 && height > 0 && png_get_rowbytes(png, info) == static_cast<size_t>(width) * 4;
}

bool readRows(ReadState& state, png_bytepp rows)
{
    png_structp png = state.png;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

bool hasPNGSignature(const std::string& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::shared_ptr<Image> readPNG(const std::string& bytes, double scale, int largestSide)
{
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnNothing);
    if (!state.png || !(state.info = png_create_info_struct(state.png)))
        return nullptr;
    ByteSource source { reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0 };
    png_uint_32 width = 0, height = 0;
    if (!readHeader(state, source, largestSide, width, height))
        return nullptr;
    auto image = std::make_shared<Image>(static_cast<int>(width), static_cast<int>(height), scale);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image->data() + static_cast<size_t>(y) * static_cast<size_t>(image->stride());
    if (!readRows(state, rows.data()))
        return nullptr;
    return image;
}

} // namespace kit::image_detail
