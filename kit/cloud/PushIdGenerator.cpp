/*
 * Builds each key from the clock and twelve base-64 digits kept between calls. A new millisecond
 * draws fresh digits, while a repeated one adds one to the previous digits. The mutex covers the
 * whole call, so threads take turns reading and changing them.
 */
#include "kit/cloud/PushIdGenerator.h"

#include "kit/base/Clock.h"

#include <cmath>

namespace kit {

namespace {
constexpr char alphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
}

PushIdGenerator& PushIdGenerator::shared()
{
    static PushIdGenerator generator;
    return generator;
}

PushIdGenerator::PushIdGenerator()
    : m_random(std::random_device {}())
{
}

std::string PushIdGenerator::next()
{
    std::lock_guard lock(m_mutex);
    auto now = static_cast<int64_t>(std::floor(clock().now() * 1000.0));
    if (now == m_lastTime) {
        // Same millisecond: count up so the keys keep their making order.
        int index = 11;
        // Adding one with carry, from the right: digits ending in 5, 63, 63 become 6, 0, 0.
        while (index >= 0 && m_lastRandom[static_cast<size_t>(index)] == 63) {
            m_lastRandom[static_cast<size_t>(index)] = 0;
            --index;
        }
        if (index >= 0)
            ++m_lastRandom[static_cast<size_t>(index)];
    } else {
        std::uniform_int_distribution<int> digit(0, 63);
        for (auto& value : m_lastRandom)
            value = digit(m_random);
    }
    m_lastTime = now;

    std::string id(20, '-');
    int64_t time = now;
    // Fills from the right, lowest digit first: a time of 65 is 1 * 64 + 1 and gives six "-"
    // followed by "00".
    for (int index = 7; index >= 0; --index) {
        id[static_cast<size_t>(index)] = alphabet[time % 64];
        time /= 64;
    }
    for (size_t index = 0; index < 12; ++index)
        id[8 + index] = alphabet[m_lastRandom[index]];
    return id;
}

} // namespace kit
