#include "kit/image/ImageIO.h"
#include "kit/image/detail/MappedPixels.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/image/NamedImage.h"
#include "kit/image/QuickPNG.h"

#include "kit/testing/TestEnvironment.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using kit::Image;

void setPixel(Image& image, int x, int y, uint32_t premultipliedArgb)
{
    std::memcpy(image.data() + y * image.stride() + x * 4, &premultipliedArgb, 4);
}

// Four blocks of solid colour, so JPEG's losses stay small inside each block.
std::shared_ptr<Image> quadrants(int size)
{
    auto image = std::make_shared<Image>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool right = x >= size / 2, bottom = y >= size / 2;
            uint32_t colour = !right && !bottom ? 0xffff0000 : right && !bottom ? 0xff00ff00 : !right ? 0xff0000ff : 0xffffffff;
            setPixel(*image, x, y, colour);
        }
    return image;
}

int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return worst;
}

TEST(ImageIO, PNGRoundTripKeepsPixelsAndAlpha)
{
    auto image = quadrants(8);
    setPixel(*image, 0, 0, 0x00000000);
    setPixel(*image, 1, 0, 0x80400000); // half-transparent red
    auto png = kit::encodePNG(*image);
    ASSERT_TRUE(png);
    auto decoded = kit::decodeImage(*png, 2.0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 8);
    EXPECT_EQ(decoded->pixelHeight(), 8);
    EXPECT_EQ(decoded->scale(), 2.0);
    EXPECT_EQ(decoded->width(), 4.0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_LE(channelDistance(decoded->pixel(x, y), image->pixel(x, y)), 1) << x << "," << y;
    EXPECT_EQ(decoded->pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(decoded->pixel(1, 0) >> 24, 0x80u);
}

// The quick writer stores the very pixels the stb writer does, opaque ones
// exactly as drawn, and the file reads back as a PNG.
class QuickPNGTest : public kit::testing::AppTest { };

TEST_F(QuickPNGTest, HoldsTheSamePixelsAsPNG)
{
    const int width = 67, height = 41;
    auto image = std::make_shared<Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t alpha = y < 4 ? static_cast<uint32_t>(x * 255 / (width - 1)) : 0xff;
            uint32_t r = (x * 7 + y * 3) % 256 * alpha / 255, g = (x * y) % 256 * alpha / 255, b = (y * 11) % 256 * alpha / 255;
            setPixel(*image, x, y, alpha << 24 | r << 16 | g << 8 | b);
        }
    auto path = home / "quick.png";
    ASSERT_TRUE(kit::writePNGQuickly(*image, path));
    auto quick = kit::loadImageFile(path);
    auto reference = kit::decodeImage(*kit::encodePNG(*image));
    ASSERT_TRUE(quick);
    ASSERT_EQ(quick->pixelWidth(), width);
    ASSERT_EQ(quick->pixelHeight(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(quick->pixel(x, y), reference->pixel(x, y)) << x << "," << y;
            if (y >= 4) {
                ASSERT_EQ(quick->pixel(x, y), image->pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_FALSE(kit::encodePNGQuickly(Image(0, 0)));
}

TEST(ImageIO, JPEGRoundTripAtFullQuality)
{
    auto image = quadrants(32);
    auto jpeg = kit::encodeJPEG(*image, 1.0);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[1]), 0xD8);
    auto decoded = kit::decodeImage(*jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->pixelWidth(), 32);
    for (auto [x, y] : { std::pair { 4, 4 }, { 27, 4 }, { 4, 27 }, { 27, 27 } })
        EXPECT_LE(channelDistance(decoded->pixel(x, y), image->pixel(x, y)), 8) << x << "," << y;
}

TEST(ImageIO, GIFGivesItsFirstFrame)
{
    // A 1×1 GIF whose only pixel is palette entry 0, red.
    const unsigned char gif[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0, 0, 0, 0, 0, 0x2c, 0, 0,
        0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b };
    auto decoded = kit::decodeImage(std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 1);
    EXPECT_EQ(decoded->pixel(0, 0), 0xffff0000u);
}

TEST(ImageIO, BrokenDataGivesNothing)
{
    EXPECT_FALSE(kit::decodeImage(""));
    EXPECT_FALSE(kit::decodeImage("not a picture at all"));
    auto png = kit::encodePNG(*quadrants(4));
    EXPECT_FALSE(kit::decodeImage(png->substr(0, png->size() / 2)));
    EXPECT_FALSE(kit::encodePNG(Image(0, 0)));
    EXPECT_FALSE(kit::loadImageFile("/nonexistent/picture.png"));
}

TEST(ImageIO, RenderImageAtScaleTwoHasTwiceThePixels)
{
    auto image = kit::renderImage({ 30, 20 }, 2.0, [](cairo_t*) { });
    EXPECT_EQ(image->pixelWidth(), 60);
    EXPECT_EQ(image->pixelHeight(), 40);
    EXPECT_EQ(image->width(), 30);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(kit::renderImage({ 30, 20 }, 0, nullptr)->pixelWidth(), 30 * kit::screenScale());
}

// Small and screen-sized buffers (those from one huge page up straight from
// the kernel) start clear: a frame draws only what its views cover; a copy
// holds every byte.
// Each image is painted full before it goes, so a new one made in memory an
// old one used must still start clear.
TEST(ImageIO, NewImagesOfEverySizeStartClear)
{
    for (int round = 0; round < 2; ++round)
        for (auto [width, height] : { std::pair { 3, 2 }, std::pair { 750, 1334 }, std::pair { 1125, 2436 }, std::pair { 2048, 2048 },
                 std::pair { 512, 1024 }, std::pair { 513, 1023 } }) {
            Image image(width, height, 3);
            size_t bytes = size_t(image.stride()) * size_t(image.pixelHeight());
            EXPECT_TRUE(std::all_of(image.data(), image.data() + bytes, [](uint8_t b) { return b == 0; })) << width;
            std::fill(image.data(), image.data() + bytes, uint8_t(0xff));
            // A copy holds the same pixels, to the last byte.
            Image copy = image;
            EXPECT_TRUE(std::equal(image.data(), image.data() + bytes, copy.data())) << width;
        }
}

// A picture of a huge page or more maps its last part in a huge page only
// when that adds at most a quarter of one (the phone's window picture, a
// 1280x720 slide of a score video, which would otherwise take a fault at
// each of 372 small pages as it is decoded), else in small pages (a notch
// phone's window, a 1280x700 picture, one just past a huge page; a pad's
// window has no last part); gone, it leaves none of them mapped: memory left
// mapped would grow the program at every frame size.
TEST(ImageIO, APictureMapsItsLastPartByItsSizeAndLeavesNoPageMappedWhenGone)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t huge = size_t(2) << 20;
    struct Case {
        int width, height;
        bool lastPartInAHugePage;
    };
    for (auto [width, height, lastPartInAHugePage] : { Case { 750, 1334, true }, Case { 1125, 2436, false },
             Case { 1536, 2048, false }, Case { 1280, 720, true }, Case { 1280, 700, false }, Case { 1024, 513, false } }) {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        const size_t smallPages = (bytes + page - 1) / page * page;
        const size_t reach = lastPartInAHugePage ? (bytes / huge + 1) * huge : smallPages;
        uint8_t* pixels = nullptr;
        unsigned char resident = 0;
        {
            Image image(width, height, 2);
            pixels = image.data();
            std::fill(pixels, pixels + bytes, uint8_t(0x80));
            // The page past the last small page is mapped only when a huge page holds the last part.
            if (smallPages % huge != 0) {
                EXPECT_EQ(mincore(pixels + smallPages, page, &resident) == 0, lastPartInAHugePage)
                    << width << "x" << height << ": the last part's pages";
            }
        }
        size_t mapped = 0;
        for (size_t offset = 0; offset < reach; offset += page)
            mapped += mincore(pixels + offset, page, &resident) == 0;
        EXPECT_EQ(mapped, 0u) << width << "x" << height << ": pages still mapped";
    }
}

// A picture about to be decoded has every page mapped before its first row
// is written (one call, not a fault at each small page of its last part),
// and still reads clear. Smaller ones come from the heap and are left alone.
TEST(ImageIO, APictureAboutToBeWrittenWholeHasEveryPageMappedAtOnce)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (auto [width, height] : { std::pair { 1280, 720 }, std::pair { 750, 1334 }, std::pair { 1024, 513 } }) {
        Image image(width, height, 1);
        const size_t bytes = size_t(width) * size_t(height) * 4;
        kit::detail::mapEveryPage(image.data(), bytes);
        std::vector<unsigned char> resident((bytes + page - 1) / page);
        ASSERT_EQ(mincore(image.data(), bytes, resident.data()), 0) << width << "x" << height;
        const auto absent = std::count_if(resident.begin(), resident.end(), [](unsigned char each) { return !(each & 1); });
        EXPECT_EQ(absent, 0) << width << "x" << height << ": pages not mapped of " << resident.size();
        EXPECT_TRUE(std::all_of(image.data(), image.data() + bytes, [](uint8_t b) { return b == 0; })) << width;
    }
}

// Pixels a worker makes ahead for a frame have every page in, and keep
// what they held, whether fresh or already drawn into.
TEST(ImageIO, PixelsBroughtInHaveEveryPageAndKeepWhatTheyHeld)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (auto [width, height] : { std::pair { 1280, 720 }, std::pair { 1536, 2048 }, std::pair { 37, 5 } }) {
        for (bool drawn : { false, true }) {
            Image image(width, height, 1);
            const size_t bytes = size_t(width) * size_t(height) * 4;
            if (drawn)
                for (size_t i = 0; i < bytes; ++i)
                    image.data()[i] = uint8_t(i * 7 + 1);
            image.bringPagesIn();
            // Looked at before the bytes are read, which would bring pages in too.
            if (reinterpret_cast<uintptr_t>(image.data()) % page == 0) {
                std::vector<unsigned char> resident((bytes + page - 1) / page);
                ASSERT_EQ(mincore(image.data(), bytes, resident.data()), 0) << width << "x" << height;
                const auto absent
                    = std::count_if(resident.begin(), resident.end(), [](unsigned char each) { return !(each & 1); });
                EXPECT_EQ(absent, 0) << width << "x" << height << ": pages not in of " << resident.size();
            }
            size_t unlike = 0;
            for (size_t i = 0; i < bytes; ++i)
                unlike += image.data()[i] != (drawn ? uint8_t(i * 7 + 1) : 0);
            EXPECT_EQ(unlike, 0u) << width << "x" << height << (drawn ? " drawn" : " fresh") << ": bytes changed";
        }
    }
}

