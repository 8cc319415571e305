// Every kind of PNG a picture may come as, written here with libpng, reads
// back as the pixels it holds: expanded to 8-bit RGBA, premultiplied, in the
// picture's own byte order.
#include "kit/image/ImageIO.h"
#include "kit/image/detail/PngReading.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 13, kHeight = 7;

struct Rgba {
    uint32_t r, g, b, a;
};

// One PNG kind: how it is written, and the straight RGBA every pixel must read as.
struct PngKind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    std::function<std::vector<uint16_t>(int x, int y)> samples; // the pixel's samples as stored
    std::function<Rgba(int x, int y)> expected;
    std::vector<png_color> palette = {};
    std::vector<png_byte> paletteAlpha = {};
    png_color_16 transparent = {};
    bool hasTransparent = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

std::string write(const PngKind& kind, int width = kWidth, int height = kHeight)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
        kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!kind.palette.empty())
        png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
    if (!kind.paletteAlpha.empty())
        png_set_tRNS(png, info, kind.paletteAlpha.data(), static_cast<int>(kind.paletteAlpha.size()), nullptr);
    if (kind.hasTransparent)
        png_set_tRNS(png, info, nullptr, 0, &kind.transparent);
    png_write_info(png, info);
    // Rows packed as the file stores them: big-endian 16-bit samples, low depths MSB first.
    std::vector<std::vector<png_byte>> rows(height);
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte>& row = rows[y];
        int bit = 0;
        for (int x = 0; x < width; ++x)
            for (uint16_t sample : kind.samples(x, y)) {
                if (kind.bitDepth == 16) {
                    row.push_back(static_cast<png_byte>(sample >> 8));
                    row.push_back(static_cast<png_byte>(sample & 0xff));
                } else if (kind.bitDepth == 8) {
                    row.push_back(static_cast<png_byte>(sample));
                } else {
                    if (bit % 8 == 0)
                        row.push_back(0);
                    row.back() |= static_cast<png_byte>(sample << (8 - kind.bitDepth - bit % 8));
                    bit += kind.bitDepth;
                }
            }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

