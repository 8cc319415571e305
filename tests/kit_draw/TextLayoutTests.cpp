/*
 * Checks measuring and drawing of text directly on layouts, without any view. Measuring tests
 * compare sizes with each other or with loose bounds from the font size, since exact glyph widths
 * depend on the font. Drawing tests render into a small image and use boxOf to find where a colour
 * landed, so each gives its text a pure colour that can be told apart from the rest.
 */
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/IconFont.h"
#include "kit/draw/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using kit::TextLayout;
using kit::TextStyle;

TextStyle style(int lines = 1, double size = 17)
{
    TextStyle s;
    s.font = *kit::FontLibrary::named("OpenSans", size);
    s.lines = lines;
    return s;
}

TEST(TextLayout, MeasuresWithTheFontSize)
{
    auto one = TextLayout("Kickoff", style()).measure();
    // Seven letters at size 17 must be wider than 34 and narrower than 119, a range wide enough
    // for the font's own letter widths.
    EXPECT_GT(one.width, 17 * 2);
    EXPECT_LT(one.width, 17 * 7);
    EXPECT_GE(one.height, 17);
    EXPECT_LT(one.height, 17 * 2);
    auto bigger = TextLayout("Kickoff", style(1, 34)).measure();
    // Doubling the size from 17 to 34 should double the width; the margin of 3 leaves room for
    // rounding.
    EXPECT_NEAR(bigger.width, one.width * 2, 3);
    EXPECT_GT(TextLayout("Kickoff and more", style()).measure().width, one.width);
    // Empty text has no height either, not the height of one blank line.
    EXPECT_EQ(TextLayout("", style()).measure(), kit::Size {});
}

// A long text is laid out in runs split at line breaks; text with carriage
// returns before its line feeds shows the same lines as text without.
TEST(TextLayout, LongTextWithCarriageReturnsShowsTheSameLines)
{
    std::string lf, crlf;
    for (int i = 0; i < 600; ++i) {
        const std::string line = "Paragraph " + std::to_string(i) + " of the match report";
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    // Each line has 30 fixed characters, the number and a line feed, about 20,290 bytes in all,
    // which is above 16,384. With fewer or shorter lines this check stops the test before it
    // compares anything.
    ASSERT_GT(lf.size(), 16u * 1024);
    EXPECT_EQ(TextLayout(crlf, style(0)).measure(300), TextLayout(lf, style(0)).measure(300));
}

TEST(TextLayout, LineCountAndWidthShapeTheText)
{
    std::string text = "The home side scored twice in the last ten minutes of the match";
    auto single = TextLayout(text, style(1)).measure(100);
    EXPECT_LE(single.width, 100);
    // Zero lines means no limit, so the text wraps at 100 as often as it needs.
    auto unlimited = TextLayout(text, style(0)).measure(100);
    EXPECT_LE(unlimited.width, 100);
    EXPECT_GT(unlimited.height, single.height * 3);
    auto two = TextLayout(text, style(2)).measure(100);
    EXPECT_NEAR(two.height, single.height * 2, 2);
    // Zero width means no wrapping: even with unlimited lines the text stays one line high.
    auto wide = TextLayout(text, style(0)).measure(0);
    EXPECT_NEAR(wide.height, single.height, 1);
}

// Bounding box of pixels that are mostly the given colour; empty when none.
kit::Rect boxOf(const kit::Image& image, uint32_t rgb)
{
    // The box starts inside out, with the minimum at the image size and the maximum at -1, so the
    // first match sets all four edges. If nothing matches, x1 is still -1 and marks the empty
    // result.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            uint32_t p = image.pixel(x, y);
            // The pixel must be more than half opaque and its colour must match exactly, so pixels
            // blended with another colour at glyph edges are left out.
            if ((p >> 24) > 0x80 && (p & 0xffffff) == rgb) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    if (x1 < 0)
        return {};
    // Both edges are pixels that matched, hence the + 1: matches from column 40 to 42 give a width
    // of 3.
    return { double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1) };
}

TEST(TextLayout, DrawsInsideItsRectangle)
{
    auto s = style(1, 20);
    s.color = kit::Color::fromRGB(0xff0000);
    s.alignment = kit::TextAlign::Center;
    kit::Rect frame { 20, 10, 80, 30 };
    auto image = kit::renderImage({ 120, 50 }, 2.0, [&](cairo_t* cr) { TextLayout("Goal", s).draw(cr, frame); });
    auto box = boxOf(*image, 0xff0000);
    ASSERT_FALSE(box.isEmpty());
    // The frame in pixels at scale 2: 20, 10, 80, 30 becomes 40, 20, 160, 60.
    kit::Rect framePixels { 40, 20, 160, 60 };
    EXPECT_TRUE(framePixels.intersection(box) == box) << box.x() << "," << box.y() << " " << box.width();
    // Centred: about as much room on the left as on the right.
    EXPECT_NEAR(box.minX() - framePixels.minX(), framePixels.maxX() - box.maxX(), 6);

    // Text wider than the frame is clipped to it.
    auto clipped = kit::renderImage({ 120, 50 }, 1.0, [&](cairo_t* cr) {
        // A copy, so the changed line break stays inside this drawing.
        auto wrapping = s;
        wrapping.lineBreak = kit::TextLineBreak::Clip;
        TextLayout("Goal Goal Goal Goal Goal Goal", wrapping).draw(cr, { 10, 10, 40, 30 });
    });
    auto clippedBox = boxOf(*clipped, 0xff0000);
    ASSERT_FALSE(clippedBox.isEmpty());
    // At scale 1 the frame runs from x 10 to 10 + 40 = 50.
    EXPECT_GE(clippedBox.minX(), 10);
    EXPECT_LE(clippedBox.maxX(), 50);
}

