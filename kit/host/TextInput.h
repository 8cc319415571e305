// TextInput: the desktop's editing keys for the view that has the keyboard.
//
// Typed text, backspace and return go through kit/ui/Keyboard.h; here are the
// editing keys (select all, copy, cut, paste, Home, End, the arrows) that the
// host maps from SDL key codes.
#pragma once

#include "kit/ui/Keyboard.h"
#include "kit/ui/TextField.h"

#include <optional>
#include <string>

namespace kit {

// An editing key (select all, copy, cut, paste, Home, End, the arrows) for
// the text field that has the keyboard; false when no text field has it.
bool editingCommandInFirstResponder(TextField::EditingCommand command);
// The editing command of a key with its modifiers: Ctrl+A, C, X and V, Home,
// End, Left and Right.
std::optional<TextField::EditingCommand> editingCommandForKey(int keycode, bool control);

} // namespace kit
