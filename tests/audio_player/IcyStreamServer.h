// IcyStreamServer: an endless internet-radio stream on 127.0.0.1.
//
// Answers every request with "ICY 200 OK", the icy-name and icy-metaint
// headers and no length, then a WAV header of unknown size followed by a
// 440 Hz tone for as long as the listener reads; metadata blocks (empty)
// sit every metaint bytes when the listener asked for them with
// "Icy-MetaData: 1". Stopping closes every connection and joins the threads.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio_testing {

class IcyStreamServer {
public:
    static constexpr int metaInt = 8000;

    IcyStreamServer();
    ~IcyStreamServer();
    IcyStreamServer(const IcyStreamServer&) = delete;
    IcyStreamServer& operator=(const IcyStreamServer&) = delete;

    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path = "/live") const;
    int connections() const { return m_connections; }
    void stop();

private:
    void accept();
    void serve(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_connections { 0 };
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
};

} // namespace audio_testing
