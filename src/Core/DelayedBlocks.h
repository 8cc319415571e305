// DelayedBlocks: the delayed blocks one owner has scheduled with
// Utils::delay, held for it.
//
// Each block runs at its own time, also when an earlier one of the same
// owner is still pending. Dropping the holder or calling cancel() cancels
// every block still pending, so a screen's delayed work never runs after
// the screen has gone. Main thread only.
#pragma once

#include "kit/base/RunLoop.h"

#include <memory>
#include <vector>

class DelayedBlocks {
public:
    // Keeps the delay until it has run; forgets those that already ran.
    void add(std::unique_ptr<kit::Timer> delay);
    void cancel();
    // Whether a block is still waiting for its time.
    bool hasPending() const;

private:
    std::vector<std::unique_ptr<kit::Timer>> m_delays;
};
