// TextInput: typed keys for the view that has the keyboard.
//
// The desktop host hands typed text, backspace and return to the first
// responder when it is a text-taking view (a text field or text view); each
// call returns whether a view took the key, so the host knows to redraw.
#pragma once

#include <string>

namespace kit {

bool insertTextIntoFirstResponder(const std::string& utf8);
bool deleteBackwardInFirstResponder();
bool returnInFirstResponder();

} // namespace kit
