#include "kit/draw/IconFont.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Json.h"

#include <glib.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr const char* packagePath = ".deps/fontawesome/node_modules/@fortawesome/fontawesome-free";

struct IconEntry {
    char32_t codePoint = 0;
    // Bit per IconStyle.
    unsigned styles = 0;
};

unsigned styleBit(IconStyle style) { return 1u << static_cast<unsigned>(style); }

std::optional<fs::path> searchUpwards(fs::path start)
{
    std::error_code ec;
    for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / packagePath / "webfonts", ec))
            return dir / packagePath;
        if (dir == dir.parent_path())
            break;
    }
    return std::nullopt;
}

// name → entry for every free icon, aliases included. Read once; the
// metadata file is large, so only when the first glyph is asked for.
const std::unordered_map<std::string, IconEntry>& iconTable()
{
    static std::unordered_map<std::string, IconEntry> table;
    static std::once_flag once;
    std::call_once(once, [] {
        auto folder = IconFont::packageFolder();
        if (!folder)
            return;
        auto bytes = readFile(*folder / "metadata" / "icon-families.json");
        if (!bytes)
            return;
        // The SVG outlines make up most of the file; skip them while parsing.
        Json root = Json::parse(*bytes, [](int depth, Json::parse_event_t event, Json& parsed) {
            return !(depth == 2 && event == Json::parse_event_t::key && parsed == "svgs");
        }, false);
        if (!root.is_object())
            return;
        for (auto& [name, icon] : root.items()) {
            if (!icon.is_object() || !icon.contains("unicode") || !icon["unicode"].is_string())
                continue;
            IconEntry entry;
            try {
                entry.codePoint = static_cast<char32_t>(std::stoul(icon["unicode"].get<std::string>(), nullptr, 16));
            } catch (...) {
                continue;
            }
            auto free = icon.value("/familyStylesByLicense/free"_json_pointer, Json::array());
            for (auto& style : free) {
                if (!style.is_object() || style.value("family", "") != "classic")
                    continue;
                std::string styleName = style.value("style", "");
                if (styleName == "solid")
                    entry.styles |= styleBit(IconStyle::Solid);
                else if (styleName == "regular")
                    entry.styles |= styleBit(IconStyle::Regular);
                else if (styleName == "brands")
                    entry.styles |= styleBit(IconStyle::Brands);
            }
            if (entry.styles == 0)
                continue;
            table[name] = entry;
            auto aliases = icon.value("/aliases/names"_json_pointer, Json::array());
            for (auto& alias : aliases)
                if (alias.is_string())
                    table.emplace(alias.get<std::string>(), entry);
        }
    });
    return table;
}

} // namespace

std::optional<fs::path> IconFont::packageFolder()
{
    if (const char* env = std::getenv("KICKMORA_FONTAWESOME"); env && *env) {
        std::error_code ec;
        if (fs::is_directory(fs::path(env) / "webfonts", ec))
            return fs::path(env);
        return std::nullopt;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto found = searchUpwards(exe.parent_path()))
            return found;
    return searchUpwards(fs::current_path(ec));
}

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

std::optional<char32_t> IconFont::codePoint(const std::string& codeName, IconStyle style)
{
    auto& table = iconTable();
    auto it = table.find(codeName);
    if (it == table.end() || !(it->second.styles & styleBit(style)))
        return std::nullopt;
    return it->second.codePoint;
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
    font.face = style == IconStyle::Solid ? "Solid" : style == IconStyle::Regular ? "Regular" : "Brands";
    font.weight = style == IconStyle::Solid ? FontWeight::Heavy : FontWeight::Regular;
    font.size = size;
    return font;
}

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
    int length = g_unichar_to_utf8(static_cast<gunichar>(point), buffer);
    return std::string(buffer, static_cast<size_t>(length));
}

} // namespace kit
