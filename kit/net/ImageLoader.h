// ImageLoader: pictures from URLs for image views.
//
// A load looks in a memory cache, then in a disk cache (one file per URL in
// Caches/images, named by the SHA-256 of the URL text, never by the text
// itself), then fetches with the HTTP client. Decoding runs off the main
// thread through the installed decoder (kit/draw or the app installs one with
// setDecoder; a fetched body that does not decode is not cached). Results are
// delivered on the main queue; a cancelled load (token dropped) delivers
// nothing. Tokens are meant to be dropped on the main thread.
//
// setImage() is the image-view binding: a text that is not an http(s) URL
// leaves the image unchanged (nothing is called); otherwise the placeholder is
// shown at once unless the image is already in memory, and the picture
// replaces it when it arrives. A failed load leaves the placeholder.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/net/HttpClient.h"
#include "kit/net/RequestToken.h"

#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kit {

// Bytes of an encoded picture → a picture at `scale`, or null when the bytes
// are no picture. Called off the main thread.
using ImageDecoder = std::function<ImagePtr(const std::string& bytes, double scale)>;

class ImageLoader {
public:
    using Completion = OnceCallback<void(ImagePtr)>; // null on failure

    static ImageLoader& shared();
    static void setDecoder(ImageDecoder);

    // An empty cache folder means AppPaths::caches()/"images" at load time.
    explicit ImageLoader(std::filesystem::path cacheFolder = {}, HttpClient& client = HttpClient::shared());
    // Loads not yet sent to the client deliver null from then on, unfetched.
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Pixels per point for decoded pictures (the screen scale).
    void setScale(double scale) { m_scale = scale; }

    // Calls `completion` once on the main queue, with null for a text that is
    // not an http(s) URL or a picture that could not be fetched or decoded.
    RequestToken load(std::string_view urlText, Completion completion);
    RequestToken setImage(std::string_view urlText, ImagePtr placeholder, std::function<void(ImagePtr)> setImage);

    std::filesystem::path cacheFolder() const;
    // The disk-cache file for a URL text.
    std::filesystem::path cacheFile(std::string_view urlText) const;
    ImagePtr cachedImage(const std::string& urlText) const;
    void clearMemoryCache();

    static std::string sha256Hex(std::string_view bytes);

private:
    // Shared with loads in flight, so a late result never touches a
    // destroyed loader.
    struct MemoryCache {
        static constexpr size_t kCapacity = 100;
        std::mutex mutex;
        std::list<std::pair<std::string, ImagePtr>> recent; // most recent first
        std::map<std::string, std::list<std::pair<std::string, ImagePtr>>::iterator, std::less<>> byUrl;
        ImagePtr find(const std::string& urlText);
        void remember(const std::string& urlText, ImagePtr image);
    };

    // The client, for as long as this loader lives: a load's worker sends
    // through it under the lock, so the loader (and the client it was
    // handed) may go while a load is still waiting for a worker.
    struct ClientLease {
        std::mutex mutex;
        HttpClient* client = nullptr; // null once the loader is gone
    };

    std::filesystem::path m_cacheFolder;
    std::shared_ptr<ClientLease> m_client = std::make_shared<ClientLease>();
    double m_scale = 2.0;
    std::shared_ptr<MemoryCache> m_memory = std::make_shared<MemoryCache>();
};

} // namespace kit
