/*
 * Loads pictures by URL text through memory, disk and network, in that order. load() answers
 * memory hits by way of the main queue and sends the rest to a worker, which reads the disk file
 * or sends the request; both paths end in one deliver step that returns to the main queue, fills
 * the memory cache and finishes the load. Work in flight shares ownership of the cache, the client
 * lease and the load itself, so it does not depend on the loader staying alive.
 */
#include "kit/net/ImageLoader.h"

#include "kit/base/AppPaths.h"
#include "kit/base/RunLoop.h"
#include "kit/net/Url.h"

#include <glib.h>

#include <atomic>

namespace kit {

namespace {

std::mutex decoderMutex;
ImageDecoder& installedDecoder()
{
    static ImageDecoder decoder;
    return decoder;
}

ImagePtr decode(const std::string& bytes, double scale)
{
    ImageDecoder decoder;
    {
        // Only the copy is made under the lock; decoding runs outside it, so slow pictures don't
        // hold up each other or setDecoder().
        std::lock_guard lock(decoderMutex);
        decoder = installedDecoder();
    }
    if (!decoder || bytes.empty())
        return nullptr;
    return decoder(bytes, scale);
}

// One load in flight. The HTTP token is held here so cancel() can drop it.
class ImageLoad final : public Cancellable {
public:
    explicit ImageLoad(ImageLoader::Completion completion) : m_completion(std::move(completion))
    {
        m_completion.requireRun("ImageLoader load");
    }
    // On the main queue, like finish().
    void cancel() override
    {
        RequestToken request;
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
            // The token is taken out under the lock but cancelled after it, so no outside code
            // runs while the mutex is held.
            request = std::move(m_request);
        }
        m_completion.release();
        request.cancel();
    }
    bool isCancelled()
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }
    // Called by the worker once the request is sent. If cancel() ran before that, it found no
    // token to drop, so the request is cancelled here instead.
    void hold(RequestToken request)
    {
        std::unique_lock lock(m_mutex);
        if (!m_cancelled) {
            m_request = std::move(request);
            return;
        }
        lock.unlock();
        request.cancel();
    }
    // On the main queue.
    void finish(ImagePtr image)
    {
        // cancel() also runs on the main queue, so it can't slip in between this check and the
        // call below.
        if (isCancelled())
            return;
        auto completion = std::move(m_completion);
        completion(std::move(image));
    }

private:
    std::mutex m_mutex;
    bool m_cancelled = false;
    RequestToken m_request;
    ImageLoader::Completion m_completion;
};

} // namespace

ImageLoader& ImageLoader::shared()
{
    // Never deleted, so no destructor runs at exit while workers may still be loading.
    static ImageLoader* loader = new ImageLoader();
    return *loader;
}

void ImageLoader::setDecoder(ImageDecoder decoder)
{
    std::lock_guard lock(decoderMutex);
    installedDecoder() = std::move(decoder);
}

ImageLoader::ImageLoader(std::filesystem::path cacheFolder, HttpClient& client)
    : m_cacheFolder(std::move(cacheFolder))
{
    m_client->client = &client;
}

ImageLoader::~ImageLoader()
{
    // Waits for a worker that is inside send(); after this no load touches the client, which may
    // then be destroyed.
    std::lock_guard lock(m_client->mutex);
    m_client->client = nullptr;
}

std::filesystem::path ImageLoader::cacheFolder() const
{
    return m_cacheFolder.empty() ? AppPaths::caches() / "images" : m_cacheFolder;
}

std::filesystem::path ImageLoader::cacheFile(std::string_view urlText) const
{
    return cacheFolder() / sha256Hex(urlText);
}

std::string ImageLoader::sha256Hex(std::string_view bytes)
{
    // GLib's digest: already loaded for drawing, where a crypto library
    // would be loaded at launch for this alone.
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string result(hex ? hex : "");
    g_free(hex);
    return result;
}

