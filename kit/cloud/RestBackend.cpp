/*
 * Turns database calls into HTTP transfers run by a CurlWorker and brings their results back to
 * the main queue. Single calls go through request(), which gathers the reply and answers when the
 * transfer is done. A listener goes from connect() to handleEvent() for its events and, when its
 * stream drops or falls silent, to streamFailed(), which queues the next connect(). Queued
 * listener work carries an id and looks it up in m_listeners again, so whatever is left over after
 * unlisten() or finishWithError() finds no entry and stops.
 */
#include "kit/cloud/RestBackend.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/cloud/CurlWorker.h"
#include "kit/cloud/EventStreamParser.h"

#include <glib.h>

#include <algorithm>

namespace kit {

// Held by shared_ptr so that a method can keep its listener alive while a handler it calls removes
// the map entry.
struct RestBackend::Listener {
    DatabasePath path;
    QueryParams query;
    ValueHandler onValue;
    CancelHandler onCancel;
    // The node as built up from put and patch events; it is kept across reconnects.
    Json cache;
    uint64_t transferId = 0;
    bool connected = false; // true while a stream transfer is running
    uint64_t connection = 0; // counts connects, so an old watch knows it is stale
    bool heard = false; // an event came since the last watch
    int failures = 0; // connections in a row that ended without any event
    bool errorReported = false;
};

namespace {

// Example: $key in double quotes becomes %22%24key%22.
std::string escape(const std::string& text)
{
    std::string result;
    // Everything but the unreserved characters is escaped.
    if (char* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr)) {
        result = escaped;
        // GLib allocated this buffer, so it has to be released with g_free().
        g_free(escaped);
    }
    return result;
}

// A transport error is checked first, because without a proper answer the status says nothing
// useful. Otherwise the "error" text of a JSON object body is used when there is one: status 500
// with {"error": "busy"} gives "The database answered with status 500: busy", and a 403 with no
// such text gives "Permission denied".
DatabaseError errorForStatus(long status, const std::optional<std::string>& transportError, const std::string& body)
{
    if (transportError)
        return { DatabaseError::Code::network, "The database could not be reached: " + *transportError };
    std::string detail;
    if (auto reply = parseJson(body); reply && reply->is_object())
        detail = jsonString(*reply, "error").value_or("");
    if (status == 401 || status == 403)
        return { DatabaseError::Code::permissionDenied, detail.empty() ? "Permission denied" : detail };
    return { DatabaseError::Code::server,
        "The database answered with status " + std::to_string(status) + (detail.empty() ? "" : ": " + detail) };
}

} // namespace

std::shared_ptr<RestBackend> RestBackend::make(std::string databaseUrl, std::optional<std::string> authToken)
{
    return std::shared_ptr<RestBackend>(new RestBackend(std::move(databaseUrl), std::move(authToken)));
}

RestBackend::RestBackend(std::string databaseUrl, std::optional<std::string> authToken)
    : m_databaseUrl(std::move(databaseUrl))
    , m_authToken(std::move(authToken))
    , m_worker(std::make_unique<CurlWorker>())
{
    while (!m_databaseUrl.empty() && m_databaseUrl.back() == '/')
        m_databaseUrl.pop_back();
    // An empty token counts as none, so url() adds no auth parameter for it.
    if (m_authToken && m_authToken->empty())
        m_authToken.reset();
}

// Defined here because the header only declares CurlWorker, and destroying the unique_ptr needs
// the full type.
RestBackend::~RestBackend() = default;

// Example: limitToFirst 5 without a token ends in ".json?orderBy=%22%24key%22&limitToFirst=5".
std::string RestBackend::url(const DatabasePath& path, const QueryParams& query) const
{
    std::string text = m_databaseUrl + path.encoded() + ".json";
    std::vector<std::string> parameters;
    // The REST protocol refuses a limit without an explicit order.
    if (query.orderByKey || query.limitToFirst || query.limitToLast)
        parameters.push_back("orderBy=" + escape("\"$key\""));
    if (query.limitToFirst)
        parameters.push_back("limitToFirst=" + std::to_string(*query.limitToFirst));
    if (query.limitToLast)
        parameters.push_back("limitToLast=" + std::to_string(*query.limitToLast));
    if (m_authToken)
        parameters.push_back("auth=" + escape(*m_authToken));
    for (size_t index = 0; index < parameters.size(); ++index)
        text += (index == 0 ? "?" : "&") + parameters[index];
    return text;
}

