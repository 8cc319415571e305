// Font: a font as a value (family, face and size), carried by labels,
// buttons and text fields.
//
// kit/ui only names fonts; kit/draw resolves them to real faces (Open Sans
// and the icon font through fontconfig and Pango) and measures text through
// the TextMeasurer hook. A family that does not exist falls back to the
// system family when drawn.
#pragma once

#include <string>

namespace kit {

enum class FontWeight { Light, Regular, Medium, Semibold, Bold, Heavy };

struct Font {
    std::string family = "Open Sans";
    // Face name within the family ("Regular", "Semibold", "Bold Italic", or
    // an icon-font style "Solid", "Regular", "Brands").
    std::string face = "Regular";
    double size = 17;
    FontWeight weight = FontWeight::Regular;

    // The system font; its family is replaceable so the app font can become the default.
    static Font system(double size, FontWeight weight = FontWeight::Regular);
    static Font bold(double size) { return system(size, FontWeight::Bold); }
    // A font by family and face, as named by the app ("OpenSans-Semibold" style
    // names are split at the dash).
    static Font named(const std::string& name, double size);
    static void setSystemFamily(std::string family);
    static const std::string& systemFamily();

    Font withSize(double newSize) const
    {
        Font f = *this;
        f.size = newSize;
        return f;
    }
    double lineHeight() const { return size * 1.2; }
    bool operator==(const Font&) const = default;
};

const char* faceName(FontWeight);

} // namespace kit