// Opacity is read from every pixel: one that lets anything through, wherever
// it lies in a picture of whatever width, makes the picture not opaque.
TEST(ImageIO, APictureIsOpaqueOnlyWhenEveryPixelIs)
{
    for (int width : {1, 3, 8, 9, 13}) {
        for (int height : {1, 3}) {
            Image image(width, height);
            EXPECT_FALSE(image.isOpaque()) << width << "x" << height << " clear";
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    setPixel(image, x, y, 0xff000000u | static_cast<uint32_t>(x * 40 + y));
            EXPECT_TRUE(image.isOpaque()) << width << "x" << height;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint32_t kept = static_cast<uint32_t>(x * 40 + y);
                    setPixel(image, x, y, 0xfe000000u | kept);
                    EXPECT_FALSE(image.isOpaque()) << width << "x" << height << " see-through at " << x << "," << y;
                    setPixel(image, x, y, 0xff000000u | kept);
                }
        }
    }
}

TEST(ImageIO, DrawImageScalesIntoARectangle)
{
    auto source = quadrants(2);
    auto image = kit::renderImage({ 10, 10 }, 1.0, [&](cairo_t* cr) { kit::drawImage(cr, *source, { 0, 0, 10, 10 }); });
    EXPECT_EQ(image->pixel(1, 1), 0xffff0000u);
    EXPECT_EQ(image->pixel(8, 8), 0xffffffffu);
    auto tinted = kit::renderImage({ 10, 10 }, 1.0,
        [&](cairo_t* cr) { kit::drawImageTinted(cr, *source, { 0, 0, 10, 10 }, kit::Color::fromRGB(0x00ff00)); });
    EXPECT_EQ(tinted->pixel(1, 1), 0xff00ff00u);
    EXPECT_EQ(tinted->pixel(8, 1), 0xff00ff00u);
}

