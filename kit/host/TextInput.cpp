/*
 * Translates SDL key codes into text-field editing commands and applies a command to the first
 * responder when that is a TextField.
 */
#include "kit/host/TextInput.h"

#include "kit/ui/Responder.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

#include "kit/playback/detail/SDLLibrary.h"

namespace kit {

bool editingCommandInFirstResponder(TextField::EditingCommand command)
{
    auto field = std::dynamic_pointer_cast<TextField>(Responder::firstResponder());
    if (!field)
        return false;
    // The result says only that a field received the command, not that its text changed.
    field->perform(command);
    return true;
}

std::optional<TextField::EditingCommand> editingCommandForKey(int keycode, bool control)
{
    using Command = TextField::EditingCommand;
    // Control shuts out the plain keys below: Ctrl+Left gives no command.
    if (control) {
        switch (keycode) {
        case SDLK_a: return Command::SelectAll;
        case SDLK_c: return Command::Copy;
        case SDLK_x: return Command::Cut;
        case SDLK_v: return Command::Paste;
        default: return std::nullopt;
        }
    }
    switch (keycode) {
    case SDLK_HOME: return Command::Home;
    case SDLK_END: return Command::End;
    case SDLK_LEFT: return Command::Left;
    case SDLK_RIGHT: return Command::Right;
    default: return std::nullopt;
    }
}

} // namespace kit
