/*
 * Checks the colours made from hex text, from packed RGB numbers and by a brightness factor. Most
 * results are compared as packed ARGB, the others channel by channel as fractions of 1.
 */
#include "Core/ColorExtensions.h"

#include <gtest/gtest.h>

namespace {

// The expected value leaves out the alpha; the loop adds FF, as colours are opaque unless an
// opacity is passed.
struct HexCase {
    const char* text;
    uint32_t rgb;
};

TEST(ColorExtensions, HexStringTable)
{
    const HexCase cases[] = {
        { "FFFFFF", 0xFFFFFF },
        { "#FFFFFF", 0x000000 }, // the scan stops at '#'
        { "0xFF0000", 0xFF0000 },
        { "0X4bb543", 0x4BB543 },
        { "4BB543", 0x4BB543 },
        { "FF4BB543", 0x4BB543 }, // only the low 24 bits count
        { "  00FF00", 0x00FF00 },
        { "2ECC71 trailing", 0x2ECC71 },
        { "", 0x000000 },
        { "0x", 0x000000 },
        { "green", 0x000000 },
        { "FFFFFFFFFFFFFFFFFFFF", 0xFFFFFF }, // too long saturates
    };
    for (auto& c : cases) {
        auto color = colorFromHexString(c.text);
        EXPECT_EQ(color.argb(), 0xFF000000u | c.rgb) << '"' << c.text << '"';
    }
    // 4B, B5 and 43 are 75, 181 and 67 in decimal, hence the factor of 255 on each channel.
    auto green = colorFromHexString("4BB543", 0.5);
    EXPECT_DOUBLE_EQ(green.red * 255, 75);
    EXPECT_DOUBLE_EQ(green.green * 255, 181);
    EXPECT_DOUBLE_EQ(green.blue * 255, 67);
    EXPECT_DOUBLE_EQ(green.alpha, 0.5);
}

TEST(ColorExtensions, RgbAndBrightness)
{
    EXPECT_EQ(colorFromRGB(0xD8D8D8).argb(), 0xFFD8D8D8u);
    auto grey = colorWithBrightnessFactor(kit::Color::white(), 0.8);
    EXPECT_NEAR(grey.red, 0.8, 1e-9);
    EXPECT_NEAR(grey.green, 0.8, 1e-9);
    EXPECT_NEAR(grey.blue, 0.8, 1e-9);
    // The factor scales the colour but not the opacity: red goes from 1 to 0.5 while alpha stays
    // 0.4.
    auto darker = colorWithBrightnessFactor(kit::Color::rgba(1, 0, 0, 0.4), 0.5);
    EXPECT_NEAR(darker.red, 0.5, 1e-9);
    EXPECT_NEAR(darker.green, 0, 1e-9);
    EXPECT_DOUBLE_EQ(darker.alpha, 0.4);
}

} // namespace