// A picture scaled into a rectangle, drawn again inside a clip that cuts it
// (a part of the window drawn alone): the clip holds the pixels a whole
// drawing gives there, wherever it cuts, for pictures, tinted pictures and
// video pixels alike.
TEST(ImageIO, APictureCutByAClipHasTheWholeDrawingsPixelsThere)
{
    auto source = std::make_shared<Image>(160, 90);
    uint32_t seed = 7;
    for (int y = 0; y < source->pixelHeight(); ++y)
        for (int x = 0; x < source->pixelWidth(); ++x) {
            seed = seed * 1664525 + 1013904223;
            const uint32_t alpha = seed >> 24; // noise in every channel, premultiplied
            setPixel(*source, x, y, alpha << 24 | alpha << 16 | (alpha * (seed & 0xff) / 255) << 8 | alpha / 3);
        }
    using Draw = std::function<void(cairo_t*, const kit::Rect&)>;
    const struct {
        const char* what;
        Draw draw;
    } ways[] = {
        { "a picture", [&](cairo_t* cr, const kit::Rect& rect) { kit::drawImage(cr, *source, rect); } },
        { "a tinted picture",
            [&](cairo_t* cr, const kit::Rect& rect) { kit::drawImageTinted(cr, *source, rect, kit::Color::rgba(1, 0.5, 0, 0.75)); } },
        { "video pixels", [&](cairo_t* cr, const kit::Rect& rect) {
             kit::drawPixels(cr, source->data(), source->pixelWidth(), source->pixelHeight(), source->stride(), rect, true);
         } },
    };
    const kit::Rect rects[] = { { 3, 4, 79, 45 }, { 3.5, 4.25, 100.5, 57 }, { 2.2, 3.7, 41.3, 27.9 } };
    for (const auto& way : ways)
        for (const auto& rect : rects) {
            SCOPED_TRACE(::testing::Message() << way.what << " in " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                              << rect.height());
            const kit::Size size { 110, 70 };
            auto draw = [&](const kit::Rect& clip) {
                return kit::renderImage(size, 1.0, [&](cairo_t* cr) {
                    cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
                    cairo_clip(cr);
                    way.draw(cr, rect);
                });
            };
            auto whole = draw({ 0, 0, size.width, size.height });
            int differing = 0;
            for (int top = 0; top < 60; top += 13)
                for (int left = 0; left < 100; left += 9) {
                    const kit::Rect clip(left, top, 9 + left % 4, 11 + top % 3);
                    auto part = draw(clip);
                    for (int y = top; y < clip.maxY(); ++y)
                        differing += std::memcmp(part->data() + y * part->stride() + left * 4,
                                         whole->data() + y * whole->stride() + left * 4, size_t(clip.width()) * 4)
                            != 0;
                }
            EXPECT_EQ(differing, 0) << "rows of cuts unlike the whole drawing";
        }
}

