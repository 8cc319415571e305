/*
 * Decides which places media may be read from or written to, and turns an accepted one into the
 * string FFmpeg is given. A web URL is passed on for reading only; a local path is decoded,
 * normalised and then compared with the bundle and the folder list, in that order. The list is put
 * together afresh on each request from fixed places and from folders set at run time, which one
 * mutex guards. The open timeout is separate and atomic.
 */
#include "kit/media/MediaAccess.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/SingletonResets.h"
#include "kit/media/MediaFolders.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace kit {

namespace {

// Function-local statics are built on first use, so these three also work when called during the
// start-up of other static objects. Hold this mutex while touching either folder store.
std::mutex& folderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::filesystem::path>& extraFolders()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

std::optional<std::filesystem::path>& photoFolder()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

bool startsWith(const std::string& text, const char* prefix)
{
    size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". A cut-off or non-hex escape fails
// the whole text, and so does %00, since a NUL would end the path early once it is read as a C
// string.
std::optional<std::string> percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
        char decoded = static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        if (decoded == '\0')
            return std::nullopt;
        out += decoded;
        i += 2;
    }
    return out;
}

// The bundle is the app's own: what lies in it is readable wherever its
// entries lead (a run bundle links the repository's resources). The path
// given is what FFmpeg opens, so `..` cannot climb out after a link.
bool bundleHolds(const std::filesystem::path& path)
{
    // Compares whole path components, so "/app/res2" is not taken to be in "/app/res". A root
    // written with a trailing slash ends in an empty component, which the second test lets pass.
    // The path must already be normalised.
    std::filesystem::path root = std::filesystem::absolute(Bundle::main().root()).lexically_normal();
    auto [fi, pi] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return fi == root.end() || (std::next(fi) == root.end() && fi->empty());
}

void fail(MediaError* error, MediaError::Code code, std::string message)
{
    if (error)
        *error = MediaError{code, std::move(message), 0};
}

std::optional<MediaAccess::Location> resolveLocation(const std::string& text, bool output, MediaError* error)
{
    MediaAccess::Location location;
    if (startsWith(text, "http://") || startsWith(text, "https://")) {
        if (output) {
            fail(error, MediaError::Code::NotAllowed, "media can only be written to local files: " + text);
            return std::nullopt;
        }
        location.remote = true;
        location.url = text;
        return location;
    }
    std::filesystem::path path;
    if (startsWith(text, "file://")) {
        auto decoded = percentDecode(text.substr(7));
        if (!decoded || decoded->empty() || (*decoded)[0] != '/') {
            fail(error, MediaError::Code::InvalidArgument, "not a usable file URL: " + text);
            return std::nullopt;
        }
        path = *decoded;
    } else if (!text.empty() && text[0] == '/') {
        path = text;
    } else {
        fail(error, MediaError::Code::NotAllowed, "media can only open local paths and http(s) URLs: " + text);
        return std::nullopt;
    }
    // Comes after decoding, so an escaped "%2e%2e" is collapsed like a plain ".." before any
    // folder is compared.
    path = path.lexically_normal();
    // Reads only: an output in the bundle still has to pass the folder check below.
    if (!output && bundleHolds(path)) {
        location.path = path;
        location.url = "file:" + path.string();
        return location;
    }
    // An output need not exist yet, so its parent folder is checked in its place.
    std::filesystem::path folder = output ? path.parent_path() : path;
    for (const auto& allowed : output ? MediaAccess::writableFolders() : MediaAccess::allowedFolders()) {
        if (AppPaths::isInside(folder, allowed)) {
            location.path = path;
            // The file protocol prefix keeps a name with ':' from being read as a protocol.
            location.url = "file:" + path.string();
            return location;
        }
    }
    fail(error, MediaError::Code::NotAllowed, "media may not open files outside the app's folders: " + path.string());
    return std::nullopt;
}

} // namespace

std::optional<MediaAccess::Location> MediaAccess::resolve(const std::string& urlOrPath, MediaError* error)
{
    return resolveLocation(urlOrPath, false, error);
}

std::optional<MediaAccess::Location> MediaAccess::resolveOutput(const std::string& urlOrPath, MediaError* error)
{
    return resolveLocation(urlOrPath, true, error);
}

void MediaAccess::addAllowedFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(folderMutex());
    extraFolders().push_back(folder);
}

// With the set photo folder gone, the next request asks MediaFolders again.
void MediaAccess::resetAllowedFolders()
{
    std::lock_guard lock(folderMutex());
    extraFolders().clear();
    photoFolder().reset();
}

namespace {
constexpr double defaultOpenTimeout = 15;
// Atomic, so it can be changed while other threads read it.
std::atomic<double> g_openTimeout { defaultOpenTimeout };
const SingletonReset resetOpenTimeout { &MediaAccess::resetOpenTimeout };
}

double MediaAccess::openTimeout() { return g_openTimeout; }
void MediaAccess::setOpenTimeout(double seconds) { g_openTimeout = seconds; }
void MediaAccess::resetOpenTimeout() { g_openTimeout = defaultOpenTimeout; }

void MediaAccess::setPhotoLibraryFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(folderMutex());
    photoFolder() = folder;
}

// Takes the folder mutex, which is not recursive: neither this nor allowedFolders() may be called
// with it held.
std::vector<std::filesystem::path> MediaAccess::writableFolders()
{
    std::vector<std::filesystem::path> folders{AppPaths::home(), Bundle::main().root()};
    std::lock_guard lock(folderMutex());
    folders.push_back(photoFolder().value_or(MediaFolders::photoLibrary()));
    folders.insert(folders.end(), extraFolders().begin(), extraFolders().end());
    return folders;
}

std::vector<std::filesystem::path> MediaAccess::allowedFolders()
{
    auto folders = writableFolders();
    folders.push_back(MediaFolders::systemSounds());
    folders.push_back(MediaFolders::ringtones());
    return folders;
}

} // namespace kit
