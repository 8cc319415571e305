// DesktopOpener: hands a link or a file to the desktop's own programs.
//
// openWithDesktop() starts the XDG opener (xdg-open) directly, without a
// shell, with the target as its one argument, and does not wait for the
// program it opens. Only http and https links, file: URLs and absolute paths
// of files that exist are passed on, so the target can never read as an
// option or another scheme's handler. Returns whether the opener started.
// The desktop has no settings app, so the app's settings link opens a page
// of the app's own instead.
#pragma once

#include <string>

namespace kit {

bool openWithDesktop(const std::string& target);
// What the app opens, as the host answers it: the app's own settings page
// (AppSettingsViewController) for Application::openSettingsURLString, else
// openWithDesktop().
bool openFromApp(const std::string& target);
// Whether openWithDesktop() would pass the target on.
bool isDesktopOpenable(const std::string& target);

} // namespace kit
