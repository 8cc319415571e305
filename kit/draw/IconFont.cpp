/*
 * Turns icon names into glyph text and icon styles into fonts, and finds the font files behind
 * them. The names are packed into a constant table at compile time, which codePoint searches by
 * halves and glyph encodes as UTF-8. packageFolder locates the package for both codePoint and
 * fontFiles; fontFolder gathers a list of files into one folder of links. font and uiFont go from
 * style to font, and styleOf goes back.
 */
#include "kit/draw/IconFont.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr const char* packagePath = ".deps/fontawesome/node_modules/@fortawesome/fontawesome-free";

unsigned styleBit(IconStyle style) { return 1u << static_cast<unsigned>(style); }

// These equal what styleBit returns at run time, so a table entry's mask can be tested against it
// directly.
constexpr unsigned solid = 1u << static_cast<unsigned>(IconStyle::Solid);
constexpr unsigned regular = 1u << static_cast<unsigned>(IconStyle::Regular);
constexpr unsigned brands = 1u << static_cast<unsigned>(IconStyle::Brands);

struct IconName {
    std::string_view name;
    char32_t codePoint;
    // Bit per IconStyle.
    unsigned styles;
};

// name → code point and styles for every free icon, aliases included,
// sorted by name; written at build time from the package's metadata. Read
// only while compiling: the program keeps the packed table below.
constexpr IconName writtenNames[] = {
#include "IconNames.inc"
};

// The same table with every name in one block of characters, each entry
// holding where its name lies rather than a pointer to it: a table of
// pointers is one the loader must patch in every process at start (one
// relocation an entry, on some fifteen pages copied for it), this one is
// read straight from the file.
struct PackedIcon {
    std::uint32_t offset;
    std::uint16_t length;
    // Narrowed from unsigned, so IconStyle values must stay below 8 for their bits to fit.
    std::uint8_t styles;
    char32_t codePoint;
};

// Counted in a pass of its own because the character array below needs its size as a constant.
constexpr std::size_t iconNameBytes = [] {
    std::size_t bytes = 0;
    for (const auto& icon : writtenNames)
        bytes += icon.name.size();
    return bytes;
}();

struct PackedIcons {
    std::array<char, iconNameBytes> names {};
    std::array<PackedIcon, std::size(writtenNames)> icons {};

    // The view points into names and has no terminator, so use its length and not its data as a C
    // string.
    std::string_view nameOf(const PackedIcon& icon) const { return { names.data() + icon.offset, icon.length }; }
};

// Lays names end to end with no separator: "ab" then "cde" get offsets 0 and 2, and the next
// starts at 5. Entries keep the written order, which the binary search in codePoint relies on.
constexpr PackedIcons iconNames = [] {
    PackedIcons packed;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < std::size(writtenNames); ++i) {
        const auto& icon = writtenNames[i];
        for (std::size_t c = 0; c < icon.name.size(); ++c)
            packed.names[offset + c] = icon.name[c];
        packed.icons[i] = { static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(icon.name.size()),
            static_cast<std::uint8_t>(icon.styles), icon.codePoint };
        offset += icon.name.size();
    }
    return packed;
}();

// Tries start and then each parent, and the nearest match wins. The result is the package folder,
// not its webfonts. An empty start finds nothing.
std::optional<fs::path> searchUpwards(fs::path start)
{
    std::error_code ec;
    for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / packagePath / "webfonts", ec))
            return dir / packagePath;
        // The root is its own parent, so without this the loop would never end.
        if (dir == dir.parent_path())
            break;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> IconFont::packageFolder()
{
    // A non-empty variable decides alone: if its folder has no webfonts the answer is nullopt,
    // with no search. An empty value counts as unset.
    if (const char* env = std::getenv("KICKMORA_FONTAWESOME"); env && *env) {
        std::error_code ec;
        if (fs::is_directory(fs::path(env) / "webfonts", ec))
            return fs::path(env);
        return std::nullopt;
    }
    std::error_code ec;
    // The executable's own folder is searched before the working directory, so the result does not
    // depend on where the program is started if the package lies above it.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto found = searchUpwards(exe.parent_path()))
            return found;
    return searchUpwards(fs::current_path(ec));
}

// Missing files are skipped, so the list may be shorter than three or empty.
std::vector<fs::path> IconFont::fontFiles()
{
    std::vector<fs::path> files;
    auto folder = packageFolder();
    if (!folder)
        return files;
    std::error_code ec;
    for (const char* name : { "fa-solid-900.ttf", "fa-regular-400.ttf", "fa-brands-400.ttf" })
        if (fs::is_regular_file(*folder / "webfonts" / name, ec))
            files.push_back(*folder / "webfonts" / name);
    return files;
}

