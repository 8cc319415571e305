// PushIdGenerator: the database's 20-character, time-ordered child keys.
//
// A key is 8 characters of milliseconds since 1970 (from kit::clock())
// followed by 12 random characters, in an alphabet whose characters sort in
// the same order as their values. Keys made later sort later; keys made in
// the same millisecond sort in the order made (the random part is
// incremented). Keys are never integer-like, so they sort as text.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace kit {

class PushIdGenerator {
public:
    static PushIdGenerator& shared();
    PushIdGenerator();
    std::string next();

private:
    std::mutex m_mutex;
    std::mt19937_64 m_random;
    int64_t m_lastTime = -1;
    std::array<int, 12> m_lastRandom {};
};

} // namespace kit
