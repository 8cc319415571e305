/*
 * Keeps a label's plain and attributed text in step and measures it. Measuring uses the plain
 * string with the label's single font, so both setters must leave m_text current.
 */
#include "kit/ui/Label.h"

#include "kit/ui/TextMeasurer.h"

namespace kit {

Label::Label()
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

Label::Label(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    m_attributed.reset();
}

void Label::setAttributedText(std::optional<AttributedString> text)
{
    m_attributed = std::move(text);
    // Clearing the attributed text also empties the plain text; an earlier plain string does not
    // come back.
    m_text = m_attributed ? m_attributed->string() : std::string();
}

Size Label::sizeThatFits(Size size) const
{
    // A one-line label passes 0 instead of the offered width, so that width has no effect on its
    // size.
    double maxWidth = m_lines == 1 ? 0 : size.width;
    return measureText(m_text, m_font, maxWidth, m_lines);
}

} // namespace kit
