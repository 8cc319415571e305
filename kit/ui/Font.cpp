/*
 * Builds Font values from a weight or from a dashed name. The system family is one shared string
 * read when a font is made, so fonts made before setSystemFamily() keep the old family.
 */
#include "kit/ui/Font.h"

namespace kit {

namespace {
std::string& systemFamilyStorage()
{
    static std::string family = "Open Sans";
    return family;
}
}

const char* faceName(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Light: return "Light";
    case FontWeight::Regular: return "Regular";
    case FontWeight::Medium: return "Medium";
    case FontWeight::Semibold: return "Semibold";
    case FontWeight::Bold: return "Bold";
    // named() maps this face name back to Heavy, so the two tables must agree.
    case FontWeight::Heavy: return "ExtraBold";
    }
    return "Regular";
}

Font Font::system(double size, FontWeight weight)
{
    return Font { systemFamilyStorage(), faceName(weight), size, weight };
}

Font Font::named(const std::string& name, double size)
{
    Font font;
    font.size = size;
    // Splits at the last dash: "My-Font-Bold" gives family "My-Font" and face "Bold".
    auto dash = name.rfind('-');
    if (dash == std::string::npos) {
        font.family = name;
        return font;
    }
    font.family = name.substr(0, dash);
    font.face = name.substr(dash + 1);
    static const std::pair<const char*, FontWeight> weights[] = { { "Light", FontWeight::Light },
        { "Medium", FontWeight::Medium }, { "Semibold", FontWeight::Semibold }, { "SemiBold", FontWeight::Semibold },
        { "Bold", FontWeight::Bold }, { "ExtraBold", FontWeight::Heavy } };
    // Matching the start lets "BoldItalic" count as Bold; an unmatched face stays Regular in
    // weight. No entry begins another, so their order is free.
    for (auto& [faceText, weight] : weights)
        if (font.face.rfind(faceText, 0) == 0)
            font.weight = weight;
    return font;
}

void Font::setSystemFamily(std::string family) { systemFamilyStorage() = std::move(family); }
const std::string& Font::systemFamily() { return systemFamilyStorage(); }

} // namespace kit
