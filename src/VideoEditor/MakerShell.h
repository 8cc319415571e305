// MakerShell: what the score video maker asks of the app shell — the
// screen tracker, the tab badges and the photo permission page — through
// the shell operations the app installs. It plays through Video's
// VideoPlayer directly.
#pragma once

#include "Core/VideoItem.h"
#include "kit/services/PhotoAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class ViewController;
}

namespace MakerShell {

void trackScreen(const std::string& screen, const std::string& event);
// Sets (or with an empty value removes) the badge of the tab whose section type is `type`.
void setTabBadge(const std::string& value, const std::string& type);

// The photo-library permission page, set to close itself once done;
// nullptr while the app has installed none.
std::shared_ptr<kit::ViewController> closingPermissionPage();

} // namespace MakerShell
