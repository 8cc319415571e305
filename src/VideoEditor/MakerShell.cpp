/*
 * Forwards each call to the shared ShellOperations and keeps no state of its own.
 */
#include "VideoEditor/MakerShell.h"

#include "Core/ShellOperations.h"

namespace MakerShell {

void trackScreen(const std::string& screen, const std::string& event) { ShellOperations::shared().trackScreen(screen, event); }

void setTabBadge(const std::string& value, const std::string& type)
{
    // An empty string becomes nullopt, the form in which the shell gets a removal.
    ShellOperations::shared().tabBadge(value.empty() ? std::nullopt : std::optional<std::string>(value), type);
}

std::shared_ptr<kit::ViewController> closingPermissionPage() { return ShellOperations::shared().closingPermissionPage(); }

} // namespace MakerShell
