/*
 * Finds sound files under a folder and turns them into media items, with one cached list for
 * system sounds and one for ringtones.
 */
#include "VorOrovur/MediaHelper/DeviceSounds.h"

#include "kit/media/Asset.h"
#include "kit/media/MediaFolders.h"
#include "kit/net/CharacterSet.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace {

bool endsWithAny(const std::string& name, const std::vector<std::string>& extensions)
{
    return std::ranges::any_of(extensions, [&](const std::string& extension) {
        // The comparison is case-sensitive, and the name must be longer than the extension: with
        // ".caf", "a.caf" matches and "a.CAF" does not.
        return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    });
}

std::string fileURLText(const fs::path& path)
{
    return "file://" + kit::percentEncode(path.string(), kit::CharacterSet::urlPathAllowed());
}

} // namespace

std::vector<fs::path> findFiles(const fs::path& folder, const std::vector<std::string>& extensions)
{
    struct Found {
        int depth;
        fs::path path;
    };
    std::vector<Found> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // A folder that cannot be opened gives an empty list; an error while stepping ends the walk
    // but keeps what was found.
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            // Cleared because the loop stops on `ec`, and a failed check of one hidden entry must
            // not end the walk.
            ec.clear();
            continue;
        }
        std::error_code kind;
        if (it->is_regular_file(kind) && endsWithAny(name, extensions))
            found.push_back({it.depth(), it->path()});
    }
    std::ranges::sort(found, [](const Found& a, const Found& b) {
        // Directory order is unspecified, so this makes it stable: "b.caf" at the top comes before
        // "a/a.caf".
        return a.depth != b.depth ? a.depth < b.depth : a.path < b.path;
    });
    std::vector<fs::path> paths;
    for (auto& each : found)
        paths.push_back(std::move(each.path));
    return paths;
}

std::vector<MediaItem> loadDeviceSoundItems(const fs::path& folder, const std::vector<std::string>& extensions)
{
    std::vector<MediaItem> items;
    for (const auto& path : findFiles(folder, extensions)) {
        MediaItem item;
        // Holds a percent-encoded URL, so "My Tone.caf" ends in "My%20Tone.caf"; fileURL keeps the
        // plain path.
        item.fileName = fileURLText(path);
        item.fileURL = path;
        item.title = path.stem().string();
        item.mediaId = item.title;
        auto duration = kit::Asset::make(path.string())->duration();
        // An unknown length leaves the item's default; 7.9 seconds become 7.
        if (duration.isNumeric() && std::isfinite(duration.seconds()))
            item.duration = static_cast<long long>(std::trunc(duration.seconds()));
        items.push_back(std::move(item));
    }
    return items;
}

const std::vector<MediaItem>& systemSoundItems()
{
    // The folder is scanned on the first call only; files added later do not appear until the next
    // launch.
    static const std::vector<MediaItem> items = loadDeviceSoundItems(kit::MediaFolders::systemSounds(), systemSoundExtensions);
    return items;
}

const std::vector<MediaItem>& ringtoneItems()
{
    static const std::vector<MediaItem> items = loadDeviceSoundItems(kit::MediaFolders::ringtones(), ringtoneExtensions);
    return items;
}