// Video pixels shrunk a lot (a player on its way to a corner before pictures
// of its new size come) look as when shrunk a little: each pixel drawn is
// blended from the picture's pixels nearest its centre, not averaged over
// all those it covers. A picture with one white pixel in each block, shrunk
// by the block's size, puts each drawn pixel's centre on a white one.
TEST(ImageIO, VideoPixelsShrunkALotAreBlendedFromTheNearestOnes)
{
    for (int block : { 3, 5 }) {
        SCOPED_TRACE(::testing::Message() << "shrunk " << block << " times");
        const int drawn = 4;
        auto source = std::make_shared<Image>(drawn * block, drawn * block);
        for (int y = 0; y < source->pixelHeight(); ++y)
            for (int x = 0; x < source->pixelWidth(); ++x)
                setPixel(*source, x, y, x % block == block / 2 && y % block == block / 2 ? 0xffffffff : 0xff000000);
        auto image = kit::renderImage({ double(drawn), double(drawn) }, 1.0, [&](cairo_t* cr) {
            kit::drawPixels(cr, source->data(), source->pixelWidth(), source->pixelHeight(), source->stride(),
                { 0, 0, double(drawn), double(drawn) }, true);
        });
        for (int y = 0; y < drawn; ++y)
            for (int x = 0; x < drawn; ++x)
                EXPECT_EQ(image->pixel(x, y), 0xffffffffu) << "at " << x << "," << y;
    }
}

