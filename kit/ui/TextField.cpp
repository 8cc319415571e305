#include "kit/ui/TextField.h"

namespace kit {

void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = std::move(view);
    if (m_rightView)
        addSubview(m_rightView);
    setNeedsLayout();
}

bool TextField::isClearButtonShown() const
{
    if (m_text.empty())
        return false;
    switch (clearButtonMode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return isEditing();
    case TextFieldViewMode::UnlessEditing: return !isEditing();
    }
    return false;
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    if (clearsOnBeginEditing)
        m_text.clear();
    if (d)
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::canResignFirstResponder() const
{
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didResignFirstResponder()
{
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
}

bool TextField::replace(size_t start, size_t length, const std::string& replacement)
{
    start = std::min(start, m_text.size());
    length = std::min(length, m_text.size() - start);
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, start, length, replacement))
        return false;
    m_text.replace(start, length, replacement);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text)
{
    if (text == "\n") {
        pressReturn();
        return false;
    }
    return replace(m_text.size(), 0, text);
}

bool TextField::deleteBackward()
{
    if (m_text.empty())
        return false;
    // Back over one UTF-8 code point.
    size_t start = m_text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(m_text[start]) & 0xC0) == 0x80)
        --start;
    return replace(start, m_text.size() - start, "");
}

bool TextField::pressReturn()
{
    auto d = delegate();
    bool answer = !d || d->textFieldShouldReturn(*this);
    sendActions(ControlEvent::EditingDidEndOnExit | ControlEvent::PrimaryActionTriggered);
    return answer;
}

bool TextField::pressClear()
{
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return false;
    m_text.clear();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::touchesEnded(const std::vector<Touch*>& touches)
{
    Control::touchesEnded(touches);
    if (isTouchInside())
        becomeFirstResponder();
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    if (m_leftView) {
        Size s = m_leftView->frame().size;
        m_leftView->setFrame({ b.minX(), b.midY() - s.height / 2, s.width, s.height });
        bool editing = isEditing();
        bool shown = leftViewMode == TextFieldViewMode::Always || (leftViewMode == TextFieldViewMode::WhileEditing && editing)
            || (leftViewMode == TextFieldViewMode::UnlessEditing && !editing);
        m_leftView->setHidden(!shown);
    }
    if (m_rightView) {
        Size s = m_rightView->frame().size;
        m_rightView->setFrame({ b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height });
        bool editing = isEditing();
        bool shown = rightViewMode == TextFieldViewMode::Always || (rightViewMode == TextFieldViewMode::WhileEditing && editing)
            || (rightViewMode == TextFieldViewMode::UnlessEditing && !editing);
        m_rightView->setHidden(!shown);
    }
}

} // namespace kit
