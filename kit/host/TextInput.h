// TextInput: typed keys for the view that has the keyboard.
//
// The desktop host hands typed text, backspace, return and the editing keys
// to the first responder when it is a text-taking view (a text field or text
// view); each call returns whether a view took the key, so the host knows to
// redraw.
#pragma once

#include "kit/ui/TextField.h"

#include <optional>
#include <string>

namespace kit {

bool insertTextIntoFirstResponder(const std::string& utf8);
// An editing key (select all, copy, cut, paste, Home, End, the arrows) for
// the text field that has the keyboard; false when no text field has it.
bool editingCommandInFirstResponder(TextField::EditingCommand command);
// The editing command of a key with its modifiers: Ctrl+A, C, X and V, Home,
// End, Left and Right.
std::optional<TextField::EditingCommand> editingCommandForKey(int keycode, bool control);
bool deleteBackwardInFirstResponder();
bool returnInFirstResponder();

} // namespace kit
