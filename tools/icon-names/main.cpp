// icon-names: the icon font's name table as C++ initialisers.
//
// Usage: icon-names ICON_FAMILIES_JSON OUTPUT
// Every free icon of the classic family gets a line
//   { "name", 0xf005, solid | regular },
// its alias names too, sorted by name so the table can be searched. A name
// two icons claim goes to the later icon; an alias never replaces a name.
// The output is written only when it changes, so builds stay incremental.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Entry {
    unsigned long codePoint = 0;
    std::string styles;
};

std::string readAll(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-names ICON_FAMILIES_JSON OUTPUT\n");
        return 2;
    }
    // The SVG outlines make up most of the file; skip them while parsing.
    auto root = nlohmann::json::parse(readAll(argv[1]), [](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        return !(depth == 2 && event == nlohmann::json::parse_event_t::key && parsed == "svgs");
    }, false);
    if (!root.is_object()) {
        std::fprintf(stderr, "icon-names: %s is not the icon metadata\n", argv[1]);
        return 1;
    }
    std::map<std::string, Entry> table;
    for (auto& [name, icon] : root.items()) {
        if (!icon.is_object() || !icon.contains("unicode") || !icon["unicode"].is_string())
            continue;
        Entry entry;
        try {
            entry.codePoint = std::stoul(icon["unicode"].get<std::string>(), nullptr, 16);
        } catch (...) {
            continue;
        }
        bool solid = false, regular = false, brands = false;
        for (auto& style : icon.value("/familyStylesByLicense/free"_json_pointer, nlohmann::json::array())) {
            if (!style.is_object() || style.value("family", "") != "classic")
                continue;
            std::string styleName = style.value("style", "");
            solid = solid || styleName == "solid";
            regular = regular || styleName == "regular";
            brands = brands || styleName == "brands";
        }
        for (auto [present, word] : { std::pair { solid, "solid" }, { regular, "regular" }, { brands, "brands" } })
            if (present)
                entry.styles += (entry.styles.empty() ? "" : " | ") + std::string(word);
        if (entry.styles.empty())
            continue;
        table[name] = entry;
        for (auto& alias : icon.value("/aliases/names"_json_pointer, nlohmann::json::array()))
            if (alias.is_string())
                table.emplace(alias.get<std::string>(), entry);
    }

    std::ostringstream out;
    out << "// Written by tools/icon-names from the icon font's metadata; do not edit.\n";
    for (auto& [name, entry] : table) {
        char point[16];
        std::snprintf(point, sizeof point, "0x%lx", entry.codePoint);
        out << "{ " << nlohmann::json(name).dump() << ", " << point << ", " << entry.styles << " },\n";
    }
    if (readAll(argv[2]) == out.str())
        return 0;
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::fprintf(stderr, "icon-names: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
