// Builds an aecho filter description from echo taps and a wet/dry mix:
// out = (1 − mix)·dry + mix·Σ decayᵢ·dry(t − delayᵢ), scaled to avoid clipping.
// Shared by the distortion and reverb units.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct EchoTap {
    double delayMilliseconds;
    double decay;
};

std::string echoFilter(const std::vector<EchoTap>& taps, double mixPercent);

} // namespace kit
