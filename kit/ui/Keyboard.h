// Keyboard: typed text, backspace and return for the view that has the
// keyboard.
//
// What a user types goes to the first responder when it is a text-taking
// view (a text field or text view) and nowhere else: a field that was never
// focused receives nothing. Each call returns whether a view took the key,
// so the desktop host knows to redraw and a test knows the typing landed.
#pragma once

#include <string>

namespace kit {

bool insertTextIntoFirstResponder(const std::string& utf8);
bool deleteBackwardInFirstResponder();
// Return in a text field presses its return key; in a text view it is a new line.
bool returnInFirstResponder();

} // namespace kit
