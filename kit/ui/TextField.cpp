/*
 * Edits one line of UTF-8 text held as bytes, with a caret and an anchor whose span is the
 * selection. Typing, backspace, cut and paste all reach replace(), which asks the delegate,
 * changes the text, collapses the selection and sends EditingChanged. Gaining and losing first
 * responder status marks the start and end of editing, with the delegate asked before and told
 * after. Layout places the side views and applies their view modes.
 */
#include "kit/ui/TextField.h"

#include "kit/ui/Application.h"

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
    // A second call while editing must not clear the text or repeat the begin events.
    if (isFirstResponder())
        return true;
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    // Comes after focus is gained, so a refusal leaves the text alone. This clearing bypasses
    // replace(), so it sends no EditingChanged.
    if (clearsOnBeginEditing)
        m_text.clear();
    m_caret = m_anchor = m_text.size();
    if (d)
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::canResignFirstResponder() const
{
    auto d = delegate();
    // The delegate takes a non-const field, hence the cast in this const query.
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
    // Start is clamped first, since the length limit depends on it: in 5 bytes of text, start 3
    // and length 9 become 3 and 2.
    start = std::min(start, m_text.size());
    length = std::min(length, m_text.size() - start);
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, start, length, replacement))
        return false;
    m_text.replace(start, length, replacement);
    m_caret = m_anchor = start + replacement.size();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::replaceSelection(const std::string& replacement)
{
    const size_t start = selectionStart();
    return replace(start, selectionEnd() - start, replacement);
}

namespace {

bool isContinuationByte(const std::string& text, size_t offset)
{
    // UTF-8 continuation bytes have the form 10xxxxxx. The end of the text is not one, which stops
    // nextCharacter there.
    return offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80;
}

// Steps back over continuation bytes to the lead byte. In "aé" (3 bytes), offset 3 passes 2 and
// stops at 1.
size_t previousCharacter(const std::string& text, size_t offset)
{
    if (offset == 0)
        return 0;
    --offset;
    while (offset > 0 && isContinuationByte(text, offset))
        --offset;
    return offset;
}

size_t nextCharacter(const std::string& text, size_t offset)
{
    if (offset >= text.size())
        return text.size();
    ++offset;
    while (isContinuationByte(text, offset))
        ++offset;
    return offset;
}

} // namespace

bool TextField::insertText(const std::string& text)
{
    // Only a lone line break is the return key. It reports false because no text was inserted,
    // whatever the delegate answers.
    if (text == "\n") {
        pressReturn();
        return false;
    }
    return replaceSelection(text);
}

bool TextField::deleteBackward()
{
    if (hasSelection())
        return replaceSelection("");
    const size_t end = caret();
    if (end == 0)
        return false;
    const size_t start = previousCharacter(m_text, end);
    return replace(start, end - start, "");
}

void TextField::moveCaret(size_t offset)
{
    // Moving the anchor along with the caret drops the selection.
    m_caret = m_anchor = std::min(offset, m_text.size());
    setNeedsDisplay();
}

bool TextField::perform(EditingCommand command)
{
    // Taken before the switch because the caret moves below overwrite both, and the final return
    // compares against them.
    const size_t was = caret();
    const bool selected = hasSelection();
    switch (command) {
    case EditingCommand::SelectAll:
        m_anchor = 0;
        m_caret = m_text.size();
        setNeedsDisplay();
        return !m_text.empty();
    case EditingCommand::Copy:
        // A secure field keeps its text to itself.
        return selected && !isSecureTextEntry
            && Application::shared().copyToClipboard(m_text.substr(selectionStart(), selectionEnd() - selectionStart()));
    case EditingCommand::Cut:
        if (!selected || isSecureTextEntry)
            return false;
        // Copied before the removal, which would leave nothing selected to copy.
        Application::shared().copyToClipboard(m_text.substr(selectionStart(), selectionEnd() - selectionStart()));
        return replaceSelection("");
    case EditingCommand::Paste: {
        std::string pasted = Application::shared().clipboardText();
        // One line: line breaks become spaces.
        std::replace(pasted.begin(), pasted.end(), '\n', ' ');
        // A "\r\n" pair becomes two spaces.
        std::replace(pasted.begin(), pasted.end(), '\r', ' ');
        return !pasted.empty() && replaceSelection(pasted);
    }
    case EditingCommand::Home:
        moveCaret(0);
        break;
    case EditingCommand::End:
        moveCaret(m_text.size());
        break;
    case EditingCommand::Left:
        // With a selection, Left and Right collapse it to that edge instead of stepping a
        // character.
        moveCaret(selected ? selectionStart() : previousCharacter(m_text, was));
        break;
    case EditingCommand::Right:
        moveCaret(selected ? selectionEnd() : nextCharacter(m_text, was));
        break;
    }
    // Dropping a selection counts as a change even if the caret stays put: with caret 2 and anchor
    // 5, Left leaves the caret at 2 and returns true.
    return selected || caret() != was;
}

bool TextField::pressReturn()
{
    auto d = delegate();
    bool answer = !d || d->textFieldShouldReturn(*this);
    // Sent even when the delegate answers false; the answer only goes back to the caller.
    sendActions(ControlEvent::EditingDidEndOnExit | ControlEvent::PrimaryActionTriggered);
    return answer;
}

bool TextField::pressClear()
{
    // Clearing asks textFieldShouldClear instead of textFieldShouldChangeCharacters, so it doesn't
    // go through replace().
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return false;
    m_text.clear();
    m_caret = m_anchor = 0;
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
        // Side views keep their own size and are only positioned, centred vertically at the edge.
        // Their visibility is worked out here, so a changed view mode takes effect at the next
        // layout.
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
