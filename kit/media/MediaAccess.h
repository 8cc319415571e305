// MediaAccess: what FFmpeg is allowed to open.
//
// Local media opens only from inside allowed folders: the app home, the
// bundle's resources, the photo library's folder and the device's sound
// folders (MediaFolders; sounds are read, never written), plus folders
// added at run time (tests add their temporary folders). Links in other
// folders are followed and must stay inside them; a path in the bundle
// reads wherever the bundle's own links lead. Remote media opens only over http, https, tcp and tls;
// a remote playlist cannot reach into file:, and concat, subfile, pipe and
// other composite protocols are never available to outside input. Every
// input the media module opens passes through here.
#pragma once

#include "kit/media/MediaError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class MediaAccess {
public:
    // A media location resolved and checked: either a local path or a remote URL.
    struct Location {
        bool remote = false;
        std::filesystem::path path; // local files
        std::string url;            // what FFmpeg is given
    };

    // Accepts an absolute path, a file:// URL or an http(s):// URL.
    static std::optional<Location> resolve(const std::string& urlOrPath, MediaError* error = nullptr);
    // The same for a file that is about to be written (its folder must be allowed).
    static std::optional<Location> resolveOutput(const std::string& urlOrPath, MediaError* error = nullptr);

    static void addAllowedFolder(const std::filesystem::path&);
    // Drops added folders and a photo library folder that was set.
    static void resetAllowedFolders();
    // The folders media may be read from.
    static std::vector<std::filesystem::path> allowedFolders();
    // The folders media may be written to (the sound folders are left out).
    static std::vector<std::filesystem::path> writableFolders();
    // The photo library tells where its folder is when it is moved.
    static void setPhotoLibraryFolder(const std::filesystem::path&);

    // How long opening an input may take (15 s), however its source
    // trickles. A test that must tell a call which waits on an open from one
    // that returns at once lengthens it past its hang guard; reset between
    // tests.
    static double openTimeout();
    static void setOpenTimeout(double seconds);
    static void resetOpenTimeout();

    // The protocols FFmpeg may use for local and for remote input.
    static const char* localProtocols() { return "file"; }
    static const char* remoteProtocols() { return "http,https,tcp,tls"; }
};

} // namespace kit
