/*
 * Runs an HTTP server on its own thread and passes the requests of six methods to one handler,
 * which records the request, picks the next scripted reply for its path and turns that into a
 * response. One mutex guards the script, the record and the two flags, and one condition variable
 * wakes the replies that wait. Bodies that stall, repeat or end early are produced by callbacks
 * that the library runs after the handler has returned, so they own their data and look at the
 * flags again themselves.
 */
#include "kit/testing/net/LoopbackServer.h"

#include "kit/net/ImageLoader.h"
#include "kit/net/Reachability.h"
#include "kit/testing/TestEnvironment.h"

#include <httplib.h>

#include <chrono>
#include <strings.h>

namespace kit::testing {

namespace {
// Network singletons start each test clean.
const bool registered = [] {
    addTestReset([] {
        Reachability::setOverride(std::nullopt);
        ImageLoader::shared().clearMemoryCache();
    });
    return true;
}();
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const
{
    // The view may lack a terminating zero, which strcasecmp needs. With duplicate headers the
    // first one wins.
    std::string wanted(name);
    for (auto& header : headers)
        if (strcasecmp(header.first.c_str(), wanted.c_str()) == 0)
            return header.second;
    return std::nullopt;
}

ScriptedReply ScriptedReply::text(std::string body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::redirect(std::string location, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

LoopbackServer::LoopbackServer()
    : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection, so stop() never waits on an idle keep-alive.
    m_server->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Delete(".*", handler);
    m_server->Patch(".*", handler);
    m_server->Options(".*", handler);
    // Binding here, before the thread starts, makes the port known when the constructor returns.
    // If it fails there is no thread, which is why stop() asks whether it is joinable.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Requests before the accept loop runs would still queue on the bound
    // socket, but stop() needs the loop to be running.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop()
{
    {
        // The flag changes under the mutex so that a reply between testing it and going to sleep
        // can't miss the wake-up. Waiting replies must be woken before the join, since the
        // listening thread ends only after its handlers do.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string LoopbackServer::url(std::string_view pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
}

void LoopbackServer::reply(const std::string& path, ScriptedReply reply)
{
    std::lock_guard lock(m_mutex);
    // The new list replaces the old one, so replies still queued for this path are dropped.
    m_script[path] = { std::move(reply) };
}

void LoopbackServer::enqueue(const std::string& path, ScriptedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_script[path].push_back(std::move(reply));
}

void LoopbackServer::releaseStalls()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is never cleared, so held replies that come later pass straight through.
        m_stallsReleased = true;
    }
    m_stopped.notify_all();
}

std::vector<RecordedRequest> LoopbackServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t LoopbackServer::requestCount(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    size_t count = 0;
    // The query is not part of the compared path: "/feed?v=1" counts for "/feed".
    for (auto& request : m_requests)
        count += request.path == path;
    return count;
}

// Expects the caller to hold the mutex. The last reply stays in the list: with A and B queued,
// three requests get A, B and B.
ScriptedReply LoopbackServer::nextReply(const std::string& path)
{
    auto found = m_script.find(path);
    if (found == m_script.end() || found->second.empty())
        return ScriptedReply::text("not found", 404);
    auto reply = found->second.front();
    if (found->second.size() > 1)
        found->second.erase(found->second.begin());
    return reply;
}

void LoopbackServer::handle(const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.version = request.version;
    recorded.path = request.path;
    if (auto mark = request.target.find('?'); mark != std::string::npos)
        recorded.query = request.target.substr(mark + 1);
    for (auto& [name, value] : request.headers) {
        // cpp-httplib adds the peer's addresses as pseudo headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        recorded.headers.emplace_back(name, value);
    }
    recorded.body = request.body;

    ScriptedReply reply;
    {
        // Recording and choosing the reply happen under one lock, so replies are handed out in the
        // order of the record. The request is recorded before any wait, so a test can see it while
        // its reply is still held.
        std::unique_lock lock(m_mutex);
        m_requests.push_back(std::move(recorded));
        reply = nextReply(request.path);
        if (reply.delaySeconds > 0) {
            // The wait releases the mutex, so other requests are served meanwhile. releaseStalls()
            // wakes it too, but only stopping satisfies the condition and cuts the delay short.
            m_stopped.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [this] { return m_stopping; });
            if (m_stopping) {
                response.status = 503;
                return;
            }
        }
        if (reply.held) {
            m_stopped.wait(lock, [this] { return m_stopping || m_stallsReleased; });
            if (m_stopping) {
                response.status = 503;
                return;
            }
        }
    }

    response.status = reply.status;
    std::string contentType = "text/plain";
    for (auto& [name, value] : reply.headers) {
        // The content type is kept apart because the calls that set the body take it as an
        // argument.
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            contentType = value;
        else
            response.set_header(name, value);
    }
    // The order of these branches decides when several options are set: a stall wins over endless,
    // and endless over truncated.
    if (reply.stallAfter) {
        auto body = std::make_shared<std::string>(reply.body);
        // With a body of 10 bytes and a stall after 4, the first call sends bytes 0 to 3, and the
        // next, at offset 4, waits and then sends the other 6. A range that starts at 6 never
        // waits.
        size_t stallAt = std::min(*reply.stallAfter, body->size());
        // Set by the first call and kept for the whole reply, since later calls see only their own
        // offset and can't tell where the reply began.
        auto startedBefore = std::make_shared<std::optional<bool>>();
        response.set_content_provider(body->size(), contentType,
            [this, body, stallAt, startedBefore](size_t offset, size_t length, httplib::DataSink& sink) {
                if (!*startedBefore)
                    *startedBefore = offset < stallAt; // a reply for a later range is the rest of the file
                size_t end = std::min(body->size(), offset + length);
                if (**startedBefore && offset < stallAt)
                    return sink.write(body->data() + offset, std::min(end, stallAt) - offset);
                if (**startedBefore) {
                    std::unique_lock lock(m_mutex);
                    m_stopped.wait(lock, [this] { return m_stopping || m_stallsReleased; });
                    // Returning false makes the library give up on the reply, so the client gets
                    // less than was announced.
                    if (m_stopping)
                        return false;
                }
                return sink.write(body->data() + offset, end - offset);
            });
        return;
    }
    if (reply.endless) {
        // An empty body is replaced by 64 KiB of filler, since repeating nothing would send
        // nothing.
        auto body = std::make_shared<std::string>(reply.body.empty() ? std::string(65536, 'x') : reply.body);
        response.set_chunked_content_provider(contentType, [this, body](size_t, httplib::DataSink& sink) {
            {
                // The lock is released before writing, so a client that reads slowly doesn't block
                // the other requests.
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return false;
            }
            return sink.write(body->data(), body->size());
        });
        return;
    }
    if (!reply.truncated && reply.body.size() <= 64 * 1024) {
        response.set_content(reply.body, contentType);
        return;
    }
    if (!reply.truncated) {
        // A long body goes as it is: the library would compress a plain one
        // for a client that accepts brotli, at its slowest setting (seconds
        // of the test's time for a few megabytes).
        auto body = std::make_shared<std::string>(reply.body);
        response.set_content_provider(body->size(), contentType,
            [body](size_t offset, size_t length, httplib::DataSink& sink) {
                return sink.write(body->data() + offset, std::min(length, body->size() - offset));
            });
        return;
    }
    auto body = std::make_shared<std::string>(reply.body);
    // For a body of 20 bytes, 120 are announced; the first call sends the 20 and the second, at
    // offset 20, returns false.
    response.set_content_provider(body->size() + 100, contentType,
        [body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset < body->size())
                sink.write(body->data() + offset, body->size() - offset);
            // Claiming more than was sent and then failing closes the connection.
            return offset < body->size();
        });
}

} // namespace kit::testing
