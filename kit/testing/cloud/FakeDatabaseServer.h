// FakeDatabaseServer: a loopback database that speaks the REST and
// event-stream protocol, for tests.
//
// Serves <path>.json on 127.0.0.1 at a random port over an in-memory JSON
// tree: GET (with orderBy="$key" and limitToFirst / limitToLast), PUT,
// PATCH, POST (answering {"name": key}) and DELETE; a GET with
// "Accept: text/event-stream" opens a stream that starts with a put of the
// node and then carries a put or patch for every change that touches it.
// Tests change the tree through the same rules (put/patch) and push
// keep-alive, cancel and auth_revoked events. Every request is recorded.
// When an auth token is required, requests without it get 401.
#pragma once

#include "kit/base/Json.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace kit::testing {

class FakeDatabaseServer {
public:
    struct Request {
        std::string method;
        std::string path; // decoded, as "/a/b.json"
        std::map<std::string, std::string> parameters;
        bool eventStream = false;
    };

    explicit FakeDatabaseServer(Json tree = Json());
    ~FakeDatabaseServer();
    FakeDatabaseServer(const FakeDatabaseServer&) = delete;
    FakeDatabaseServer& operator=(const FakeDatabaseServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string url() const;
    void requireAuthToken(std::optional<std::string> token);

    Json tree() const;
    Json valueAt(const std::string& path) const;
    // Changes the tree as a client's PUT or PATCH would, streams included.
    void put(const std::string& path, Json value);
    void patch(const std::string& path, Json values);
    // Sends an event with this name and raw data line to every open stream.
    void sendEvent(const std::string& event, const std::string& data);
    void sendKeepAlive() { sendEvent("keep-alive", "null"); }
    void sendCancel() { sendEvent("cancel", "null"); }
    void sendAuthRevoked() { sendEvent("auth_revoked", "credential is no longer valid"); }
    // Ends every open stream cleanly, as a server going away would.
    void closeStreams();

    std::vector<Request> requests() const;
    // Streams opened since the start (closed ones included).
    size_t streamsOpened() const;

private:
    struct Stream;
    void handle(const httplib::Request&, httplib::Response&, const std::string& method);
    void openStream(const httplib::Request&, httplib::Response&, std::vector<std::string> segments, Json query);
    // Tells every stream about a change (called with the lock held).
    void changed(bool isPatch, const std::vector<std::string>& segments, const Json& data);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Json m_tree;
    std::optional<std::string> m_authToken;
    std::vector<Request> m_requests;
    std::vector<std::shared_ptr<Stream>> m_streams;
    size_t m_streamsOpened = 0;
    bool m_stopping = false;
};

} // namespace kit::testing
