// IconFont: the icon font (Font Awesome Free) in solid, regular and brands
// styles.
//
// The package is found through $KICKMORA_FONTAWESOME (its root folder) or,
// failing that, at .deps/fontawesome/node_modules/@fortawesome/fontawesome-free
// in a folder above the program or the working directory. Its TTF files are
// registered with fontconfig (FontLibrary::setUp), as a folder of links in
// the user's cache when one can be made, and its metadata gives
// each code name ("star", "play", "github", and older alias names) the
// styles it exists in. A lookup fails for an unknown name, for a style the
// icon does not have, and when the package is missing.
#pragma once

#include "kit/draw/FontLibrary.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class IconStyle { Solid, Regular, Brands };

class IconFont {
public:
    // The package root, when it can be found.
    static std::optional<std::filesystem::path> packageFolder();
    // The style TTFs present in the package (solid, regular, brands).
    static std::vector<std::filesystem::path> fontFiles();
    // A folder of links to exactly these files, under `under`, named for the
    // files as they are now (path, size, modification time) and made when
    // missing; none when it cannot be. Fontconfig keeps what it reads of a
    // folder in its cache, where reading the files themselves takes
    // milliseconds at every start; a changed file gets another folder, so a
    // stale reading is never used.
    static std::optional<std::filesystem::path> fontFolder(
        const std::vector<std::filesystem::path>& files, const std::filesystem::path& under);

    // The code point of an icon in a style.
    static std::optional<char32_t> codePoint(const std::string& codeName, IconStyle);
    // The same as UTF-8 text, ready for a label or button title.
    static std::optional<std::string> glyph(const std::string& codeName, IconStyle);
    // The font that draws a style at a size.
    static FontSpec font(IconStyle, double size);

    // The same font as a view's font value (family and face named so
    // FontLibrary::resolve finds the icon font again).
    static Font uiFont(IconStyle, double size);
    // The style a view's font names, when it is the icon font.
    static std::optional<IconStyle> styleOf(const Font&);

    static std::string utf8(char32_t);
};

} // namespace kit
