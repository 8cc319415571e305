// RestBackend: a real database reached over its REST and streaming protocol.
//
// Reads are GET <url>/<path>.json (with orderBy="$key" and limitToFirst or
// limitToLast for limited queries), writes are PUT, PATCH and DELETE, and
// post() is POST answering {"name": key}. A listener opens the same URL with
// "Accept: text/event-stream" and applies the server's put and patch events
// to its own copy of the node, delivering the whole node after each one;
// keep-alive is ignored; cancel and auth_revoked end the listener through
// its cancel handler. A stream that drops for network reasons reconnects
// after a pause measured on the run loop's clock.
//
// When an auth token is set it travels as the "auth" query parameter; it is
// never logged and never put into an error message.
#pragma once

#include "kit/cloud/DatabaseBackend.h"

#include <memory>
#include <unordered_map>

namespace kit {

class CurlWorker;

class RestBackend final : public DatabaseBackend, public std::enable_shared_from_this<RestBackend> {
public:
    // `databaseUrl` is "https://host" (a trailing '/' is dropped).
    static std::shared_ptr<RestBackend> make(std::string databaseUrl, std::optional<std::string> authToken);
    ~RestBackend() override;

    void read(const DatabasePath&, const QueryParams&, ReadCompletion) override;
    void write(WriteKind, const DatabasePath&, Json value, WriteCompletion) override;
    void post(const DatabasePath&, Json value, PostCompletion) override;
    uint64_t listen(const DatabasePath&, const QueryParams&, ValueHandler, CancelHandler) override;
    void unlisten(uint64_t id) override;
    bool isLocal() const override { return false; }

    // Seconds between a dropped stream and its reconnection; it doubles with
    // each failed reconnect in a row, up to maxReconnectDelay.
    static constexpr double reconnectDelay = 3.0;
    static constexpr double maxReconnectDelay = 60.0;
    // A stream that stays silent this long (no event, not even the server's
    // keep-alive, sent every 30 s) is taken as dead and reconnected.
    static constexpr double quietLimit = 90.0;
    // Failed connections in a row after which the observer hears one error
    // (a network error to its cancel handler); it keeps retrying, and hears
    // again only after the stream has worked in between.
    static constexpr int failuresBeforeError = 3;
    // The longest reply or stream event kept in memory; a longer one is one
    // failure (the request's error, or the observer's cancellation).
    void setMaxReplyBytes(size_t bytes) { m_maxReplyBytes = bytes; }
    static constexpr size_t defaultMaxReplyBytes = 8 * 1024 * 1024;

private:
    struct Listener;
    RestBackend(std::string databaseUrl, std::optional<std::string> authToken);
    std::string url(const DatabasePath&, const QueryParams&) const;
    void connect(uint64_t listenerId);
    void handleEvent(uint64_t listenerId, const std::string& event, const std::string& data);
    void streamEnded(uint64_t listenerId, long status, const std::optional<std::string>& transportError);
    void streamFailed(uint64_t listenerId);
    void watch(uint64_t listenerId, uint64_t connection);
    void finishWithError(uint64_t listenerId, DatabaseError);
    // Sends one request; `done` gets the status and body on the main queue.
    void request(std::string method, const DatabasePath&, const QueryParams&, std::optional<std::string> body,
        OnceCallback<void(long status, std::optional<std::string> transportError, const std::string& body)> done);

    std::string m_databaseUrl;
    std::optional<std::string> m_authToken;
    std::unique_ptr<CurlWorker> m_worker;
    std::unordered_map<uint64_t, std::shared_ptr<Listener>> m_listeners; // main thread only
    uint64_t m_nextListenerId = 1;
    size_t m_maxReplyBytes = defaultMaxReplyBytes;
};

} // namespace kit
