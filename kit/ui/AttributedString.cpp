/*
 * Stores formatting as a list of runs beside the text and resolves overlaps only when
 * attributesAt() is asked, by merging the covering runs in the order they were added.
 */
#include "kit/ui/AttributedString.h"

namespace kit {

AttributedString::AttributedString(std::string text, TextAttributes whole)
    : m_text(std::move(text))
{
    if (!m_text.empty())
        m_runs.push_back({ 0, m_text.size(), std::move(whole) });
}

void AttributedString::addAttributes(size_t start, size_t length, const TextAttributes& attributes)
{
    if (start >= m_text.size())
        return;
    // Cannot underflow, since start is below the size here. On "hello", start 3 and length 10
    // become length 2.
    length = std::min(length, m_text.size() - start);
    m_runs.push_back({ start, length, attributes });
}

void AttributedString::setColor(size_t start, size_t length, Color color)
{
    TextAttributes a;
    a.foregroundColor = color;
    addAttributes(start, length, a);
}

void AttributedString::append(const AttributedString& other)
{
    size_t offset = m_text.size();
    m_text += other.m_text;
    // Each run is copied, then moved past the old text: after 5 bytes, a run at 0 starts at 5.
    for (auto run : other.m_runs) {
        run.start += offset;
        m_runs.push_back(run);
    }
}

TextAttributes AttributedString::attributesAt(size_t offset) const
{
    TextAttributes merged;
    for (auto& run : m_runs) {
        if (offset < run.start || offset >= run.start + run.length)
            continue;
        auto& a = run.attributes;
        if (a.foregroundColor)
            merged.foregroundColor = a.foregroundColor;
        if (a.backgroundColor)
            merged.backgroundColor = a.backgroundColor;
        if (a.font)
            merged.font = a.font;
        // Flags only accumulate, and an empty link or a zero kern or spacing counts as unset, so a
        // later run cannot switch these off.
        merged.underline = merged.underline || a.underline;
        merged.strikethrough = merged.strikethrough || a.strikethrough;
        if (!a.link.empty())
            merged.link = a.link;
        if (a.kern != 0)
            merged.kern = a.kern;
        if (a.lineSpacing != 0)
            merged.lineSpacing = a.lineSpacing;
    }
    return merged;
}

} // namespace kit
