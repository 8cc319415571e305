#include "Core/DelayedBlocks.h"
#include "kit/base/Checks.h"

#include <algorithm>

void DelayedBlocks::add(std::unique_ptr<kit::Timer> delay)
{
    KIT_ASSERT_MAIN_THREAD();
    std::erase_if(m_delays, [](const auto& held) { return !held->isValid(); });
    if (delay)
        m_delays.push_back(std::move(delay));
}

void DelayedBlocks::cancel()
{
    KIT_ASSERT_MAIN_THREAD();
    // Moved out first: a timer's destruction never reaches back into this list.
    auto delays = std::move(m_delays);
    m_delays.clear();
}

bool DelayedBlocks::hasPending() const
{
    return std::any_of(m_delays.begin(), m_delays.end(), [](const auto& held) { return held->isValid(); });
}
