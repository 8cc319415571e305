// TextLayout: measuring and drawing text with Pango.
//
// A layout holds a text, its style (font, colour, alignment, line count and
// line breaking) and optional attribute ranges that give parts of the text
// their own colour or font. Ranges are in UTF-8 bytes of the text; ranges
// outside the text are clipped. A line count of 0 means as many lines as
// the text needs; a positive count wraps within the width and ends the last
// line with the break mode's truncation. Metrics are unhinted, so a text
// measures the same at every drawing scale. Sizes are in points.
//
// A layout keeps the Pango layout it built for the last width (copies share
// it), so measuring and drawing again at that width lay nothing out anew;
// drawing shows only the lines that meet the clip, so a long text costs per
// draw what is visible of it. prepare() lays the text out on any thread.
// A long wrapped text is laid out in runs of whole paragraphs, one Pango
// layout each, stacked: one layout of it all costs Pango time that grows
// with the square of the text.
#pragma once

#include "kit/draw/FontLibrary.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace kit {

enum class TextAlign { Left, Center, Right, Justified, Natural };
enum class TextLineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextAttributeRange {
    size_t start = 0;
    size_t length = 0;
    std::optional<Color> color;
    std::optional<FontSpec> font;
    bool operator==(const TextAttributeRange&) const = default;
};

struct TextStyle {
    FontSpec font = FontLibrary::systemFont(17);
    Color color = Color::black();
    TextAlign alignment = TextAlign::Natural;
    int lines = 1;
    TextLineBreak lineBreak = TextLineBreak::TruncateTail;
    bool operator==(const TextStyle&) const = default;
};

class TextLayout {
public:
    TextLayout(std::string text, TextStyle style, std::vector<TextAttributeRange> ranges = {});

    // The size the text needs when no wider than maxWidth (≤ 0: unbounded),
    // rounded up to whole points. An empty text measures zero.
    Size measure(double maxWidth = 0) const;
    // Draws the text into `rect` of the current user space: lines laid out
    // within its width, the block centred vertically (as labels do), or at
    // the top when `centreVertically` is false. Drawing is clipped to rect.
    void draw(cairo_t*, const Rect& rect, bool centreVertically = true) const;
    // Lays the text out for `width` ahead of drawing, on any thread: with a
    // font map of its own, so the layout can then move to the main thread.
    void prepare(double width) const;

    const std::string& text() const { return m_text; }
    const TextStyle& style() const { return m_style; }
    const std::vector<TextAttributeRange>& ranges() const { return m_ranges; }
    // Whether this layout shows exactly these (then its built layout serves).
    bool shows(const std::string& text, const TextStyle&, const std::vector<TextAttributeRange>&) const;

    // Pango layouts built so far by all layouts (an instrument for tests).
    static std::uint64_t layoutsBuilt();

private:
    struct Built;
    // A configured Pango layout of the text's bytes [begin, end) for a
    // context; caller unrefs it.
    PangoLayout* makeLayout(PangoContext*, double width, size_t begin, size_t end) const;
    // The built layout for `width`, built now if the last one had another width.
    Built& built(double width, bool ownFontMap = false) const;

    std::string m_text;
    TextStyle m_style;
    std::vector<TextAttributeRange> m_ranges;
    mutable std::shared_ptr<Built> m_built;
};

} // namespace kit
