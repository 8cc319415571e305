/*
 * Handles the editing side of a text view: gaining and losing focus, changing the text and working
 * out the size it needs. insertText and deleteBackward both go through replace, which checks
 * isEditable, asks the delegate, changes the text and then reports the change.
 */
#include "kit/ui/TextView.h"

#include "kit/ui/TextMeasurer.h"

namespace kit {

bool TextView::becomeFirstResponder()
{
    // A view that already has focus returns early, so the delegate doesn't hear a second begin.
    if (isFirstResponder())
        return true;
    auto d = m_textDelegate.lock();
    if (d && !d->textViewShouldBeginEditing(*this))
        return false;
    if (!ScrollView::becomeFirstResponder())
        return false;
    if (d)
        d->textViewDidBeginEditing(*this);
    return true;
}

void TextView::didResignFirstResponder()
{
    if (auto d = m_textDelegate.lock())
        d->textViewDidEndEditing(*this);
}

bool TextView::replace(size_t start, size_t length, const std::string& replacement)
{
    if (!isEditable)
        return false;
    // Start is clamped first because the limit for length depends on it; the delegate then sees
    // the range that will really be replaced.
    start = std::min(start, m_text.size());
    length = std::min(length, m_text.size() - start);
    auto d = m_textDelegate.lock();
    if (d && !d->textViewShouldChangeText(*this, start, length, replacement))
        return false;
    m_text.replace(start, length, replacement);
    // The attributed version no longer matches the edited text, so it is dropped before the
    // delegate hears of the change.
    m_attributed.reset();
    if (d)
        d->textViewDidChange(*this);
    return true;
}

bool TextView::insertText(const std::string& text) { return replace(m_text.size(), 0, text); }

bool TextView::deleteBackward()
{
    if (m_text.empty())
        return false;
    size_t start = m_text.size() - 1;
    // Steps back over UTF-8 continuation bytes so a whole character goes: in "aé", three bytes,
    // start moves from 2 to 1 and two bytes are removed.
    while (start > 0 && (static_cast<unsigned char>(m_text[start]) & 0xC0) == 0x80)
        --start;
    return replace(start, m_text.size() - start, "");
}

Size TextView::sizeThatFits(Size size) const
{
    // A width of 0 or less means no limit, and passing 0 on tells measureText not to wrap.
    double inner = size.width > 0 ? size.width - textContainerInset.left - textContainerInset.right : 0;
    Size text = measureText(m_text, font, inner, 0);
    return { size.width > 0 ? size.width : text.width + textContainerInset.left + textContainerInset.right,
        text.height + textContainerInset.top + textContainerInset.bottom };
}

} // namespace kit
