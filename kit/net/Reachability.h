// Reachability: whether this machine has a usable network route.
//
// The check asks the kernel for a route: it "connects" a UDP socket to a
// documentation address (no packet is sent) for IPv4 and IPv6 and accepts
// the answer when the chosen local address is not a loopback one. It says
// nothing about whether a given server answers. Tests pin the answer with
// setOverride(); linking kit_testing_net makes AppTest
// clear the override around each test.
#pragma once

#include <optional>

namespace kit {

class Reachability {
public:
    // Reachable and no connection needs to be brought up first.
    static bool isReachable();
    static void setOverride(std::optional<bool> reachable);

    // The real check, ignoring any override.
    static bool hasRoute();
};

} // namespace kit
