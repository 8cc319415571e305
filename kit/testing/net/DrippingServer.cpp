/*
 * Accepts loopback connections on one thread and hands them to threads of their own, which send
 * the start of a reply and then single bytes until a send fails or the stop flag is set. The flag
 * and the list of serving threads share one mutex. Stopping goes in a fixed order: set the flag,
 * wake the senders, end the accept loop, then join the senders.
 */
#include "kit/testing/net/DrippingServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kit::testing {

DrippingServer::DrippingServer(double pauseSeconds)
    : m_pause(pauseSeconds)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_socket, 16);
    // The port was left at zero, so the system picked a free one; the bound address is read back
    // to learn it.
    socklen_t length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] {
        // Shutting the socket down ends accept().
        for (int connection; (connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ++m_connections;
            std::lock_guard lock(m_mutex);
            // The flag is checked under the lock that also guards the list, so a connection that
            // arrives during a stop is closed here and adds no thread.
            if (m_stopping) {
                ::close(connection);
                break;
            }
            m_servers.emplace_back([this, connection] { serve(connection); });
        }
    });
}

DrippingServer::~DrippingServer() { stop(); }

std::string DrippingServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void DrippingServer::serve(int connection)
{
    // The request is read as it comes, never answered beyond the status line.
    char request[4096];
    ::recv(connection, request, sizeof request, MSG_DONTWAIT);
    bool open = ::send(connection, "HTTP/1.1 200 OK\r\nX-Wait: ", 25, MSG_NOSIGNAL) == 25;
    std::unique_lock lock(m_mutex);
    // The wait gives false when the pause runs out, which sends one more byte, and true once
    // stopping, which ends the loop. MSG_NOSIGNAL turns a client that hung up into a failed send
    // instead of a signal that kills the process.
    while (open && !m_stopped.wait_for(lock, std::chrono::duration<double>(m_pause), [this] { return m_stopping; }))
        open = ::send(connection, "a", 1, MSG_NOSIGNAL) == 1;
    lock.unlock();
    ::close(connection);
}

void DrippingServer::stop()
{
    std::vector<std::thread> servers;
    {
        std::lock_guard lock(m_mutex);
        // A second call returns here, as when the destructor follows an explicit stop.
        if (m_stopping)
            return;
        m_stopping = true;
    }
    m_stopped.notify_all();
    ::shutdown(m_socket, SHUT_RDWR);
    m_acceptor.join();
    {
        // With the acceptor joined, nothing adds to the list any more. The threads are joined
        // outside the lock because they need it to wake from their wait.
        std::lock_guard lock(m_mutex);
        servers.swap(m_servers);
    }
    for (auto& server : servers)
        server.join();
    ::close(m_socket);
}

} // namespace kit::testing
