// The loudest of a run of float samples, as the waveform's peaks take it.
#pragma once

#include <cstddef>

namespace kit::media_detail {

// The largest magnitude among `count` samples, or `floor` when that is
// larger. A sample that is not a number is passed over, as std::max(floor,
// |sample|) passes it over.
float largestMagnitude(const float* samples, std::size_t count, float floor);

} // namespace kit::media_detail
