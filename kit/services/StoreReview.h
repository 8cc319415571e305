// StoreReview: the in-app rating request, simulated.
//
// There is no app store here. requestReview() records the request (time and
// count, kept for the run) and logs what a real device might have done; the
// platform, not the app, decides whether a prompt shows, so the desktop host
// may install a prompt (a small rating dialog) and tests read the record.
// Main queue.
#pragma once

#include "kit/base/Date.h"

#include <functional>
#include <vector>

namespace kit {

class StoreReview {
public:
    using Prompt = std::function<void()>;

    static void requestReview();
    static const std::vector<Date>& requests();
    // The host's rating prompt; called on the main queue after each request.
    static void setPrompt(Prompt prompt);
    // Forgets the record and the prompt (tests).
    static void reset();
};

} // namespace kit