ImagePtr ImageLoader::MemoryCache::find(const std::string& urlText)
{
    std::lock_guard lock(mutex);
    auto found = byUrl.find(urlText);
    if (found == byUrl.end())
        return nullptr;
    // splice moves the node without invalidating iterators, so the one stored in byUrl stays
    // right.
    recent.splice(recent.begin(), recent, found->second);
    return found->second->second;
}

void ImageLoader::MemoryCache::remember(const std::string& urlText, ImagePtr image)
{
    std::lock_guard lock(mutex);
    // The old node must go first: with two nodes for one URL, evicting the older would erase the
    // newer one's map entry.
    if (auto found = byUrl.find(urlText); found != byUrl.end()) {
        recent.erase(found->second);
        byUrl.erase(found);
    }
    recent.emplace_front(urlText, std::move(image));
    byUrl[urlText] = recent.begin();
    // The 101st picture pushes out the least recently used. The map entry goes first, because its
    // key is read from the list node.
    while (recent.size() > kCapacity) {
        byUrl.erase(recent.back().first);
        recent.pop_back();
    }
}

ImagePtr ImageLoader::cachedImage(const std::string& urlText) const { return m_memory->find(urlText); }

void ImageLoader::clearMemoryCache()
{
    std::lock_guard lock(m_memory->mutex);
    m_memory->byUrl.clear();
    m_memory->recent.clear();
}

RequestToken ImageLoader::load(std::string_view urlText, Completion completion)
{
    auto load = std::make_shared<ImageLoad>(std::move(completion));
    auto url = Url::fromString(urlText);
    if (!url || !url->isHttp()) {
        // Queued even though the answer is known, so the completion doesn't run inside this call.
        mainQueue().async([load] { load->finish(nullptr); });
        return RequestToken(load);
    }
    std::string key(urlText);
    if (auto image = cachedImage(key)) {
        mainQueue().async([load, image] { load->finish(image); });
        return RequestToken(load);
    }

    auto file = cacheFile(key);
    auto folder = cacheFolder();
    double scale = m_scale;
    // Captures copies and shared pointers, not the loader, which may be gone when a worker gets
    // here.
    globalQueue().async([memory = m_memory, lease = m_client, load, key, file, folder, scale] {
        if (load->isCancelled())
            return;
        auto deliver = [memory, load, key](ImagePtr image) {
            mainQueue().async([memory, load, key, image] {
                // Remembered before finishing, so a completion that asks for the same URL finds it
                // in memory. A load cancelled by now still fills the cache.
                if (image)
                    memory->remember(key, image);
                load->finish(image);
            });
        };
        // A missing file, or one that doesn't decode, falls through to the fetch, which replaces
        // it if the new body decodes.
        if (auto bytes = readFile(file)) {
            if (auto image = decode(*bytes, scale)) {
                deliver(image);
                return;
            }
        }
        // Held until send() returns, so the loader's destructor can't finish while the client is
        // in use.
        std::unique_lock lock(lease->mutex);
        if (!lease->client) {
            lock.unlock();
            deliver(nullptr);
            return;
        }
        auto request = lease->client->send(
            HttpRequest::get(key),
            [deliver, file, folder, scale](HttpResult result) {
                if (!result.ok()) {
                    deliver(nullptr);
                    return;
                }
                auto image = decode(result.reply.body, scale);
                if (image) {
                    std::error_code error;
                    std::filesystem::create_directories(folder, error);
                    writeFileAtomically(file, result.reply.body);
                }
                deliver(image);
            },
            globalQueue());
        lock.unlock();
        load->hold(std::move(request));
    });
    return RequestToken(load);
}

RequestToken ImageLoader::setImage(std::string_view urlText, ImagePtr placeholder, std::function<void(ImagePtr)> setImage)
{
    auto url = Url::fromString(urlText);
    if (!url || !url->isHttp() || !setImage)
        return {};
    if (auto image = cachedImage(std::string(urlText))) {
        // Runs before this method returns, on the caller's thread; the empty token means there is
        // nothing to cancel.
        setImage(image);
        return {};
    }
    if (placeholder)
        setImage(placeholder);
    return load(urlText, [setImage = std::move(setImage)](ImagePtr image) {
        if (image)
            setImage(image);
    });
}

} // namespace kit
