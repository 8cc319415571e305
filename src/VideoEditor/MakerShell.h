// MakerShell: what the score video maker asks of the app shell — the
// screen tracker, the players and the tab badges — through the shell
// operations the app installs, and the shell's photo permission page.
#pragma once

#include "Core/VideoItem.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
class ViewController;
}

namespace MakerShell {

void trackScreen(const std::string& screen, const std::string& event);
void playInSystemPlayer(const VideoItem& item);
// The shared video player.
void play(const VideoItem& item);
// Sets (or with an empty value removes) the badge of the tab whose section type is `type`.
void setTabBadge(const std::string& value, const std::string& type);

// The photo-library permission page, set to close itself once done (not to
// start the app's root over, as it does on a first run). The app installs
// how it is made; without that there is no page.
using PageMaker = std::function<std::shared_ptr<kit::ViewController>()>;
void installPermissionPage(PageMaker maker);
std::shared_ptr<kit::ViewController> closingPermissionPage();

} // namespace MakerShell
