/*
 * Answers how large a text is when drawn. Calls go to one process-wide measurer if one has been
 * installed, and otherwise to a built-in estimate with the same signature. The estimate splits the
 * text at newlines, gives every character the same width and turns overlong lines into extra
 * wrapped ones. Nothing locks the installed measurer, so it has to be set before other threads
 * start measuring.
 */
#include "kit/ui/TextMeasurer.h"

#include <cmath>
#include <vector>

namespace kit {

namespace {
TextMeasurer& installed()
{
    // Never destroyed: a worker may still measure text while the process exits.
    static auto* measurer = new TextMeasurer;
    return *measurer;
}

size_t codePoints(const std::string& text, size_t from, size_t to)
{
    // UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters:
    // "é" is two bytes but adds one.
    size_t count = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}
}

void setTextMeasurer(TextMeasurer measurer) { installed() = std::move(measurer); }

Size measureText(const std::string& text, const Font& font, double maxWidth, int maxLines)
{
    if (installed())
        return installed()(text, font, maxWidth, maxLines);
    return estimateTextSize(text, font, maxWidth, maxLines);
}

Size estimateTextSize(const std::string& text, const Font& font, double maxWidth, int maxLines)
{
    if (text.empty())
        return {};
    double charWidth = 0.55 * font.size;
    double widest = 0;
    int lines = 0;
    size_t start = 0;
    // The <= gives the empty line after a final newline its own pass: "a\n" counts as two lines.
    // The last pass sets start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        double width = codePoints(text, start, end) * charWidth;
        int wrapped = 1;
        if (maxWidth > 0 && width > maxWidth) {
            // 20 characters at size 10 are 20 × 5.5 = 110 wide; with maxWidth 50 that is ceil(2.2)
            // = 3 lines, each taken as 50 wide.
            wrapped = static_cast<int>(std::ceil(width / maxWidth));
            width = maxWidth;
        }
        widest = std::max(widest, width);
        lines += wrapped;
        start = end + 1;
    }
    if (maxLines > 0)
        lines = std::min(lines, maxLines);
    return { std::ceil(widest), std::ceil(lines * font.lineHeight()) };
}

} // namespace kit