void RestBackend::request(std::string method, const DatabasePath& path, const QueryParams& query,
    std::optional<std::string> body,
    OnceCallback<void(long, std::optional<std::string>, const std::string&)> done)
{
    // Shared by both callbacks: onData appends to it and onDone passes it on, so it lives until
    // the queued block has run.
    auto received = std::make_shared<std::string>();
    CurlWorker::Request request;
    request.method = std::move(method);
    request.url = url(path, query);
    request.body = std::move(body);
    request.maxBytes = m_maxReplyBytes;
    request.onData = [received](long, std::string_view bytes) { received->append(bytes); };
    request.onDone = [received, done = std::move(done)](long status, std::optional<std::string> error) mutable {
        // The block holds the reply and the completion but nothing of the backend, so it does not
        // need the backend to exist when it runs.
        mainQueue().async([received, done = std::move(done), status, error = std::move(error)]() mutable {
            done(status, error, *received);
        });
    };
    m_worker->start(std::move(request));
}

void RestBackend::read(const DatabasePath& path, const QueryParams& query, ReadCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("database read");
    request("GET", path, query, std::nullopt,
        [completion = std::move(completion)](long status, std::optional<std::string> error, const std::string& body) mutable {
            // A transport error or any status outside 200 to 299 is a failure; only after this
            // test is the body read as a value.
            if (error || status < 200 || status >= 300) {
                completion({ Json(), errorForStatus(status, error, body) });
                return;
            }
            auto value = parseJson(body);
            if (!value) {
                completion({ Json(), DatabaseError { DatabaseError::Code::network, "The database's answer is not JSON" } });
                return;
            }
            completion({ std::move(*value), std::nullopt });
        });
}

void RestBackend::write(WriteKind kind, const DatabasePath& path, Json value, WriteCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("database write");
    std::string method = kind == WriteKind::set ? "PUT" : kind == WriteKind::update ? "PATCH" : "DELETE";
    std::optional<std::string> body;
    // A DELETE carries no body, so value is ignored for a remove.
    if (kind != WriteKind::remove)
        body = JsonTree::dump(value);
    request(method, path, {}, std::move(body),
        [completion = std::move(completion)](long status, std::optional<std::string> error, const std::string& reply) mutable {
            if (error || status < 200 || status >= 300)
                completion(errorForStatus(status, error, reply));
            else
                completion(std::nullopt);
        });
}

void RestBackend::post(const DatabasePath& path, Json value, PostCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("database post");
    request("POST", path, {}, JsonTree::dump(value),
        [completion = std::move(completion)](long status, std::optional<std::string> error, const std::string& reply) mutable {
            if (error || status < 200 || status >= 300) {
                completion(errorForStatus(status, error, reply), {});
                return;
            }
            auto answer = parseJson(reply);
            auto name = answer ? jsonString(*answer, "name") : std::nullopt;
            // The key comes from the server, so it is checked to be a usable path segment before
            // the caller gets it.
            if (!name || !DatabasePath::isValidSegment(*name)) {
                completion(DatabaseError { DatabaseError::Code::network, "The database's answer has no valid key" }, {});
                return;
            }
            completion(std::nullopt, *name);
        });
}

uint64_t RestBackend::listen(const DatabasePath& path, const QueryParams& query, ValueHandler onValue, CancelHandler onCancel)
{
    KIT_ASSERT_MAIN_THREAD();
    auto listener = std::make_shared<Listener>();
    listener->path = path;
    listener->query = query;
    listener->onValue = std::move(onValue);
    listener->onCancel = std::move(onCancel);
    uint64_t id = m_nextListenerId++;
    // The entry must be in the map before connect(), which finds the listener by id. No value is
    // delivered from here; the first one comes with the stream's first put or patch event.
    m_listeners.emplace(id, listener);
    connect(id);
    return id;
}

