/*
 * Brings a file that was opened by URL into Documents and shows the import screen for it.
 * storeInDocuments turns the URL into a local path, checks the file and copies it unless it
 * already lies in Documents; the path it returns can then go to pushImportScreen. Its failures are
 * logged and come back as nullopt, so callers have to check the result first.
 */
#include "App/OpenedFile.h"

#include "App/AppDelegate.h"
#include "Core/Utils.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/net/CharacterSet.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The local file a URL names: "file://" URLs (percent-decoded) and plain
// absolute paths; nothing for other schemes.
std::optional<fs::path> openedFileLocalPath(const std::string& url)
{
    constexpr std::string_view fileScheme = "file://";
    if (url.rfind(fileScheme, 0) == 0) {
        auto rest = url.substr(fileScheme.size());
        // "file://localhost/path" and "file:///path" name the same file.
        if (rest.rfind("localhost/", 0) == 0)
            rest = rest.substr(std::string_view("localhost").size());
        if (rest.empty() || rest.front() != '/')
            return std::nullopt;
        // Only the URL form is decoded, so "%20" becomes a space here, while a percent sign in a
        // plain path below is kept literally.
        return fs::path(kit::percentDecode(rest));
    }
    if (!url.empty() && url.front() == '/')
        return fs::path(url);
    return std::nullopt;
}

// A Documents name for the file: its sanitised stem and extension, numbered
// when a file of that name is already there.
std::optional<fs::path> openedFileDestination(const fs::path& source)
{
    auto stem = Utils::sanitizeFileName(source.stem().string());
    if (stem.empty())
        stem = "imported";
    // The extension comes with its dot, so ".mp3" is cut to "mp3". An empty one is cut from 0,
    // because substr(1) on an empty string throws.
    auto extension = Utils::sanitizeFileName(source.extension().string().substr(source.extension().empty() ? 0 : 1));
    auto name = [&](int number) {
        auto base = number == 0 ? stem : stem + "-" + std::to_string(number);
        return extension.empty() ? base : base + "." + extension;
    };
    // For "song.mp3" the names tried are song.mp3, song-1.mp3 and so on up to song-999.mp3; if all
    // are taken there is no destination.
    for (int number = 0; number < 1000; ++number) {
        auto candidate = kit::AppPaths::documentPath(name(number));
        if (!candidate)
            return std::nullopt;
        std::error_code error;
        if (!fs::exists(*candidate, error))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> OpenedFile::storeInDocuments(const std::string& url)
{
    auto source = openedFileLocalPath(url);
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link is refused even when it points to a
    // regular file, as are folders and missing files.
    if (!source || !fs::is_regular_file(fs::symlink_status(*source, error))) {
        KIT_LOG_ERROR() << "Ignored an opened URL that is not an existing local file: " << url;
        return std::nullopt;
    }
    // A file already in Documents is used in place; copying it would leave a numbered duplicate
    // beside it.
    if (kit::AppPaths::isInside(*source, kit::AppPaths::documents()))
        return source;
    auto destination = openedFileDestination(*source);
    if (!destination || !kit::copyFileWhole(*source, *destination, error)) {
        KIT_LOG_ERROR() << "Could not copy the opened file " << source->string() << " into Documents"
                        << (error ? ": " + error.message() : std::string());
        return std::nullopt;
    }
    return destination;
}

void OpenedFile::pushImportScreen(const fs::path& file)
{
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    auto screen = kit::Storyboard(ImportAudioViewController::storyboardName)
                      .instantiate<ImportAudioViewController>(ImportAudioViewController::identifier);
    if (!screen)
        return;
    // Set before the push, so the screen already has its file when it comes up.
    screen->audioURL = file;
    if (auto navigation = top->navigationController())
        navigation->push(screen, true);
}
