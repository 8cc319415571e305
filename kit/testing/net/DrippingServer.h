// DrippingServer: a loopback server whose replies never get past their
// headers. Each connection gets a status line, then one more header byte
// every `pause` seconds: well within any reader's time-out, so a reader
// waits on it until it is cancelled or the server stops. A test that checks
// a call does not wait on such a reader stops the server only if the call
// is still waiting after a hang guard's time (kit/testing/HangWatch.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kit::testing {

class DrippingServer {
public:
    explicit DrippingServer(double pauseSeconds = 0.2);
    ~DrippingServer();
    DrippingServer(const DrippingServer&) = delete;
    DrippingServer& operator=(const DrippingServer&) = delete;

    // "http://127.0.0.1:<port>" + path
    std::string url(std::string_view path) const;
    // Connections accepted so far.
    int connections() const { return m_connections; }
    // Closes every connection and ends its threads.
    void stop();

private:
    void serve(int connection);

    const double m_pause;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<int> m_connections { 0 };
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::thread m_acceptor;
    std::vector<std::thread> m_servers;
};

} // namespace kit::testing