// Returns a folder under `under` that holds links to the files, named by a hash of their state.
// Unchanged files lead to the same folder again; a new size or time leads to a new one. Any file
// that cannot be examined gives nullopt.
std::optional<fs::path> IconFont::fontFolder(const std::vector<fs::path>& files, const fs::path& under)
{
    if (files.empty())
        return std::nullopt;
    std::error_code ec;
    std::vector<fs::path> targets;
    std::uint64_t key = 14695981039346656037ull; // FNV-1a over each file's path, size and time
    auto mix = [&key](const std::string& bytes) {
        for (unsigned char c : bytes) {
            key ^= c;
            key *= 1099511628211ull;
        }
        // Without an end mark, the parts "12" and "3" would hash the same as "1" and "23".
        key ^= 0xff; // ends each part
        key *= 1099511628211ull;
    };
    for (const auto& file : files) {
        // Made absolute because a relative link target would be resolved from the link's folder.
        // Once one step sets ec the later ones are skipped, so the single check below covers all
        // three.
        const fs::path target = fs::absolute(file, ec);
        const auto size = ec ? 0 : fs::file_size(target, ec);
        const auto written = ec ? fs::file_time_type {} : fs::last_write_time(target, ec);
        if (ec)
            return std::nullopt;
        mix(target.string());
        mix(std::to_string(size));
        mix(std::to_string(written.time_since_epoch().count()));
        targets.push_back(target);
    }
    // Sixteen hex digits and the terminator.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    const fs::path folder = under / name;
    // An existing folder is taken as complete, since the rename below puts it there only after its
    // links are made.
    if (fs::is_directory(folder, ec))
        return folder;
    // Made beside it and renamed into place: a program starting meanwhile
    // never reads it half made.
    fs::create_directories(under, ec);
    // The process id keeps two programs from building in the same place; the removal clears what
    // an earlier process with that id may have left.
    const fs::path making = under / (std::string(name) + ".making-" + std::to_string(::getpid()));
    fs::remove_all(making, ec);
    if (!fs::create_directory(making, ec) || ec)
        return std::nullopt;
    for (const auto& target : targets) {
        fs::create_symlink(target, making / target.filename(), ec);
        if (ec) {
            fs::remove_all(making, ec);
            return std::nullopt;
        }
    }
    // A rename onto a folder with entries fails, so the slower of two programs drops its copy and
    // uses the other's.
    fs::rename(making, folder, ec);
    if (ec) {
        // Another program made it first.
        fs::remove_all(making, ec);
        if (!fs::is_directory(folder, ec))
            return std::nullopt;
    }
    return folder;
}

std::optional<char32_t> IconFont::codePoint(const std::string& codeName, IconStyle style)
{
    // Without the package no icon font is registered to draw the glyph.
    static const bool packagePresent = packageFolder().has_value();
    // The package is looked for once per process, so one that appears later goes unnoticed.
    if (!packagePresent)
        return std::nullopt;
    const auto& icons = iconNames.icons;
    // lower_bound gives the first name not less than codeName, which may be the end or another
    // name, hence the checks after it. The match is exact, case included, and the icon must have
    // the asked style.
    auto it = std::lower_bound(icons.begin(), icons.end(), codeName,
        [](const PackedIcon& icon, const std::string& name) { return iconNames.nameOf(icon) < name; });
    if (it == icons.end() || iconNames.nameOf(*it) != codeName || !(it->styles & styleBit(style)))
        return std::nullopt;
    return it->codePoint;
}

std::optional<std::string> IconFont::glyph(const std::string& codeName, IconStyle style)
{
    auto point = codePoint(codeName, style);
    if (!point)
        return std::nullopt;
    return utf8(*point);
}

FontSpec IconFont::font(IconStyle style, double size)
{
    // Solid and Regular share a family and differ only by weight, 900 against 400.
    switch (style) {
    case IconStyle::Solid:
        return FontSpec { "Font Awesome 6 Free", 900, false, size };
    case IconStyle::Regular:
        return FontSpec { "Font Awesome 6 Free", 400, false, size };
    case IconStyle::Brands:
        break;
    }
    return FontSpec { "Font Awesome 6 Brands", 400, false, size };
}

Font IconFont::uiFont(IconStyle style, double size)
{
    Font font;
    font.family = style == IconStyle::Brands ? "Font Awesome 6 Brands" : "Font Awesome 6 Free";
    // These face words are ones styleOf recognises, so a font made here maps back to its style.
    font.face = style == IconStyle::Solid ? "Solid" : style == IconStyle::Regular ? "Regular" : "Brands";
    font.weight = style == IconStyle::Solid ? FontWeight::Heavy : FontWeight::Regular;
    font.size = size;
    return font;
}

// "Font Awesome 6 Free" becomes "fontawesome6free" before the prefix test. Brands is tested first,
// so a brands family with face "Regular" is still Brands. An empty or unknown face counts as
// Solid.
std::optional<IconStyle> IconFont::styleOf(const Font& font)
{
    std::string family;
    for (char c : font.family)
        if (c != ' ')
            family += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!family.starts_with("fontawesome"))
        return std::nullopt;
    std::string face;
    for (char c : font.face)
        face += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (family.find("brands") != std::string::npos || face == "brands")
        return IconStyle::Brands;
    if (face == "regular" || face == "normal")
        return IconStyle::Regular;
    return IconStyle::Solid;
}

std::string IconFont::utf8(char32_t point)
{
    char buffer[8] = {};
    // GLib writes no terminator, so the returned length sets the string's size: U+F015 gives the
    // three bytes EF 80 95.
    int length = g_unichar_to_utf8(static_cast<gunichar>(point), buffer);
    return std::string(buffer, static_cast<size_t>(length));
}

} // namespace kit