uint32_t premultiplied(Rgba c)
{
    auto pre = [&](uint32_t v) { return (v * c.a + 127) / 255; };
    return (c.a << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
}

// The stored (premultiplied) pixel, as drawing reads it.
uint32_t stored(const kit::Image& image, int x, int y)
{
    uint32_t v;
    std::memcpy(&v, image.data() + y * image.stride() + x * 4, 4);
    return v;
}

uint16_t wave(int x, int y, int channel) { return static_cast<uint16_t>((x * 37 + y * 91 + channel * 53) % 256); }

std::vector<PngKind> kinds()
{
    auto rgba = [](int x, int y) { return Rgba { wave(x, y, 0), wave(x, y, 1), wave(x, y, 2), wave(x, y, 3) }; };
    auto rgbaSamples = [](int x, int y) {
        return std::vector<uint16_t> { wave(x, y, 0), wave(x, y, 1), wave(x, y, 2), wave(x, y, 3) };
    };
    std::vector<PngKind> list;
    list.push_back({ "RGBA", PNG_COLOR_TYPE_RGBA, 8, false, rgbaSamples, rgba });
    list.push_back({ "RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, true, rgbaSamples, rgba });
    list.push_back({ "RGB", PNG_COLOR_TYPE_RGB, 8, false,
        [](int x, int y) { return std::vector<uint16_t> { wave(x, y, 0), wave(x, y, 1), wave(x, y, 2) }; },
        [](int x, int y) { return Rgba { wave(x, y, 0), wave(x, y, 1), wave(x, y, 2), 255 }; } });
    list.push_back({ "grey", PNG_COLOR_TYPE_GRAY, 8, false, [](int x, int y) { return std::vector<uint16_t> { wave(x, y, 0) }; },
        [](int x, int y) { return Rgba { wave(x, y, 0), wave(x, y, 0), wave(x, y, 0), 255 }; } });
    list.push_back({ "grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
        [](int x, int y) { return std::vector<uint16_t> { wave(x, y, 0), wave(x, y, 3) }; },
        [](int x, int y) { return Rgba { wave(x, y, 0), wave(x, y, 0), wave(x, y, 0), wave(x, y, 3) }; } });
    // 16-bit samples keep their high byte.
    list.push_back({ "RGBA 16-bit", PNG_COLOR_TYPE_RGBA, 16, false,
        [](int x, int y) {
            std::vector<uint16_t> samples;
            for (int channel = 0; channel < 4; ++channel)
                samples.push_back(static_cast<uint16_t>(wave(x, y, channel) << 8 | wave(y, x, channel)));
            return samples;
        },
        rgba });
    // One bit a pixel: 0 is black, 1 white.
    list.push_back({ "grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false,
        [](int x, int y) { return std::vector<uint16_t> { static_cast<uint16_t>((x + y) % 3 == 0) }; },
        [](int x, int y) {
            uint32_t v = (x + y) % 3 == 0 ? 255 : 0;
            return Rgba { v, v, v, 255 };
        } });
    PngKind palette { "palette with alpha", PNG_COLOR_TYPE_PALETTE, 4, false,
        [](int x, int y) { return std::vector<uint16_t> { static_cast<uint16_t>((x * 3 + y) % 5) }; },
        [](int x, int y) {
            const Rgba colours[] = { { 255, 0, 0, 0 }, { 0, 255, 0, 128 }, { 0, 0, 255, 255 }, { 10, 20, 30, 255 },
                { 200, 100, 50, 255 } };
            return colours[(x * 3 + y) % 5];
        } };
    palette.palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 10, 20, 30 }, { 200, 100, 50 } };
    palette.paletteAlpha = { 0, 128 };
    list.push_back(palette);
    // A transparent colour: only pixels of exactly that colour have alpha 0.
    PngKind keyed { "RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false,
        [](int x, int y) {
            return (x + y) % 4 == 0 ? std::vector<uint16_t> { 1, 2, 3 } : std::vector<uint16_t> { 1, 2, wave(x, y, 2) };
        },
        [](int x, int y) {
            if ((x + y) % 4 == 0 || wave(x, y, 2) == 3)
                return Rgba { 1, 2, 3, 0 };
            return Rgba { 1, 2, wave(x, y, 2), 255 };
        } };
    keyed.transparent.red = 1;
    keyed.transparent.green = 2;
    keyed.transparent.blue = 3;
    keyed.hasTransparent = true;
    list.push_back(keyed);
    return list;
}

TEST(PngReading, EveryKindReadsAsItsPixelsPremultiplied)
{
    for (const PngKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        std::string bytes = write(kind);
        ASSERT_FALSE(bytes.empty());
        auto image = kit::decodeImage(bytes, 2.0);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelWidth(), kWidth);
        ASSERT_EQ(image->pixelHeight(), kHeight);
        EXPECT_EQ(image->scale(), 2.0);
        // libpng's own read (not the general reader behind it), ready to draw.
        auto read = kit::image_detail::readPNG(bytes, 1.0, 16384);
        ASSERT_TRUE(read) << "libpng did not read it";
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (stored(*read, x, y) != premultiplied(kind.expected(x, y)) && ++wrong <= 3)
                    ADD_FAILURE() << "read at " << x << "," << y << ": " << std::hex << stored(*read, x, y) << " instead of "
                                  << premultiplied(kind.expected(x, y));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (stored(*image, x, y) != premultiplied(kind.expected(x, y)) && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << stored(*image, x, y) << " instead of "
                                  << premultiplied(kind.expected(x, y));
    }
}

// An opaque colour picture is spread from its rows of triples in steps of
// several pixels: every width, short of a step, a step and a pixel, or
// several steps and a few, reads as its pixels to the last one.
TEST(PngReading, OpaqueColourRowsOfEveryWidthReadAsTheirPixels)
{
    const PngKind rgb = kinds()[2];
    for (int width : {1, 3, 4, 5, 6, 7, 17, 18, 19, 21, 22, 34, 37, 64, 70}) {
        SCOPED_TRACE(width);
        auto read = kit::image_detail::readPNG(write(rgb, width, 3), 1.0, 16384);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->pixelWidth(), width);
        int wrong = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                if (stored(*read, x, y) != premultiplied(rgb.expected(x, y)) && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << stored(*read, x, y) << " instead of "
                                  << premultiplied(rgb.expected(x, y));
    }
}

// Damaged files: a wrong chunk sum is read as before; a cut file, or one that
// claims a size no picture here may have, gives nothing.
TEST(PngReading, DamagedFilesGiveThePictureOrNothingNeverACrash)
{
    PngKind rgb = kinds()[2];
    std::string bytes = write(rgb);
    size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    uint32_t length = (uint8_t(bytes[data - 4]) << 24) | (uint8_t(bytes[data - 3]) << 16) | (uint8_t(bytes[data - 2]) << 8)
        | uint8_t(bytes[data - 1]);
    std::string wrongSum = bytes;
    wrongSum[data + 4 + length] ^= 0x5a;
    EXPECT_TRUE(kit::image_detail::readPNG(wrongSum, 1.0, 16384));
    auto image = kit::decodeImage(wrongSum);
    ASSERT_TRUE(image);
    EXPECT_EQ(stored(*image, 5, 3), premultiplied(rgb.expected(5, 3)));

    EXPECT_FALSE(kit::decodeImage(bytes.substr(0, data + 10)));
    EXPECT_FALSE(kit::decodeImage(bytes.substr(0, 40)));

    // The header claims 20000 pixels across (and its own sum is mended, so only the size is wrong).
    std::string huge = bytes;
    size_t header = huge.find("IHDR");
    huge[header + 4] = 0;
    huge[header + 5] = 0;
    huge[header + 6] = char(20000 >> 8);
    huge[header + 7] = char(20000 & 0xff);
    uint32_t sum = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(huge.data() + header), 17));
    for (int i = 0; i < 4; ++i)
        huge[header + 17 + i] = char(sum >> (24 - 8 * i));
    EXPECT_FALSE(kit::decodeImage(huge));
}

} // namespace
