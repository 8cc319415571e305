// TextView: scrollable, editable multi-line text. Typing goes through
// insertText/deleteBackward and asks the delegate's shouldChangeText first.
#pragma once

#include "kit/ui/AttributedString.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <optional>

namespace kit {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    // The bool callbacks are asked before anything happens, and false stops the action. The void
    // ones report what has already happened.
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual void textViewDidEndEditing(TextView&) { }
    // Start and length count bytes of the UTF-8 text, not characters, and describe the text before
    // the change.
    virtual bool textViewShouldChangeText(TextView&, size_t /*start*/, size_t /*length*/, const std::string& /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView&) { }
};

class TextView : public ScrollView {
public:
    using ScrollView::ScrollView;

    const std::string& text() const { return m_text; }
    void setText(std::string text)
    {
        // Text set from code skips isEditable and the delegate; only typing is checked. Styling
        // from an earlier setAttributedText is dropped, as it described the old text.
        m_text = std::move(text);
        m_attributed.reset();
    }
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    void setAttributedText(std::optional<AttributedString> text)
    {
        m_attributed = std::move(text);
        // The plain copy is kept in step, so text(), editing and measuring work the same for
        // styled text. Passing nullopt empties both.
        m_text = m_attributed ? m_attributed->string() : std::string();
    }
    Font font = Font::system(15);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Natural;
    bool isEditable = true;
    bool isSelectable = true;
    EdgeInsets textContainerInset { 8, 0, 8, 0 };

    void setTextDelegate(std::weak_ptr<TextViewDelegate> delegate)
    {
        // The same object is stored twice: here with its full type for the text callbacks, and in
        // the base class for the scroll callbacks. The copy has to come before the move.
        m_textDelegate = delegate;
        setDelegate(std::move(delegate));
    }
    bool insertText(const std::string&);
    bool deleteBackward();

    bool canBecomeFirstResponder() const override { return isEditable; }
    bool becomeFirstResponder() override;
    Size sizeThatFits(Size) const override;

protected:
    void didResignFirstResponder() override;

private:
    bool replace(size_t start, size_t length, const std::string& replacement);
    // Whenever m_attributed is set, this holds the same string without its styling.
    std::string m_text;
    std::optional<AttributedString> m_attributed;
    std::weak_ptr<TextViewDelegate> m_textDelegate;
};

} // namespace kit