TEST(TextLayout, LongWordBreaksWithoutAHyphen)
{
    // A word wider than its line breaks between letters. Every letter of
    // "WWWW…" inks the top of the line; an added hyphen would not, so the
    // rightmost ink of the first line must reach its top quarter.
    auto s = style(0, 20);
    s.color = kit::Color::fromRGB(0xff0000);
    s.lineBreak = kit::TextLineBreak::WordWrap;
    const double lineHeight = TextLayout("W", s).measure().height;
    auto image = kit::renderImage({ 90, 120 }, 1.0, [&](cairo_t* cr) {
        TextLayout("WWWWWWWWWWWWWW", s).draw(cr, { 0, 0, 90, 120 }, false);
    });
    // One and a half line heights lie between one line and two, so passing means at least two
    // lines. Without a wrap there would be no line end to look at.
    ASSERT_GT(TextLayout("WWWWWWWWWWWWWW", s).measure(90).height, lineHeight * 1.5) << "the word wraps";
    auto firstLine = boxOf(*image, 0xff0000);
    ASSERT_FALSE(firstLine.isEmpty());
    // Only rows within the first line's height are searched, so ink further down in the later
    // lines cannot set the right edge.
    int right = -1;
    for (int x = 0; x < image->pixelWidth(); ++x)
        for (int y = 0; y < static_cast<int>(lineHeight); ++y)
            if ((image->pixel(x, y) >> 24) > 0x80)
                right = std::max(right, x);
    ASSERT_GE(right, 0);
    bool inkNearTop = false;
    // Looks at the last three inked columns, kept from going below column 0. The box spans all
    // wrapped lines, but its top edge is that of the first, so the rows searched are the top
    // quarter of that line. The lower alpha limit also accepts faint edge pixels.
    for (int x = std::max(0, right - 2); x <= right; ++x)
        for (int y = static_cast<int>(firstLine.minY()); y < firstLine.minY() + lineHeight * 0.25; ++y)
            inkNearTop = inkNearTop || (image->pixel(x, y) >> 24) > 0x40;
    EXPECT_TRUE(inkNearTop) << "the first line ends with a letter, not a hyphen";
}

TEST(TextLayout, AttributedRangesColourTheirPart)
{
    auto s = style(1, 24);
    s.color = kit::Color::fromRGB(0x0000ff);
    // The first range covers "WWW". The second starts at 100, far past the seven characters of the
    // text, and must leave no red behind.
    std::vector<kit::TextAttributeRange> ranges { { 0, 3, kit::Color::fromRGB(0x00ff00), std::nullopt },
        { 100, 4, kit::Color::fromRGB(0xff0000), std::nullopt } };
    auto image = kit::renderImage({ 200, 40 }, 1.0, [&](cairo_t* cr) { TextLayout("WWW MMM", s, ranges).draw(cr, { 0, 0, 200, 40 }); });
    auto green = boxOf(*image, 0x00ff00), blue = boxOf(*image, 0x0000ff);
    ASSERT_FALSE(green.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    // Green ending before blue begins shows that the range stops after its three letters and the
    // rest keeps the style's colour.
    EXPECT_LT(green.maxX(), blue.minX());
    EXPECT_TRUE(boxOf(*image, 0xff0000).isEmpty());
}

TEST(TextLayout, IconGlyphsDrawWithTheIconFont)
{
    TextStyle s;
    s.font = kit::IconFont::font(kit::IconStyle::Solid, 24);
    s.color = kit::Color::fromRGB(0xff0000);
    auto glyph = kit::IconFont::glyph("star", kit::IconStyle::Solid);
    ASSERT_TRUE(glyph);
    auto size = TextLayout(*glyph, s).measure();
    EXPECT_GT(size.width, 12);
    EXPECT_LT(size.width, 40);
    auto image = kit::renderImage({ 40, 40 }, 1.0, [&](cairo_t* cr) { TextLayout(*glyph, s).draw(cr, { 0, 0, 40, 40 }); });
    // A red box wider than 12 pixels shows that a real shape was drawn, not only that the glyph
    // has a measured width.
    EXPECT_GT(boxOf(*image, 0xff0000).width(), 12);
}

} // namespace
