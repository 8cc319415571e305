// LoopbackServer: a real HTTP server on 127.0.0.1 for network tests.
//
// It listens on a random free port on its own thread, records every request
// (method, path, raw query, headers, body) and answers from a script: per
// path, a list of replies served in order, the last one repeating. A reply
// can wait before answering (the wait ends early when the server stops), be
// held back whole until releaseStalls() (the test decides when it comes), or
// announce a longer Content-Length than it sends and then close the
// connection, or stall: send its body up to a point and hold the rest back
// until releaseStalls() (a stream whose server stops answering; a request
// for a range that starts past the point is answered in full).
// Bodies honour byte ranges, as media readers ask for them. Unscripted paths answer 404. Stopping (or destroying) the
// server ends waits, closes connections and joins its threads. Each
// connection carries one request, so stopping never waits on an idle one.
//
// Linking this library also registers AppTest resets for the network
// singletons (reachability override, shared image memory cache).
#pragma once

#include "kit/net/HttpRequest.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace kit::testing {

struct RecordedRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string version;
    std::string path;
    std::string query; // as sent, without '?'
    kit::HttpHeaders headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
    // "GET /feed?v=1 HTTP/1.1"
    std::string requestLine() const { return method + " " + target + " " + version; }
};

struct ScriptedReply {
    int status = 200;
    kit::HttpHeaders headers;
    std::string body;
    double delaySeconds = 0;
    // Answer nothing, not even the status, until releaseStalls() or stop().
    bool held = false;
    // Announce body.size() + 100 bytes, send body, then close.
    bool truncated = false;
    // Send this many bytes of the body, then wait for releaseStalls() or stop().
    std::optional<size_t> stallAfter = std::nullopt;
    // Send body over and over without a length, until the client hangs up or stop().
    bool endless = false;

    static ScriptedReply text(std::string body, int status = 200);
    static ScriptedReply redirect(std::string location, int status = 302);
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + pathAndQuery
    std::string url(std::string_view pathAndQuery) const;

    // Replaces the script for `path` with one reply that repeats.
    void reply(const std::string& path, ScriptedReply);
    // Appends a reply to the script for `path`.
    void enqueue(const std::string& path, ScriptedReply);

    // Lets every held or stalled reply, and those still to come, go on.
    void releaseStalls();

    std::vector<RecordedRequest> requests() const;
    size_t requestCount(std::string_view path) const;

    void stop();

private:
    void handle(const httplib::Request&, httplib::Response&);
    ScriptedReply nextReply(const std::string& path);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    bool m_stallsReleased = false;
    std::map<std::string, std::vector<ScriptedReply>> m_script;
    std::vector<RecordedRequest> m_requests;
};

} // namespace kit::testing