void RestBackend::connect(uint64_t listenerId)
{
    auto it = m_listeners.find(listenerId);
    // A delayed reconnect may arrive after unlisten(), and a listener must not get a second stream
    // while one is running.
    if (it == m_listeners.end() || it->second->connected)
        return;
    auto listener = it->second;
    size_t limit = m_maxReplyBytes;
    // Each connection gets its own parser, so half an event left from a dropped stream cannot mix
    // with the new one. Its callbacks only queue work, which keeps the cache and the handlers on
    // the main thread.
    auto parser = std::make_shared<EventStreamParser>(
        [handle = weakBind(*this, &RestBackend::handleEvent), listenerId](const std::string& event, const std::string& data) {
            mainQueue().async([handle, listenerId, event, data] { handle(listenerId, event, data); });
        },
        // A line or event without end: stop reading and tell the observer once.
        [tooLarge = weakBind(*this, [listenerId, limit](RestBackend& self) {
            self.finishWithError(listenerId, { DatabaseError::Code::network,
                "An event from the database is larger than " + std::to_string(limit) + " bytes" });
        })] { mainQueue().async(tooLarge); },
        limit);
    CurlWorker::Request request;
    request.url = url(listener->path, listener->query);
    request.eventStream = true;
    request.onData = [parser](long status, std::string_view bytes) {
        // Only a 200 reply is an event stream; the body of any other answer is not parsed, and
        // streamEnded() judges it by its status.
        if (status == 200)
            parser->feed(bytes);
    };
    request.onDone = [ended = weakBind(*this, &RestBackend::streamEnded), listenerId](long status, std::optional<std::string> error) {
        mainQueue().async([ended, listenerId, status, error = std::move(error)] { ended(listenerId, status, error); });
    };
    listener->connected = true;
    listener->heard = false;
    listener->transferId = m_worker->start(std::move(request));
    // Raising the connection number makes a timer left from an earlier stream return without
    // acting on this one.
    watch(listenerId, ++listener->connection);
}

// Checks every quietLimit seconds whether anything was heard since the last check. A stream silent
// from the start is dropped after 90 s. With a last event at 10 s, the check at 90 s clears the
// flag and the one at 180 s reconnects, so silence can last nearly two limits before it is
// noticed.
void RestBackend::watch(uint64_t listenerId, uint64_t connection)
{
    mainQueue().asyncAfter(quietLimit, weakBind(*this, [listenerId, connection](RestBackend& self) {
        auto it = self.m_listeners.find(listenerId);
        if (it == self.m_listeners.end() || it->second->connection != connection || !it->second->connected)
            return;
        auto listener = it->second;
        if (listener->heard) {
            listener->heard = false;
            self.watch(listenerId, connection);
            return;
        }
        KIT_LOG_ERROR() << "kit/cloud: the stream for " << listener->path.string() << " went silent; reconnecting";
        self.m_worker->cancel(listener->transferId);
        // Must be false before the retry, since connect() returns early for a connected listener.
        listener->connected = false;
        self.streamFailed(listenerId);
    }));
}

void RestBackend::handleEvent(uint64_t listenerId, const std::string& event, const std::string& data)
{
    auto it = m_listeners.find(listenerId);
    if (it == m_listeners.end())
        return;
    // This copy keeps the listener alive if onValue below calls unlisten().
    auto listener = it->second;
    // Any event, even keep-alive or an unknown one, proves the stream works: it satisfies the
    // watch, restarts the reconnect delay from its shortest and allows a new error report later.
    listener->heard = true;
    listener->failures = 0;
    listener->errorReported = false;
    if (event == "keep-alive")
        return;
    if (event == "cancel") {
        finishWithError(listenerId, { DatabaseError::Code::permissionDenied, "The database cancelled the observer (permission denied)" });
        return;
    }
    if (event == "auth_revoked") {
        finishWithError(listenerId, { DatabaseError::Code::authRevoked, "The database revoked the observer's credentials" });
        return;
    }
    if (event != "put" && event != "patch")
        return;
    auto message = parseJson(data);
    auto pathText = message ? jsonString(*message, "path") : std::nullopt;
    if (!message || !pathText || !message->contains("data")) {
        KIT_LOG_ERROR() << "kit/cloud: skipped a malformed " << event << " event for " << listener->path.string();
        return;
    }
    // Event paths are relative to the listened node; for "/" or an empty path the target stays
    // empty and means the node itself.
    DatabasePath target;
    if (*pathText != "/" && !pathText->empty()) {
        auto parsed = DatabasePath::parse(*pathText);
        if (!parsed) {
            KIT_LOG_ERROR() << "kit/cloud: skipped an event with an invalid path for " << listener->path.string();
            return;
        }
        target = *parsed;
    }
    const Json& value = (*message)["data"];
    // A put replaces what is at the target, a patch replaces only the children it names. With
    // {"a": 1, "b": 2}, a put of 5 at "/a" gives {"a": 5, "b": 2}; a patch of {"b": 3} at "/" then
    // gives {"a": 5, "b": 3}.
    if (event == "put") {
        JsonTree::set(listener->cache, target, value);
    } else if (!JsonTree::update(listener->cache, target, value)) {
        KIT_LOG_ERROR() << "kit/cloud: skipped a malformed patch event for " << listener->path.string();
        return;
    }
    // The query is applied again on each delivery because single events can leave more children in
    // the cache than the limit allows.
    if (listener->onValue)
        listener->onValue(JsonTree::applyQuery(listener->cache, listener->query));
}

