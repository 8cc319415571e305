// A file's sound as its packets, byte for byte, read by FFmpeg itself: two
// exports that must make the same sound are compared packet by packet.
#pragma once

#include <string>
#include <vector>

namespace kit::testing {

// The audio packets of the file in the order it holds them; none when it
// does not open.
std::vector<std::string> soundPackets(const std::string& path);

} // namespace kit::testing
