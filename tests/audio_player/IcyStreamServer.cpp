/*
 * Streams a generated WAV tone over loopback sockets, paced by how fast each client reads. The
 * constructor binds and listens before starting the accept thread, so the port is known once
 * construction returns. Each accepted connection gets a thread that reads one request, answers it
 * and sends tone until a send fails or stopping is set. The socket and thread lists are filled
 * under the mutex after a check of the stopping flag, so stop() can reach every registered
 * connection.
 */
#include "IcyStreamServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace audio_testing {

namespace {

constexpr int sampleRate = 8000;

void put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

// A live source knows no length: both sizes say "unknown".
std::string wavHeader()
{
    std::string header = "RIFF";
    put32(header, 0xffffffff);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, 1);
    put16(header, 1);
    put32(header, sampleRate);
    // Byte rate is 8000 samples of 2 bytes, so 16000; the next two fields are bytes per frame and
    // bits per sample.
    put32(header, sampleRate * 2);
    put16(header, 2);
    put16(header, 16);
    header += "data";
    put32(header, 0xffffffff);
    return header;
}

// One second of tone.
std::string toneSecond()
{
    std::string samples;
    // 440 whole cycles fit in the second, so copies joined end to end run on without a click.
    for (int i = 0; i < sampleRate; ++i)
        put16(samples, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / sampleRate))));
    return samples;
}

bool sendAll(int socket, const char* data, size_t size)
{
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would kill the test process.
        ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

IcyStreamServer::IcyStreamServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, so the system picks a free one, which getsockname() reads back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    ::listen(m_listener, 8);
    m_acceptThread = std::thread([this] { accept(); });
}

IcyStreamServer::~IcyStreamServer() { stop(); }

std::string IcyStreamServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void IcyStreamServer::stop()
{
    // Only the first caller goes on; the destructor after an explicit stop() does nothing.
    if (m_stopping.exchange(true))
        return;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    {
        // Shutting down wakes threads blocked in recv or send, while the descriptors stay open so
        // their numbers cannot be reused under a running thread.
        std::lock_guard lock(m_mutex);
        for (int socket : m_sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    // Joined first, because this thread is the one that adds to m_threads and m_sockets;
    // afterwards both can be walked without the lock.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    for (auto& thread : m_threads)
        thread.join();
    for (int socket : m_sockets)
        ::close(socket);
}

void IcyStreamServer::accept()
{
    while (!m_stopping) {
        int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            return;
        std::lock_guard lock(m_mutex);
        // stop() sets the flag before it takes the lock, so a late connection is either in the
        // list it walks or turned away here.
        if (m_stopping) {
            ::close(socket);
            return;
        }
        ++m_connections;
        m_sockets.push_back(socket);
        m_threads.emplace_back([this, socket] { serve(socket); });
    }
}

void IcyStreamServer::serve(int socket)
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    std::string lower = request;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool metadata = lower.find("icy-metadata: 1") != std::string::npos;
    std::string head = "ICY 200 OK\r\nicy-name: Loopback FM\r\nContent-Type: audio/wav\r\n";
    if (metadata)
        head += "icy-metaint: " + std::to_string(metaInt) + "\r\n";
    head += "\r\n";
    if (!sendAll(socket, head.data(), head.size()))
        return;

    const std::string second = toneSecond();
    std::string pending = wavHeader();
    // Counts stream bytes, the WAV header included. With 44 + 16000 pending, blocks follow bytes
    // 8000 and 16000, and the last 44 leave 7956 to go.
    size_t untilMeta = metaInt;
    while (!m_stopping) {
        pending += second;
        while (!pending.empty()) {
            size_t take = metadata ? std::min(untilMeta, pending.size()) : pending.size();
            if (!sendAll(socket, pending.data(), take))
                return;
            pending.erase(0, take);
            if (!metadata)
                continue;
            untilMeta -= take;
            if (untilMeta == 0) {
                // A length byte of zero is a whole metadata block with no text.
                const char empty = 0;
                if (!sendAll(socket, &empty, 1))
                    return;
                untilMeta = metaInt;
            }
        }
    }
}

} // namespace audio_testing
