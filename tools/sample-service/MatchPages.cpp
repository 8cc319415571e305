/*
 * Builds two self-contained HTML pages for a match, one with bars comparing the teams and one with
 * a list of players for each side. Both take the team names from the match, escape them, and draw
 * everything else from a generator seeded with the match id. There is no state between calls, so
 * the same id and names give the same page. The body is put together as a string and then wrapped
 * in a shared shell that holds the styles.
 */
#include "tools/sample-service/MatchPages.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Each character is looked at once, so the ampersands of the entities added here are not escaped
// again: "A & B" becomes "A &amp; B".
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The fallback stands in for a key that is absent, not a string or empty. The text comes back
// unescaped; callers escape it.
std::string field(const kit::Json& match, const char* key, const char* fallback)
{
    auto found = match.find(key);
    return found != match.end() && found->is_string() && !found->get<std::string>().empty() ? found->get<std::string>()
                                                                                            : fallback;
}

// A small stable generator seeded by the match id.
struct Figures {
    uint32_t state;
    explicit Figures(const std::string& id) : state(2166136261u)
    {
        for (unsigned char c : id)
            state = (state ^ c) * 16777619u;
    }
    // Both ends are included, and low must not exceed high. For next(38, 62) the span is 25, so
    // the remainder is 0 to 24 and the result 38 to 62. The lowest 8 bits are dropped because they
    // vary least in this kind of generator.
    int next(int low, int high)
    {
        state = state * 1664525u + 1013904223u;
        return low + int((state >> 8) % uint32_t(high - low + 1));
    }
};

// Title and body go in as they are, so any outside text must be escaped beforehand.
std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\"><title>" + title + "</title><style>"
           "body{margin:0;padding:12px 16px;background:#121212;color:#fff;font:15px 'Open Sans',sans-serif}"
           "h2{font-size:17px;margin:4px 0 12px}.teams{display:flex;justify-content:space-between;"
           "color:#9e9e9e;font-size:13px;margin-bottom:8px}.row{margin:10px 0}.label{text-align:center;"
           "font-size:13px;color:#9e9e9e}.bar{display:flex;height:6px;border-radius:3px;overflow:hidden;"
           "background:#2a2a2a;margin-top:4px}.a{background:#2ecc71}.b{background:#555}"
           ".nums{display:flex;justify-content:space-between}.cols{display:flex;gap:16px}"
           ".cols div{flex:1}ol{padding-left:22px;margin:0}li{padding:5px 0;border-bottom:1px solid #2a2a2a}"
           "</style></head><body>" + body + "</body></html>";
}

} // namespace

std::string matchStatsPage(const std::string& matchId, const kit::Json& match)
{
    std::string home = escaped(field(match, "team_A_name", "Home"));
    std::string away = escaped(field(match, "team_B_name", "Away"));
    Figures figures(matchId);
    int possession = figures.next(38, 62);
    struct Line {
        const char* label;
        int a, b;
    };
    // Braced initialisers run from left to right, so the draws have a fixed order. A new line in
    // the middle shifts the figures of all lines after it.
    const std::array<Line, 6> lines { {
        { "Possession %", possession, 100 - possession },
        { "Shots", figures.next(4, 20), figures.next(4, 20) },
        { "Shots on target", figures.next(1, 9), figures.next(1, 9) },
        { "Corners", figures.next(1, 11), figures.next(1, 11) },
        { "Fouls", figures.next(5, 16), figures.next(5, 16) },
        { "Yellow cards", figures.next(0, 4), figures.next(0, 4) },
    } };
    std::string body = "<h2>Stats</h2><div class=\"teams\"><span>" + home + "</span><span>" + away + "</span></div>";
    for (const auto& line : lines) {
        // Yellow cards can be 0 to 0; the minimum of 1 then avoids a division by zero and gives a
        // width of 0%.
        int total = std::max(1, line.a + line.b);
        // Only the home part has a computed width, and the other part fills what is left. With 7
        // against 5 it is 700 / 12, cut to 58%.
        body += "<div class=\"row\"><div class=\"nums\"><b>" + std::to_string(line.a) + "</b><span class=\"label\">"
            + line.label + "</span><b>" + std::to_string(line.b) + "</b></div><div class=\"bar\"><div class=\"a\" style=\"width:"
            + std::to_string(line.a * 100 / total) + "%\"></div><div class=\"b\" style=\"flex:1\"></div></div></div>";
    }
    return page("Stats", body);
}

std::string matchLineupsPage(const std::string& matchId, const kit::Json& match)
{
    static const std::array<const char*, 11> positions { "GK", "RB", "CB", "CB", "LB", "DM", "CM", "CM", "RW", "LW", "ST" };
    static const std::array<const char*, 12> names { "Hale", "Moreno", "Okafor", "Lindqvist", "Baptiste", "Kowal",
        "Reyes", "Aydin", "Castell", "Nkemelu", "Duarte", "Whitlock" };
    Figures figures(matchId);
    // Takes a name that is already escaped. Both teams draw from the one generator, so the second
    // list does not simply repeat the first.
    auto team = [&](const std::string& name) {
        std::string list = "<div><h2>" + name + "</h2><ol>";
        for (const char* position : positions)
            list += std::string("<li>") + names[size_t(figures.next(0, int(names.size()) - 1))] + " <small>" + position
                + "</small></li>";
        return list + "</ol></div>";
    };
    std::string body = "<div class=\"cols\">" + team(escaped(field(match, "team_A_name", "Home")))
        + team(escaped(field(match, "team_B_name", "Away"))) + "</div>";
    return page("Line-ups", body);
}
