#include "kit/image/ImageIO.h"

#include "kit/base/AppPaths.h"
#include "kit/image/detail/PngReading.h"
#include "kit/image/detail/StraightPixels.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace kit {

namespace {

// The largest width or height either reader takes (as stb_image is built).
constexpr int kLargestSide = 16384;

// RGBA bytes (straight alpha) → premultiplied native ARGB32.
void storeRGBA(const unsigned char* rgba, Image& image)
{
    size_t count = static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight());
    uint8_t* out = image.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        uint32_t v = (a << 24) | (r << 16) | (g << 8) | b;
        if (a != 255) {
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            v = (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
        }
        std::memcpy(out + i * 4, &v, 4);
    }
}

// The whole picture as the encoders take it (its rows lie back to back).
std::vector<unsigned char> loadRGBA(const Image& image, bool keepAlpha)
{
    size_t count = static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight());
    std::vector<unsigned char> out(count * (keepAlpha ? 4 : 3));
    image_detail::straightPixels(image.data(), count, out.data(), keepAlpha);
    return out;
}

void appendTo(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool writeEncoded(const std::optional<std::string>& bytes, const std::filesystem::path& path)
{
    return bytes && writeFileAtomically(path, *bytes);
}

std::shared_ptr<Image> decodeBytes(std::string_view bytes, double scale)
{
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    // PNG, the usual case, is read by libpng into the picture itself, ready
    // to draw: no second copy of the pixels, and a faster inflate.
    if (image_detail::hasPNGSignature(bytes))
        if (auto image = image_detail::readPNG(bytes, scale, kLargestSide))
            return image;
    int width = 0, height = 0, channels = 0;
    // For a GIF stb_image returns the first frame.
    unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!rgba)
        return nullptr;
    auto image = std::make_shared<Image>(width, height, scale);
    storeRGBA(rgba, *image);
    stbi_image_free(rgba);
    return image;
}

// A file of the size it tells read into memory that is not cleared first
// (a string of that size would be, a pass over a photograph's megabytes);
// nothing when it tells no size, could not be read whole or has grown.
std::optional<std::pair<std::unique_ptr<char[]>, size_t>> readWhole(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > static_cast<uintmax_t>(INT32_MAX))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
    if (!in || !in.read(bytes.get(), static_cast<std::streamsize>(size)) || in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return std::pair {std::move(bytes), static_cast<size_t>(size)};
}

} // namespace

std::shared_ptr<Image> decodeImage(const std::string& bytes, double scale) { return decodeBytes(bytes, scale); }

std::shared_ptr<Image> loadImageFile(const std::filesystem::path& path, double scale)
{
    if (auto whole = readWhole(path))
        return decodeBytes(std::string_view(whole->first.get(), whole->second), scale);
    auto bytes = readFile(path);
    if (!bytes)
        return nullptr;
    return decodeImage(*bytes, scale);
}

std::optional<std::string> encodePNG(const Image& image)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return std::nullopt;
    auto rgba = loadRGBA(image, true);
    std::string out;
    if (!stbi_write_png_to_func(appendTo, &out, image.pixelWidth(), image.pixelHeight(), 4, rgba.data(),
            image.pixelWidth() * 4))
        return std::nullopt;
    return out;
}

std::optional<std::string> encodeJPEG(const Image& image, double quality)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return std::nullopt;
    auto rgb = loadRGBA(image, false);
    int q = std::clamp(static_cast<int>(quality * 100 + 0.5), 1, 100);
    std::string out;
    if (!stbi_write_jpg_to_func(appendTo, &out, image.pixelWidth(), image.pixelHeight(), 3, rgb.data(), q))
        return std::nullopt;
    return out;
}

bool writePNG(const Image& image, const std::filesystem::path& path) { return writeEncoded(encodePNG(image), path); }

bool writeJPEG(const Image& image, const std::filesystem::path& path, double quality)
{
    return writeEncoded(encodeJPEG(image, quality), path);
}

} // namespace kit
