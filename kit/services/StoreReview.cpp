/*
 * Records simulated review requests and queues the host's prompt; the static methods share one
 * function-local state, created on first use and replaced whole by reset().
 */
#include "kit/services/StoreReview.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"


namespace kit {

namespace {
struct State {
    std::vector<Date> requests;
    StoreReview::Prompt prompt;
};

State& state()
{
    static State shared;
    return shared;
}
}

void StoreReview::requestReview()
{
    state().requests.push_back(Date::now());
    KIT_LOG_DEBUG() << "kit/services: store review requested (simulated); a real device may show its rating prompt";
    // The queue gets a copy, so a prompt already queued still runs after setPrompt() or reset().
    if (auto prompt = state().prompt)
        mainQueue().async(prompt);
}

const std::vector<Date>& StoreReview::requests() { return state().requests; }

void StoreReview::setPrompt(Prompt prompt) { state().prompt = std::move(prompt); }

void StoreReview::reset() { state() = State {}; }

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetStoreReview { &StoreReview::reset };

} // namespace kit
