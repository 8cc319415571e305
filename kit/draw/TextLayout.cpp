#include "kit/draw/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

guint16 channel16(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

// Height of the first `lines` lines of a layout, in Pango units.
int heightOfLines(PangoLayout* layout, int lines)
{
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int bottom = 0;
    int index = 0;
    do {
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        bottom = y1;
    } while (++index < lines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return bottom;
}

} // namespace

TextLayout::TextLayout(std::string text, TextStyle style, std::vector<TextAttributeRange> ranges)
    : m_text(std::move(text))
    , m_style(std::move(style))
    , m_ranges(std::move(ranges))
{
}

PangoLayout* TextLayout::makeLayout(PangoContext* context, double width) const
{
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, m_text.data(), static_cast<int>(m_text.size()));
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
            if (range.start >= m_text.size())
                continue;
            guint start = static_cast<guint>(range.start);
            guint end = static_cast<guint>(std::min(m_text.size(), range.start + range.length));
            auto add = [&](PangoAttribute* attribute) {
                attribute->start_index = start;
                attribute->end_index = end;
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
    PangoContext* context = FontLibrary::createContext();
    PangoLayout* layout = makeLayout(context, maxWidth);
    PangoRectangle logical {};
    pango_layout_get_extents(layout, nullptr, &logical);
    int height = logical.height;
    if (m_style.lines > 0 && pango_layout_get_line_count(layout) > m_style.lines)
        height = heightOfLines(layout, m_style.lines);
    double width = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
    if (maxWidth > 0)
        width = std::min(width, std::ceil(maxWidth));
    Size size { width, std::ceil(static_cast<double>(height) / PANGO_SCALE) };
    g_object_unref(layout);
    g_object_unref(context);
    return size;
}

void TextLayout::draw(cairo_t* cr, const Rect& rect, bool centreVertically) const
{
    if (m_text.empty() || rect.isEmpty())
        return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    PangoContext* context = FontLibrary::createContext();
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = makeLayout(context, rect.width());
    // Alignment needs a width even for a single clipped line.
    if (pango_layout_get_width(layout) < 0 && m_style.alignment != TextAlign::Left
        && m_style.alignment != TextAlign::Natural) {
        PangoRectangle logical {};
        pango_layout_get_extents(layout, nullptr, &logical);
        double free = rect.width() - static_cast<double>(logical.width) / PANGO_SCALE;
        double shift = m_style.alignment == TextAlign::Center ? free / 2 : (m_style.alignment == TextAlign::Right ? free : 0);
        cairo_translate(cr, shift, 0);
    }
    PangoRectangle logical {};
    pango_layout_get_extents(layout, nullptr, &logical);
    int height = logical.height;
    if (m_style.lines > 0 && pango_layout_get_line_count(layout) > m_style.lines)
        height = heightOfLines(layout, m_style.lines);
    double textHeight = static_cast<double>(height) / PANGO_SCALE;
    double y = centreVertically ? rect.y() + (rect.height() - textHeight) / 2 : rect.y();
    cairo_set_source_rgba(cr, m_style.color.red, m_style.color.green, m_style.color.blue, m_style.color.alpha);
    if (m_style.lines > 0 && pango_layout_get_line_count(layout) > m_style.lines) {
        // Lines past the count are not shown.
        cairo_rectangle(cr, rect.x(), y, rect.width(), textHeight);
        cairo_clip(cr);
    }
    cairo_move_to(cr, rect.x(), y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_restore(cr);
}

} // namespace kit
