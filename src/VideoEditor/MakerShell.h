// MakerShell: what the score video maker asks of the app shell — the
// screen tracker, the players and the tab badges — through the shell
// operations the app installs.
#pragma once

#include "Core/VideoItem.h"

#include <string>

namespace MakerShell {

void trackScreen(const std::string& screen, const std::string& event);
void playInSystemPlayer(const VideoItem& item);
// The shared video player.
void play(const VideoItem& item);
// Sets (or with an empty value removes) the badge of the tab whose section type is `type`.
void setTabBadge(const std::string& value, const std::string& type);

} // namespace MakerShell
