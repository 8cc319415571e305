/*
 * Serves a JSON tree over HTTP on a local port, with reads, writes and event streams that follow
 * changes. Requests arrive on httplib's threads and test calls on the test's, so the tree, the
 * request log and the streams share one mutex. A write alters the tree, then queues event text on
 * each open stream it touches and wakes the stream providers, which send the text from their own
 * connections.
 */
#include "kit/testing/cloud/FakeDatabaseServer.h"

#include "kit/cloud/DatabasePath.h"
#include "kit/cloud/JsonTree.h"
#include "kit/cloud/PushIdGenerator.h"

#include <httplib.h>

#include <deque>

namespace kit::testing {

// One open event stream. `outgoing` holds finished event text in sending order; `closing` lets
// what is queued go out first and takes nothing new. Both are guarded by the server's mutex.
struct FakeDatabaseServer::Stream {
    DatabasePath path;
    QueryParams query;
    std::deque<std::string> outgoing;
    bool closing = false;
};

namespace {

std::string eventText(const std::string& event, const std::string& data)
{
    // The blank line ends the event; without it a client would go on waiting for more fields.
    return "event: " + event + "\ndata: " + data + "\n\n";
}

std::string message(const DatabasePath& path, const Json& data)
{
    // Dumped without indentation so the JSON fits the one data line, and with invalid UTF-8
    // replaced, since a strict dump would throw.
    return Json { { "path", "/" + path.string() }, { "data", data } }.dump(-1, ' ', false, Json::error_handler_t::replace);
}

DatabasePath pathOf(const std::vector<std::string>& segments)
{
    DatabasePath path;
    for (const auto& segment : segments)
        path = path.appending(segment);
    return path;
}

void reply(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

} // namespace

FakeDatabaseServer::FakeDatabaseServer(Json tree)
    : m_server(std::make_unique<httplib::Server>())
    , m_tree(std::move(tree))
{
    const char* pattern = R"((/.*)\.json)";
    m_server->Get(pattern, [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "GET"); });
    m_server->Put(pattern, [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "PUT"); });
    m_server->Patch(pattern, [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "PATCH"); });
    m_server->Post(pattern, [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "POST"); });
    m_server->Delete(pattern, [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "DELETE"); });
    m_server->set_tcp_nodelay(true);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Wait until it listens: httplib's stop() does nothing on a server not yet running, so an
    // early destructor could then hang in join().
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeDatabaseServer::~FakeDatabaseServer()
{
    {
        // Set under the lock and announced before stop(), so providers asleep on the condition
        // give up and their connections can end before the join.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string FakeDatabaseServer::url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void FakeDatabaseServer::requireAuthToken(std::optional<std::string> token)
{
    std::lock_guard lock(m_mutex);
    m_authToken = std::move(token);
}

Json FakeDatabaseServer::tree() const
{
    std::lock_guard lock(m_mutex);
    return m_tree;
}

Json FakeDatabaseServer::valueAt(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto parsed = DatabasePath::parse(path);
    // A path that does not parse reads the whole tree; put() and patch() likewise take it as the
    // root.
    return parsed ? JsonTree::get(m_tree, *parsed) : m_tree;
}

void FakeDatabaseServer::put(const std::string& path, Json value)
{
    auto parsed = DatabasePath::parse(path).value_or(DatabasePath());
    std::lock_guard lock(m_mutex);
    JsonTree::set(m_tree, parsed, value);
    changed(false, parsed.segments(), value);
}

void FakeDatabaseServer::patch(const std::string& path, Json values)
{
    auto parsed = DatabasePath::parse(path).value_or(DatabasePath());
    std::lock_guard lock(m_mutex);
    // A refused update sends no event.
    if (JsonTree::update(m_tree, parsed, values))
        changed(true, parsed.segments(), values);
}

void FakeDatabaseServer::sendEvent(const std::string& event, const std::string& data)
{
    {
        std::lock_guard lock(m_mutex);
        for (auto& stream : m_streams) {
            if (!stream->closing)
                stream->outgoing.push_back(eventText(event, data));
        }
    }
    m_wake.notify_all();
}

void FakeDatabaseServer::closeStreams()
{
    {
        std::lock_guard lock(m_mutex);
        for (auto& stream : m_streams)
            stream->closing = true;
    }
    m_wake.notify_all();
}

std::vector<FakeDatabaseServer::Request> FakeDatabaseServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t FakeDatabaseServer::streamsOpened() const
{
    std::lock_guard lock(m_mutex);
    return m_streamsOpened;
}

// Tells the streams of a change. Call it with the mutex held and after the tree was altered, since
// one branch below reads the new value from the tree.
void FakeDatabaseServer::changed(bool isPatch, const std::vector<std::string>& segments, const Json& data)
{
    DatabasePath changedPath = pathOf(segments);
    std::vector<DatabasePath> targets;
    // A patch touches just the children it names: {"a": 1} at /rooms concerns a stream on /rooms/a
    // but not one on /rooms/b.
    if (isPatch) {
        for (auto it = data.begin(); it != data.end(); ++it)
            targets.push_back(changedPath.appending(DatabasePath::parse(it.key()).value_or(DatabasePath())));
    } else {
        targets.push_back(changedPath);
    }
    for (auto& stream : m_streams) {
        if (stream->closing)
            continue;
        bool touched = false;
        // Either may lie above the other: a stream on /a sees a write to /a/b, and a stream on
        // /a/b sees one to /a.
        for (const auto& target : targets)
            touched = touched || stream->path.contains(target) || target.contains(stream->path);
        if (!touched)
            continue;
        // A change at or below the stream's path is passed on as it is, with its path relative to
        // the stream. A limit rules that out, as one new child may push another out of the window,
        // and so does a change from above, whose data is not rooted at the stream. Those get the
        // stream's whole value afresh.
        bool limited = stream->query.limitToFirst || stream->query.limitToLast;
        if (!limited && stream->path.contains(changedPath)) {
            stream->outgoing.push_back(eventText(isPatch ? "patch" : "put", message(stream->path.relative(changedPath), data)));
        } else {
            Json node = JsonTree::applyQuery(JsonTree::get(m_tree, stream->path), stream->query);
            stream->outgoing.push_back(eventText("put", message(DatabasePath(), node)));
        }
    }
    m_wake.notify_all();
}

// Answers every method: logs the request, checks the token, path and query in that order, then
// opens a stream or reads or writes the tree. The lock is held throughout, except once a stream is
// set up, so a write and its events are one step to other requests.
void FakeDatabaseServer::handle(const httplib::Request& request, httplib::Response& response, const std::string& method)
{
    Request recorded;
    recorded.method = method;
    recorded.path = request.path;
    for (const auto& [name, value] : request.params)
        recorded.parameters[name] = value;
    recorded.eventStream = request.get_header_value("Accept") == "text/event-stream";

    std::unique_lock lock(m_mutex);
    // Logged before any check, so requests() shows refused ones too.
    m_requests.push_back(recorded);
    if (m_authToken && (!request.has_param("auth") || request.get_param_value("auth") != *m_authToken)) {
        reply(response, 401, { { "error", "Permission denied" } });
        return;
    }
    std::string pathText = request.matches[1];
    DatabasePath path;
    if (pathText != "/") {
        auto parsed = DatabasePath::parse(pathText);
        if (!parsed) {
            reply(response, 400, { { "error", "Invalid path" } });
            return;
        }
        path = *parsed;
    }

    QueryParams query;
    if (request.has_param("orderBy")) {
        // The value is a JSON string, so its quotes are part of the match; ordering by key is the
        // one order accepted.
        if (request.get_param_value("orderBy") != "\"$key\"") {
            reply(response, 400, { { "error", "orderBy must be a valid JSON encoded path" } });
            return;
        }
        query.orderByKey = true;
    }
    // std::stoul throws both for text that does not start with a number and for one out of range.
    try {
        if (request.has_param("limitToFirst"))
            query.limitToFirst = static_cast<unsigned>(std::stoul(request.get_param_value("limitToFirst")));
        if (request.has_param("limitToLast"))
            query.limitToLast = static_cast<unsigned>(std::stoul(request.get_param_value("limitToLast")));
    } catch (const std::exception&) {
        reply(response, 400, { { "error", "limit must be a number" } });
        return;
    }
    if ((query.limitToFirst || query.limitToLast) && !query.orderByKey) {
        reply(response, 400, { { "error", "orderBy must be defined when other query parameters are defined" } });
        return;
    }

    if (method == "GET" && recorded.eventStream) {
        auto stream = std::make_shared<Stream>();
        stream->path = path;
        stream->query = query;
        // The first event is the present value. Taking it and joining the list under one lock
        // means a write is either in this value or queued after it, never lost between.
        stream->outgoing.push_back(eventText("put", message(DatabasePath(), JsonTree::applyQuery(JsonTree::get(m_tree, path), query))));
        m_streams.push_back(stream);
        ++m_streamsOpened;
        // The provider takes the mutex itself when httplib calls it to write the body.
        lock.unlock();
        response.set_chunked_content_provider("text/event-stream",
            [this, stream](size_t, httplib::DataSink& sink) {
                std::unique_lock streamLock(m_mutex);
                // The time limit hands control back to httplib even on a quiet stream; returning
                // true with no bytes asks to be called again.
                m_wake.wait_for(streamLock, std::chrono::milliseconds(50), [&] { return m_stopping || stream->closing || !stream->outgoing.empty(); });
                if (m_stopping)
                    return false;
                // Checked with the queue empty, so events queued before closeStreams() still reach
                // the client before the body ends.
                if (stream->closing && stream->outgoing.empty()) {
                    streamLock.unlock();
                    sink.done();
                    return true;
                }
                std::string bytes;
                while (!stream->outgoing.empty()) {
                    bytes += stream->outgoing.front();
                    stream->outgoing.pop_front();
                }
                // Written without the lock, so a slow client cannot hold up other requests or the
                // test.
                streamLock.unlock();
                return bytes.empty() || sink.write(bytes.data(), bytes.size());
            },
            [this, stream](bool) {
                // Runs when httplib is done with the response; from here on changes are no longer
                // queued for this stream.
                std::lock_guard releaseLock(m_mutex);
                std::erase(m_streams, stream);
            });
        return;
    }

    std::optional<Json> body;
    if (method == "PUT" || method == "PATCH" || method == "POST") {
        body = parseJson(request.body);
        if (!body) {
            reply(response, 400, { { "error", "Invalid data; couldn't parse JSON object" } });
            return;
        }
    }
    if (method == "GET") {
        reply(response, 200, JsonTree::applyQuery(JsonTree::get(m_tree, path), query));
    } else if (method == "PUT") {
        // The tree comes first, then the events, then the reply, so a client that has its answer
        // knows the events are already queued.
        JsonTree::set(m_tree, path, *body);
        changed(false, path.segments(), *body);
        reply(response, 200, *body);
    } else if (method == "PATCH") {
        if (!JsonTree::update(m_tree, path, *body)) {
            reply(response, 400, { { "error", "Invalid data; couldn't parse JSON object" } });
            return;
        }
        changed(true, path.segments(), *body);
        reply(response, 200, *body);
    } else if (method == "POST") {
        // The value goes under a fresh name, so streams hear a put at that child's path, not at
        // the path posted to.
        std::string name = PushIdGenerator::shared().next();
        auto target = path.appending(name);
        JsonTree::set(m_tree, target, *body);
        changed(false, target.segments(), *body);
        reply(response, 200, { { "name", name } });
    } else if (method == "DELETE") {
        // Deleting is writing null, and streams are told so by a put of null.
        JsonTree::set(m_tree, path, Json());
        changed(false, path.segments(), Json());
        reply(response, 200, Json());
    }
}

} // namespace kit::testing
