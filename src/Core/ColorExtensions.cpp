/*
 * Turns hexadecimal text into a number and the number into a colour, and scales a colour's
 * brightness by way of hue, saturation and brightness.
 */
#include "Core/ColorExtensions.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Scans like a hexadecimal number scanner: optional white space, optional
// 0x, then digits. Too many digits saturate, as the scanner does.
uint64_t scanHex(std::string_view text)
{
    // from_chars accepts neither leading white space nor a 0x prefix, so both are removed by hand
    // first.
    size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    text.remove_prefix(position);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && isHexDigit(text[2]))
        text.remove_prefix(2);
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    (void)end;
    // The largest value has all its low 24 bits set, so text with too many digits becomes white.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<uint64_t>::max();
    if (error != std::errc {})
        return 0;
    return value;
}

} // namespace

kit::Color colorFromRGB(uint64_t rgb, double alpha)
{
    // "4BB543" gives 75, 181 and 67, each divided by 255. Short text is not expanded: "FFF" means
    // red 0, green 15, blue 255.
    return kit::Color::rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

kit::Color colorFromHexString(std::string_view text, double alpha)
{
    return colorFromRGB(scanHex(text), alpha);
}

kit::Color colorWithBrightnessFactor(const kit::Color& color, double factor)
{
    double hue = 0, saturation = 0, brightness = 0;
    color.getHSB(hue, saturation, brightness);
    return kit::Color::hsba(hue, saturation, brightness * factor, color.alpha);
}
