/*
 * Resolves a font name to a kit::Font, trying the theme's family, then OpenSans, then the system
 * font. Each named attempt goes through lookUp(), which prefers an installed replacement to the
 * font library.
 */
#include "Views/AppFont.h"

#include "Core/CMSConfig.h"
#include "kit/draw/FontLibrary.h"

namespace {

FontNameLookup& installedLookup()
{
    static FontNameLookup lookup;
    return lookup;
}

std::optional<kit::Font> lookUp(const std::string& name, double size)
{
    if (auto& lookup = installedLookup())
        return lookup(name, size);
    return fontLibraryLookup(name, size);
}

// The face word the font library reads back to the same weight and slant.
kit::Font fontFor(const kit::FontSpec& spec)
{
    // Must stay in ascending order, as the last entry not above the weight wins: 650 gives
    // Semibold, and anything under 300 matches none and stays Regular.
    static const std::pair<int, kit::FontWeight> weights[] = { { 300, kit::FontWeight::Light },
        { 400, kit::FontWeight::Regular }, { 500, kit::FontWeight::Medium }, { 600, kit::FontWeight::Semibold },
        { 700, kit::FontWeight::Bold }, { 800, kit::FontWeight::Heavy } };
    kit::FontWeight weight = kit::FontWeight::Regular;
    for (auto& [value, fontWeight] : weights)
        if (spec.weight >= value)
            weight = fontWeight;
    std::string face = kit::faceName(weight);
    // An upright Regular has its own word, but its slanted face is plain "Italic", not
    // "RegularItalic".
    if (spec.italic)
        face = weight == kit::FontWeight::Regular ? "Italic" : face + "Italic";
    return kit::Font { spec.family, face, spec.size, weight };
}

} // namespace

std::optional<kit::Font> fontLibraryLookup(const std::string& name, double size)
{
    if (auto spec = kit::FontLibrary::named(name, size))
        return fontFor(*spec);
    return std::nullopt;
}

void setFontNameLookup(FontNameLookup lookup) { installedLookup() = std::move(lookup); }

kit::Font appFont(const std::string& suffix, double size)
{
    if (const auto& family = CMSConfig::settings().themeStyle.font) {
        // The suffix brings its own hyphen, so nothing is put between the two.
        if (auto font = lookUp(*family + suffix, size))
            return *font;
    }
    if (auto font = lookUp("OpenSans", size))
        return *font;
    // Uses the default size of kit::Font, not the requested one.
    return kit::Font::system(kit::Font {}.size);
}
