// AttributedString: text with runs of colour, font, underline and link, for
// labels and text views. Ranges are in bytes of the UTF-8 text.
#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

struct TextAttributes {
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<Font> font;
    bool underline = false;
    bool strikethrough = false;
    std::string link;
    double kern = 0;
    double lineSpacing = 0;
};

class AttributedString {
public:
    struct Run {
        size_t start = 0;
        size_t length = 0;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes whole = {});

    const std::string& string() const { return m_text; }
    size_t length() const { return m_text.size(); }
    // Later runs win where they overlap earlier ones.
    void addAttributes(size_t start, size_t length, const TextAttributes&);
    void setColor(size_t start, size_t length, Color);
    void append(const AttributedString&);
    const std::vector<Run>& runs() const { return m_runs; }
    // The attributes in force at a byte offset (runs merged in order).
    TextAttributes attributesAt(size_t offset) const;

private:
    std::string m_text;
    std::vector<Run> m_runs;
};

} // namespace kit
