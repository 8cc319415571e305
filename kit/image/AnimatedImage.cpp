/*
 * Decodes image bytes into frames with matching durations and picks the frame to show at a given
 * time. Loading by name finds a file, loading a file reads its bytes, and both end in
 * decodeAnimatedImage(). GIF data goes through stb and is converted frame by frame; other data
 * becomes a single frame of zero duration. The two vectors are filled together, so an index means
 * the same frame in both.
 */
#include "kit/image/AnimatedImage.h"

#include "kit/base/AppPaths.h"
#include "kit/image/ImageIO.h"
#include "kit/image/NamedImage.h"

#include <stb_image.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace kit {

namespace {

constexpr double shortestDelay = 0.02; // below this a delay reads as "unset"
constexpr double unsetDelay = 0.1;

// Four bytes cover both GIF87a and GIF89a.
bool isGif(const std::string& bytes) { return bytes.size() >= 6 && bytes.compare(0, 4, "GIF8") == 0; }

// stb's RGBA (straight alpha) → premultiplied native ARGB32.
std::shared_ptr<Image> frameFromRGBA(const unsigned char* rgba, int width, int height, double scale)
{
    auto image = std::make_shared<Image>(width, height, scale);
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t* out = image->data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        // Adding 127 rounds to the nearest value: c = 3 with a = 128 gives 511 / 255 = 2, where
        // plain division would give 1.
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        uint32_t v = (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
        std::memcpy(out + i * 4, &v, 4);
    }
    return image;
}

} // namespace

double AnimatedImage::duration() const { return std::accumulate(frameDurations.begin(), frameDurations.end(), 0.0); }

size_t AnimatedImage::frameIndexAt(double elapsed) const
{
    double total = duration();
    // A still image has a total of 0 and stops here, before fmod would divide by it.
    if (frames.empty() || total <= 0 || elapsed < 0)
        return 0;
    // Playback loops: with durations 0.1 and 0.2, an elapsed 0.75 leaves 0.15, which is past the
    // first frame and inside the second, so the index is 1.
    double phase = std::fmod(elapsed, total);
    for (size_t i = 0; i < frameDurations.size() && i < frames.size(); ++i) {
        if (phase < frameDurations[i])
            return i;
        phase -= frameDurations[i];
    }
    // Reached when rounding in the subtractions leaves the phase just past the last duration, or
    // when there are fewer durations than frames.
    return frames.size() - 1;
}

std::optional<AnimatedImage> decodeAnimatedImage(const std::string& bytes, double scale)
{
    // stb takes the length as an int, so larger input is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return std::nullopt;
    AnimatedImage result;
    if (!isGif(bytes)) {
        auto still = decodeImage(bytes, scale);
        if (!still)
            return std::nullopt;
        result.frames.push_back(still);
        result.frameDurations.push_back(0);
        return result;
    }
    int* delays = nullptr;
    int width = 0, height = 0, count = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; the frames come back one after another in
    // a single block.
    unsigned char* rgba = stbi_load_gif_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()), &delays, &width, &height, &count, &channels, 4);
    if (!rgba || count <= 0 || width <= 0 || height <= 0) {
        stbi_image_free(rgba);
        stbi_image_free(delays);
        return std::nullopt;
    }
    size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    for (int i = 0; i < count; ++i) {
        result.frames.push_back(frameFromRGBA(rgba + frameBytes * static_cast<size_t>(i), width, height, scale));
        // stb reports milliseconds: 10 becomes 0.01 and is replaced by 0.1, while 20 becomes 0.02
        // and is kept.
        double delay = delays ? delays[i] / 1000.0 : 0;
        result.frameDurations.push_back(delay < shortestDelay ? unsetDelay : delay);
    }
    // The frames hold converted copies, so stb's buffers can go.
    stbi_image_free(rgba);
    stbi_image_free(delays);
    return result;
}

std::optional<AnimatedImage> loadAnimatedImageFile(const std::filesystem::path& path, double scale)
{
    auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return decodeAnimatedImage(*bytes, scale);
}

std::optional<AnimatedImage> namedAnimatedImage(const std::string& name, const Bundle& bundle)
{
    auto file = findNamedImage(name, bundle);
    if (!file)
        return std::nullopt;
    return loadAnimatedImageFile(file->path, file->scale);
}

} // namespace kit
