// AwaitedFirstFrame: the first frame as the desktop host awaits it, for a
// test: expected from its making (before the launch), then drawn and shown
// when the test says, and at its end at the latest, so no later test waits
// on it.
#pragma once

#include "kit/base/FirstFrame.h"

namespace kit::testing {

struct AwaitedFirstFrame {
    AwaitedFirstFrame() { firstFrame().expect(); }
    ~AwaitedFirstFrame() { show(); }
    AwaitedFirstFrame(const AwaitedFirstFrame&) = delete;
    AwaitedFirstFrame& operator=(const AwaitedFirstFrame&) = delete;
    void show()
    {
        firstFrame().drawn();
        firstFrame().shown();
    }
};

} // namespace kit::testing
