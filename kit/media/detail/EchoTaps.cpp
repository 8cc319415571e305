/*
 * Writes the taps and mix as one aecho description, with the dry share as input gain and the wet
 * share multiplied into each decay.
 */
#include "kit/media/detail/EchoTaps.h"

#include <algorithm>
#include <cstdio>

namespace kit {

std::string echoFilter(const std::vector<EchoTap>& taps, double mixPercent)
{
    double mix = std::clamp(mixPercent, 0.0, 100.0) / 100.0;
    double total = 0;
    for (const auto& tap : taps)
        total += tap.decay;
    double loudest = (1 - mix) + mix * total;
    // Full gain holds until loudest passes about 1.43; at mix 100 with decays totalling 3, it is 1
    // / 2.1, about 0.476.
    double outGain = std::clamp(1.0 / std::max(1.0, loudest * 0.7), 0.05, 1.0);
    std::string delays, decays;
    char number[32];
    // One pass fills both lists, keeping each decay at its delay's position.
    for (const auto& tap : taps) {
        std::snprintf(number, sizeof number, "%s%.3f", delays.empty() ? "" : "|", tap.delayMilliseconds);
        delays += number;
        // aecho wants decays in (0, 1].
        std::snprintf(number, sizeof number, "%s%.5f", decays.empty() ? "" : "|", std::clamp(mix * tap.decay, 0.00001, 1.0));
        decays += number;
    }
    char text[96];
    std::snprintf(text, sizeof text, "aecho=in_gain=%.5f:out_gain=%.5f:delays=", 1 - mix, outGain);
    return text + delays + ":decays=" + decays;
}

} // namespace kit
