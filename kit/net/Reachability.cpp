/*
 * Answers whether the kernel would route traffic off this machine, trying IPv4 first and IPv6 only
 * when that fails. A pinned answer in one process-wide atomic is looked at before any socket is
 * opened, so it can be set and read from different threads without a lock.
 */
#include "kit/net/Reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace kit {

namespace {

// -1 none, 0 unreachable, 1 reachable.
std::atomic<int> overrideValue { -1 };

bool routeVia(int family)
{
    int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A kernel without this address family fails here, which counts as no route.
    if (fd < 0)
        return false;
    bool routed = false;
    if (family == AF_INET) {
        sockaddr_in target {};
        target.sin_family = AF_INET;
        target.sin_port = htons(9);
        ::inet_pton(AF_INET, "192.0.2.1", &target.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
            sockaddr_in local {};
            socklen_t length = sizeof local;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
                routed = (ntohl(local.sin_addr.s_addr) >> 24) != 127 && local.sin_addr.s_addr != 0;
        }
    } else {
        sockaddr_in6 target {};
        target.sin6_family = AF_INET6;
        target.sin6_port = htons(9);
        ::inet_pton(AF_INET6, "2001:db8::1", &target.sin6_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
            sockaddr_in6 local {};
            socklen_t length = sizeof local;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
                routed = !IN6_IS_ADDR_LOOPBACK(&local.sin6_addr) && !IN6_IS_ADDR_UNSPECIFIED(&local.sin6_addr);
        }
    }
    ::close(fd);
    return routed;
}

} // namespace

bool Reachability::hasRoute() { return routeVia(AF_INET) || routeVia(AF_INET6); }

bool Reachability::isReachable()
{
    // Loaded once, so a concurrent setOverride() cannot change the value between the test and the
    // return.
    int pinned = overrideValue.load();
    if (pinned >= 0)
        return pinned == 1;
    return hasRoute();
}

void Reachability::setOverride(std::optional<bool> reachable)
{
    overrideValue = reachable ? (*reachable ? 1 : 0) : -1;
}

} // namespace kit
