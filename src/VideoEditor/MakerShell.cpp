#include "VideoEditor/MakerShell.h"

#include "Core/ShellOperations.h"

namespace MakerShell {

void trackScreen(const std::string& screen, const std::string& event) { ShellOperations::shared().trackScreen(screen, event); }

void playInSystemPlayer(const VideoItem& item) { ShellOperations::shared().playInSystemPlayer(item); }

void play(const VideoItem& item) { ShellOperations::shared().play(item); }

void playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index)
{
    ShellOperations::shared().playLibraryVideos(videos, index);
}

void setTabBadge(const std::string& value, const std::string& type)
{
    ShellOperations::shared().tabBadge(value.empty() ? std::nullopt : std::optional<std::string>(value), type);
}

std::shared_ptr<kit::ViewController> closingPermissionPage() { return ShellOperations::shared().closingPermissionPage(); }

} // namespace MakerShell
