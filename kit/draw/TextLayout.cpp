#include "kit/draw/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kit {

namespace {

std::atomic<std::uint64_t> builtCount { 0 };

// A wrapped text longer than twice this is laid out in runs of paragraphs
// of at least this many bytes.
constexpr size_t paragraphRunBytes = 4096;

guint16 channel16(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

} // namespace

// A Pango layout for one width with its context, and where its lines lie.
// It is laid out for the context's fixed options and never updated from a
// Cairo context: metrics are unhinted, so the lines do not depend on the
// scale, and Cairo draws the glyphs at whatever scale it has.
struct TextLayout::Built {
    struct Line {
        PangoLayoutLine* line = nullptr;
        int top = 0, bottom = 0, baseline = 0, x = 0; // Pango units from the layout's origin
    };
    PangoContext* context = nullptr;
    // The text's runs of paragraphs, top to bottom (most texts: one).
    std::vector<PangoLayout*> runs;
    double width = 0;
    // Filled on first use: every line's extents from the top of the first
    // run, the height of the lines shown, and the widest run's width.
    std::vector<Line> lines;
    int shownHeight = 0;
    int logicalWidth = 0;
    bool measured = false;

    Built() = default;
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;
    ~Built()
    {
        for (PangoLayout* run : runs)
            g_object_unref(run);
        if (context)
            g_object_unref(context);
    }

    void measure(int shownLines)
    {
        if (measured)
            return;
        measured = true;
        int runTop = 0;
        for (PangoLayout* run : runs) {
            PangoLayoutIter* iter = pango_layout_get_iter(run);
            do {
                PangoRectangle logical {};
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                Line line;
                line.line = pango_layout_iter_get_line_readonly(iter);
                pango_layout_iter_get_line_yrange(iter, &line.top, &line.bottom);
                line.top += runTop;
                line.bottom += runTop;
                line.baseline = runTop + pango_layout_iter_get_baseline(iter);
                line.x = logical.x;
                lines.push_back(line);
            } while (pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
            PangoRectangle logical {};
            pango_layout_get_extents(run, nullptr, &logical);
            logicalWidth = std::max(logicalWidth, logical.width);
            runTop += logical.height;
        }
        shownHeight = runTop;
        if (shownLines > 0 && lines.size() > static_cast<size_t>(shownLines)) {
            lines.resize(static_cast<size_t>(shownLines));
            shownHeight = lines.back().bottom;
        }
    }
};

TextLayout::TextLayout(std::string text, TextStyle style, std::vector<TextAttributeRange> ranges)
    : m_text(std::move(text))
    , m_style(std::move(style))
    , m_ranges(std::move(ranges))
{
}

bool TextLayout::shows(const std::string& text, const TextStyle& style, const std::vector<TextAttributeRange>& ranges) const
{
    return m_style == style && m_ranges == ranges && m_text == text;
}

std::uint64_t TextLayout::layoutsBuilt() { return builtCount.load(); }

TextLayout::Built& TextLayout::built(double width, bool ownFontMap) const
{
    if (m_built && m_built->width == width)
        return *m_built;
    auto made = std::make_shared<Built>();
    made->context = FontLibrary::createContext();
    if (ownFontMap) {
        // The thread's font map may be in use elsewhere once this layout moves on.
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        pango_context_set_font_map(made->context, fontMap);
        g_object_unref(fontMap);
    }
    // Runs end at a line feed once they are long enough; the line feed (or
    // carriage return and line feed) itself only separates them.
    const bool inRuns = m_style.lines == 0 && width > 0 && m_text.size() > 2 * paragraphRunBytes;
    size_t begin = 0;
    while (true) {
        size_t end = m_text.size();
        if (inRuns) {
            end = m_text.find('\n', begin + paragraphRunBytes);
            if (end == std::string::npos)
                end = m_text.size();
        }
        const size_t runEnd = end < m_text.size() && m_text[end - 1] == '\r' ? end - 1 : end;
        made->runs.push_back(makeLayout(made->context, width, begin, runEnd));
        if (end >= m_text.size())
            break;
        begin = end + 1;
    }
    made->width = width;
    ++builtCount;
    m_built = std::move(made);
    return *m_built;
}

void TextLayout::prepare(double width) const
{
    if (m_text.empty())
        return;
    built(width, true).measure(m_style.lines);
}

PangoLayout* TextLayout::makeLayout(PangoContext* context, double width, size_t begin, size_t end) const
{
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, m_text.data() + begin, static_cast<int>(end - begin));
    PangoFontDescription* font = FontLibrary::description(m_style.font);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    switch (m_style.alignment) {
    case TextAlign::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlign::Right:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    case TextAlign::Justified:
        pango_layout_set_justify(layout, TRUE);
        [[fallthrough]];
    case TextAlign::Left:
    case TextAlign::Natural:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    }

