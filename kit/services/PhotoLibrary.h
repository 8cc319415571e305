// PhotoLibrary: the device's photo library, over a folder.
//
// The folder (MediaFolders::photoLibrary(); setFolder() overrides) holds the pictures and videos
// as plain files; fetching lists it (top level only) and reads each file's
// size, and each video's duration, through kit/draw and kit/media. Authorisation works as on a device:
// the first request is answered by the policy ($KICKMORA_PHOTOS_PERMISSION
// "grant", "deny" or "ask" through the host's prompt; grant by default) and
// the answer is kept under the app home. Authorisation answers, video
// requests and saved-video completions arrive on systemQueue(), never on the
// main queue; image requests and saved-image completions on the main queue.
// Each completion is called exactly once. Saving never overwrites a file.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/services/PhotoAsset.h"
#include "kit/ui/Geometry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class PhotoAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Which assets a fetch returns: those whose type is among `mediaTypes` or
// whose subtypes equal one of `mediaSubtypes` (both empty: every asset).
struct PhotoFetchOptions {
    std::vector<PhotoMediaType> mediaTypes;
    std::vector<unsigned> mediaSubtypes;
    bool newestFirst = true;
};

struct PhotoVideoRequestOptions {
    bool networkAccessAllowed = false;
    // Fraction done, 0 … 1; called on systemQueue() before the handler.
    std::function<void(double)> progress;
};

// What a request handler gets besides the result; "isInCloud" is always
// false here, as every asset is on this machine.
struct PhotoRequestInfo {
    bool isInCloud = false;
    std::optional<std::string> error;
};

class PhotoLibrary {
public:
    enum class AuthorizationPolicy { Grant, Deny, Ask };
    using PermissionPrompt = std::function<void(OnceCallback<void(bool granted)> answer)>;

    static PhotoLibrary& shared();
    // Drops the library (tests); the next shared() starts from the environment.
    static void reset();
    static std::filesystem::path defaultFolder();

    PhotoLibrary();

    const std::filesystem::path& folder() const { return m_folder; }
    // Moves the library; media may then be opened from the new folder.
    void setFolder(std::filesystem::path folder);

    PhotoAuthorizationStatus authorizationStatus() const;
    void requestAuthorization(OnceCallback<void(PhotoAuthorizationStatus)> completion);
    void setAuthorizationPolicy(AuthorizationPolicy policy) { m_policy = policy; }
    void setPermissionPrompt(PermissionPrompt prompt) { m_prompt = std::move(prompt); }
    // Sets the kept answer (tests, a settings switch in the host). A change
    // posts authorizationDidChangeNotification on the main queue.
    void setAuthorizationStatus(PhotoAuthorizationStatus status);
    static constexpr const char* authorizationDidChangeNotification = "PhotoLibraryAuthorizationDidChange";

    // Empty unless authorised.
    std::vector<PhotoAsset> fetchAssets(const PhotoFetchOptions& options = {}) const;
    std::optional<PhotoAsset> asset(const std::string& localIdentifier) const;

    // The picture of an image asset, or a video's first frame no larger than
    // `targetSize` (pixels; zero: the video's own size); handler on the main
    // queue, once, with nullptr and an error when nothing could be read.
    void requestImage(const PhotoAsset& asset, Size targetSize,
        OnceCallback<void(std::shared_ptr<Image>, PhotoRequestInfo)> handler);
    // The original file of a video asset; handler on systemQueue(), once.
    void requestVideo(const PhotoAsset& asset, const PhotoVideoRequestOptions& options,
        OnceCallback<void(std::optional<std::filesystem::path>, PhotoRequestInfo)> handler);

    // Copies a video file into the library; completion (success, the new
    // asset's identifier, error) on systemQueue().
    void saveVideo(const std::filesystem::path& file,
        OnceCallback<void(bool, std::optional<std::string>, std::optional<std::string>)> completion);
    // Writes an image into the library as PNG; completion (error or none) on the main queue.
    void saveImage(const Image& image, OnceCallback<void(std::optional<std::string>)> completion);

private:
    std::optional<std::string> uniqueName(const std::string& stem, const std::string& extension) const;
    std::optional<PhotoAsset> assetForFile(const std::filesystem::path& file) const;

    std::filesystem::path m_folder;
    AuthorizationPolicy m_policy = AuthorizationPolicy::Grant;
    PermissionPrompt m_prompt;
};

} // namespace kit