// A tint through partly transparent pixels, scaled onto a part-pixel
// rectangle over a backdrop: every pixel of a small fixture stays as Cairo
// draws it, however the picture reaches Cairo.
TEST(ImageIO, TintedPixelsAreTheFixturesOwn)
{
    auto source = std::make_shared<Image>(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t alpha = static_cast<uint32_t>((x * 4 + y) * 255 / 11);
            setPixel(*source, x, y, alpha << 24 | (alpha / 2) << 16 | (alpha / 3) << 8 | alpha / 4);
        }
    auto tinted = kit::renderImage({ 9, 7 }, 1.0, [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1);
        context.setFillColor(kit::Color::rgba(0, 0, 1, 0.5));
        context.fillRect({ 0, 0, 9, 7 });
        kit::drawImageTinted(cr, *source, { 0.5, 1.25, 7.5, 5 }, kit::Color::rgba(1, 0.5, 0, 0.75));
    });
    // Unpremultiplied 0xAARRGGBB, row by row: the backdrop round the
    // rectangle, the tint's alpha ramp inside it and the part-pixel edges.
    const uint32_t expected[7][9] = {
        { 0x800000ff, 0x800000ff, 0x800000ff, 0x800000ff, 0x800000ff, 0x800000ff, 0x800000ff, 0x800000ff, 0x800000ff },
        { 0x800000ff, 0x800202fd, 0x8e3219cd, 0x9c5c2ea3, 0xaa804180, 0xac84437b, 0x944522ba, 0x86190be6, 0x800000ff },
        { 0x810402fb, 0x830c06f3, 0x954a24b5, 0xa7793d86, 0xbaa0515f, 0xbda65459, 0x9d5e2fa1, 0x8a2512da, 0x800000ff },
        { 0x830e08f1, 0x881e0fe1, 0x9a582da7, 0xad85427a, 0xbfaa5555, 0xc2af5850, 0xa26b3694, 0x8f371bc8, 0x800000ff },
        { 0x86190be6, 0x8d3119ce, 0xa0663399, 0xb28f4870, 0xc5b3594c, 0xc7b75c48, 0xa7773c88, 0x944724b8, 0x800000ff },
        { 0x882011df, 0x923f1fc0, 0xa4723a8d, 0xb7994d66, 0xcabb5d44, 0xccbf6040, 0xac82417d, 0x99552baa, 0x800000ff },
        { 0x820804f7, 0x84110aee, 0x892311dc, 0x8e3219cd, 0x92411fbe, 0x934221bd, 0x8b2814d7, 0x86190be6, 0x800000ff },
    };
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(tinted->pixel(x, y), expected[y][x]) << x << "," << y;
}

class NamedImageTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        root = home / "Bundle";
        std::filesystem::create_directories(root / "Branding");
        write("star@2x.png", *kit::encodePNG(*quadrants(4)));
        write("star.png", *kit::encodePNG(*quadrants(2)));
        write("plain.png", *kit::encodePNG(*quadrants(2)));
        write("photo.jpg", *kit::encodeJPEG(*quadrants(8)));
        write("Branding/logo.png", *kit::encodePNG(*quadrants(2)));
        write("broken.png", "garbage");
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::filesystem::path root;
};

TEST_F(NamedImageTest, LooksUpNamesTheWayTheAppWritesThem)
{
    kit::Bundle bundle(root);
    struct Case {
        const char* name;
        const char* file;
        double scale;
    };
    for (auto& c : { Case { "star", "star@2x.png", 2 }, Case { "star.png", "star@2x.png", 2 },
             Case { "plain", "plain.png", 1 }, Case { "plain.png", "plain.png", 1 }, Case { "photo", "photo.jpg", 1 },
             Case { "Branding/logo", "Branding/logo.png", 1 } }) {
        auto found = kit::findNamedImage(c.name, bundle);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->path, root / c.file) << c.name;
        EXPECT_EQ(found->scale, c.scale) << c.name;
    }
    for (auto* missing : { "default.png", "default", "", "../Bundle/plain", "plain.jpg" })
        EXPECT_FALSE(kit::namedImageExists(missing, bundle)) << missing;

    auto star = kit::namedImage("star", bundle);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->pixelWidth(), 4);
    EXPECT_EQ(star->width(), 2);
    EXPECT_EQ(star->name(), "star");
    EXPECT_TRUE(kit::namedImageExists("broken", bundle));
    EXPECT_FALSE(kit::namedImage("broken", bundle));
}

// A screen of like cells asks for one picture many times: it is decoded
// once while held, yet a bundle file rewritten in place (same size, same
// name) shows its new pixels, and each name keeps its own.
TEST_F(NamedImageTest, AHeldPictureIsSharedUntilItsFileChanges)
{
    kit::Bundle bundle(root);
    auto solid = [](uint32_t colour) {
        auto image = std::make_shared<Image>(3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                setPixel(*image, x, y, colour);
        return *kit::encodePNG(*image);
    };
    const std::string red = solid(0xffff0000), blue = solid(0xff0000ff);
    ASSERT_EQ(red.size(), blue.size());
    write("tile.png", red);
    auto first = kit::namedImage("tile", bundle);
    auto again = kit::namedImage("tile", bundle);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first->pixel(1, 1), 0xffff0000u);

    auto otherName = kit::namedImage("tile.png", bundle);
    ASSERT_TRUE(otherName);
    EXPECT_EQ(otherName->name(), "tile.png");
    EXPECT_EQ(first->name(), "tile");

    write("tile.png", blue);
    auto rewritten = kit::namedImage("tile", bundle);
    ASSERT_TRUE(rewritten);
    EXPECT_NE(rewritten.get(), first.get());
    EXPECT_EQ(rewritten->pixel(1, 1), 0xff0000ffu);
    EXPECT_EQ(first->pixel(1, 1), 0xffff0000u);
}

} // namespace
