#include "kit/host/TextInput.h"

#include "kit/ui/Responder.h"

namespace kit {

// The UI layer has no text-taking views yet; keys are dropped until it does.
bool insertTextIntoFirstResponder(const std::string&) { return false; }
bool deleteBackwardInFirstResponder() { return false; }
bool returnInFirstResponder() { return false; }

} // namespace kit