    bool wraps = m_style.lines != 1 && width > 0;
    if (width > 0 && (wraps || m_style.lineBreak != TextLineBreak::Clip))
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, m_style.lineBreak == TextLineBreak::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    switch (m_style.lineBreak) {
    case TextLineBreak::TruncateHead:
        ellipsize = PANGO_ELLIPSIZE_START;
        break;
    case TextLineBreak::TruncateMiddle:
        ellipsize = PANGO_ELLIPSIZE_MIDDLE;
        break;
    case TextLineBreak::TruncateTail:
        ellipsize = PANGO_ELLIPSIZE_END;
        break;
    default:
        break;
    }
    if (width > 0 && m_style.lines > 0 && ellipsize != PANGO_ELLIPSIZE_NONE) {
        pango_layout_set_ellipsize(layout, ellipsize);
        pango_layout_set_height(layout, -m_style.lines);
    }
    // One line that does not truncate stays one line.
    if (m_style.lines == 1 && ellipsize == PANGO_ELLIPSIZE_NONE)
        pango_layout_set_width(layout, -1);

    {
        PangoAttrList* attributes = pango_attr_list_new();
        // Lines break between words; a word too long for a line breaks
        // between characters, with no hyphen added.
        pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
        for (auto& range : m_ranges) {
            if (range.start >= end || range.start + range.length <= begin)
                continue;
            guint start = static_cast<guint>(std::max(range.start, begin) - begin);
            guint stop = static_cast<guint>(std::min(end, range.start + range.length) - begin);
            auto add = [&](PangoAttribute* attribute) {
                attribute->start_index = start;
                attribute->end_index = stop;
                pango_attr_list_insert(attributes, attribute);
            };
            if (range.color) {
                add(pango_attr_foreground_new(channel16(range.color->red), channel16(range.color->green),
                    channel16(range.color->blue)));
                add(pango_attr_foreground_alpha_new(channel16(range.color->alpha)));
            }
            if (range.font) {
                PangoFontDescription* description = FontLibrary::description(*range.font);
                add(pango_attr_font_desc_new(description));
                pango_font_description_free(description);
            }
        }
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

Size TextLayout::measure(double maxWidth) const
{
    if (m_text.empty())
        return {};
    Built& layout = built(maxWidth);
    layout.measure(m_style.lines);
    double width = std::ceil(static_cast<double>(layout.logicalWidth) / PANGO_SCALE);
    if (maxWidth > 0)
        width = std::min(width, std::ceil(maxWidth));
    return { width, std::ceil(static_cast<double>(layout.shownHeight) / PANGO_SCALE) };
}

void TextLayout::draw(cairo_t* cr, const Rect& rect, bool centreVertically) const
{
    if (m_text.empty() || rect.isEmpty())
        return;
    Built& layout = built(rect.width());
    layout.measure(m_style.lines);
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    // Alignment needs a width even for a single clipped line.
    if (layout.runs.size() == 1 && pango_layout_get_width(layout.runs[0]) < 0 && m_style.alignment != TextAlign::Left
        && m_style.alignment != TextAlign::Natural) {
        double free = rect.width() - static_cast<double>(layout.logicalWidth) / PANGO_SCALE;
        double shift = m_style.alignment == TextAlign::Center ? free / 2 : (m_style.alignment == TextAlign::Right ? free : 0);
        cairo_translate(cr, shift, 0);
    }
    double textHeight = static_cast<double>(layout.shownHeight) / PANGO_SCALE;
    double y = centreVertically ? rect.y() + (rect.height() - textHeight) / 2 : rect.y();
    cairo_set_source_rgba(cr, m_style.color.red, m_style.color.green, m_style.color.blue, m_style.color.alpha);
    // Only the lines that meet the clip are drawn: the first whose bottom is
    // below the clip's top, up to the first whose top is below its bottom.
    double clipTop = 0, clipBottom = 0, x1 = 0, x2 = 0;
    cairo_clip_extents(cr, &x1, &clipTop, &x2, &clipBottom);
    int fromTop = static_cast<int>(std::floor((clipTop - y) * PANGO_SCALE));
    int toBottom = static_cast<int>(std::ceil((clipBottom - y) * PANGO_SCALE));
    auto first = std::partition_point(layout.lines.begin(), layout.lines.end(),
        [&](const Built::Line& line) { return line.bottom <= fromTop; });
    for (auto line = first; line != layout.lines.end() && line->top < toBottom; ++line) {
        cairo_move_to(cr, rect.x() + static_cast<double>(line->x) / PANGO_SCALE,
            y + static_cast<double>(line->baseline) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, line->line);
    }
    cairo_restore(cr);
}

} // namespace kit
