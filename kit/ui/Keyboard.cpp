/*
 * Routes typed text, backspace and return to the view that holds the keyboard. Each function looks
 * up the first responder afresh and tries it as a text field, then as a text view. With no
 * responder, or one of another kind, both casts give null and the result is false.
 */
#include "kit/ui/Keyboard.h"

#include "kit/ui/Responder.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit {

bool insertTextIntoFirstResponder(const std::string& utf8)
{
    auto responder = Responder::firstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder))
        return field->insertText(utf8);
    if (auto view = std::dynamic_pointer_cast<TextView>(responder))
        return view->insertText(utf8);
    return false;
}

bool deleteBackwardInFirstResponder()
{
    auto responder = Responder::firstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder))
        return field->deleteBackward();
    if (auto view = std::dynamic_pointer_cast<TextView>(responder))
        return view->deleteBackward();
    return false;
}

bool returnInFirstResponder()
{
    auto responder = Responder::firstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        field->pressReturn();
        // The key counts as taken whatever the field does with it, whereas a text view reports its
        // own result.
        return true;
    }
    if (auto view = std::dynamic_pointer_cast<TextView>(responder))
        return view->insertText("\n");
    return false;
}

} // namespace kit