void RestBackend::streamEnded(uint64_t listenerId, long status, const std::optional<std::string>& transportError)
{
    auto it = m_listeners.find(listenerId);
    if (it == m_listeners.end())
        return;
    // Cleared first, so that finishWithError() does not cancel a transfer that has already ended.
    it->second->connected = false;
    // An HTTP answer outside 200 to 299 ends the listener for good. A transport error, or a stream
    // the server closed normally, is retried.
    if (!transportError && (status < 200 || status >= 300)) {
        finishWithError(listenerId, errorForStatus(status, std::nullopt, {}));
        return;
    }
    streamFailed(listenerId);
}

void RestBackend::streamFailed(uint64_t listenerId)
{
    auto it = m_listeners.find(listenerId);
    if (it == m_listeners.end())
        return;
    auto listener = it->second;
    // The connection dropped, never came, or the server closed it: come back
    // later, as long as the listener is still wanted, waiting longer while
    // the database stays out of reach.
    ++listener->failures;
    // Reported once per outage, at the third failure in a row. The listener stays registered
    // although its cancel handler is called, and an event resets both fields.
    if (listener->failures >= failuresBeforeError && !listener->errorReported) {
        listener->errorReported = true;
        DatabaseError error { DatabaseError::Code::network, "The database cannot be reached; still trying" };
        if (listener->onCancel)
            listener->onCancel(error);
        else
            KIT_LOG_ERROR() << "kit/cloud: observer of " << listener->path.string() << ": " << error.message;
    }
    // The waits are 3, 6, 12, 24 and 48 s for failures one to five; the sixth doubles to 96 and is
    // cut to 60. The loop stops at the limit, so a long outage cannot make the number grow without
    // end.
    double delay = reconnectDelay;
    for (int i = 1; i < listener->failures && delay < maxReconnectDelay; ++i)
        delay *= 2;
    mainQueue().asyncAfter(std::min(delay, maxReconnectDelay), weakBind(*this, [listenerId](RestBackend& self) {
        self.connect(listenerId);
    }));
}

void RestBackend::finishWithError(uint64_t listenerId, DatabaseError error)
{
    auto it = m_listeners.find(listenerId);
    if (it == m_listeners.end())
        return;
    auto listener = it->second;
    // Erased before the handler runs, so the handler may call listen() or unlisten(), and a second
    // error for the same id finds nothing and is not reported.
    m_listeners.erase(it);
    if (listener->connected)
        m_worker->cancel(listener->transferId);
    if (listener->onCancel)
        listener->onCancel(error);
    else
        KIT_LOG_ERROR() << "kit/cloud: observer of " << listener->path.string() << " ended: " << error.message;
}

void RestBackend::unlisten(uint64_t id)
{
    KIT_ASSERT_MAIN_THREAD();
    auto it = m_listeners.find(id);
    if (it == m_listeners.end())
        return;
    // Between streams there is no transfer to cancel; the pending reconnect finds no entry and
    // does nothing. The cancel handler is not called for a removal the caller asked for.
    if (it->second->connected)
        m_worker->cancel(it->second->transferId);
    m_listeners.erase(it);
}

} // namespace kit
