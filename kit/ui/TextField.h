// TextField: one line of editable text.
//
// Typing goes through insertText()/deleteBackward() (the desktop host's
// keyboard and the test drivers use them): each change asks the delegate's
// shouldChangeCharacters with the byte range and replacement, then sends
// EditingChanged. Return asks shouldReturn (and sends EditingDidEndOnExit);
// the clear button asks shouldClear. Editing begins when the field becomes
// first responder (EditingDidBegin) and ends when it resigns (EditingDidEnd).
#pragma once

#include <algorithm>

#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <optional>
#include <string>

namespace kit {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // start/length are byte offsets into the current text.
    virtual bool textFieldShouldChangeCharacters(TextField&, size_t /*start*/, size_t /*length*/, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class ReturnKeyType { Default, Go, Search, Send, Done, Next };
enum class KeyboardType { Default, NumberPad, DecimalPad, EmailAddress, URL, PhonePad };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

class TextField : public Control {
public:
    using Control::Control;

    const std::string& text() const { return m_text; }
    // Setting text in code sends no events; the caret goes to its end.
    void setText(std::string text)
    {
        m_text = std::move(text);
        m_caret = m_anchor = m_text.size();
    }
    std::string placeholder;
    std::optional<Color> placeholderColor = Color::gray();
    Font font = Font::system(15);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Natural;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    bool isSecureTextEntry = false;
    bool clearsOnBeginEditing = false;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    KeyboardType keyboardType = KeyboardType::Default;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    void setLeftView(std::shared_ptr<View>);
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setRightView(std::shared_ptr<View>);
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    bool isClearButtonShown() const;

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }

    bool isEditing() const { return isFirstResponder(); }
    // Keyboard input; each returns whether the text changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The return key; returns what the delegate said.
    bool pressReturn();
    // The clear button; returns whether the text was cleared.
    bool pressClear();

    // The caret and the selection, as byte offsets at character boundaries:
    // typing replaces the selection or goes in at the caret, and backspace
    // takes the selection or the character before the caret. Editing
    // begins with the caret at the end.
    size_t caret() const { return std::min(m_caret, m_text.size()); }
    size_t selectionStart() const { return std::min({ m_caret, m_anchor, m_text.size() }); }
    size_t selectionEnd() const { return std::min(std::max(m_caret, m_anchor), m_text.size()); }
    bool hasSelection() const { return selectionStart() != selectionEnd(); }
    // The platform's editing keys. Each returns whether anything changed.
    enum class EditingCommand { SelectAll, Copy, Cut, Paste, Home, End, Left, Right };
    bool perform(EditingCommand command);

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    void touchesEnded(const std::vector<Touch*>&) override;
    void layoutSubviews() override;

protected:
    void didResignFirstResponder() override;

private:
    bool replace(size_t start, size_t length, const std::string& replacement);
    bool replaceSelection(const std::string& replacement);
    void moveCaret(size_t offset);
    std::string m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
    std::weak_ptr<TextFieldDelegate> m_delegate;
};

} // namespace kit
