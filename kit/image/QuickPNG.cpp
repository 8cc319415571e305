#include "kit/image/QuickPNG.h"

#include "kit/base/AppPaths.h"
#include "kit/image/detail/StraightPixels.h"

#include <png.h>
#include <zlib.h>

#include <vector>

namespace kit {

namespace {

void appendPngBytes(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void flushNothing(png_structp) { }

} // namespace

std::optional<std::string> encodePNGQuickly(const Image& image)
{
    int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::string out;
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    // libpng reports errors by longjmp; nothing with a destructor is made
    // between here and the end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, appendPngBytes, flushNothing);
    png_set_compression_level(png, Z_BEST_SPEED);
    // A screen is mostly flat areas: "sub" finds them as well as trying every
    // filter per row, at a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        image_detail::straightPixels(image.data() + static_cast<size_t>(y) * image.stride(), static_cast<size_t>(width),
            row.data(), true);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writePNGQuickly(const Image& image, const std::filesystem::path& path)
{
    auto bytes = encodePNGQuickly(image);
    return bytes && writeFileAtomically(path, *bytes);
}

} // namespace kit
