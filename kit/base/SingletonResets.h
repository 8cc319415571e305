// SingletonResets: how each process-wide singleton returns to its first
// state, so that tests start from one world.
//
// A singleton that keeps state from one call to the next (a shared instance,
// installed services, settings read at launch) registers once how it goes
// back to its first state, with a SingletonReset at namespace scope in its
// own .cpp. The program never runs them. The test environment
// (kit::testing::AppTest) runs every registered reset before and after each
// test, so a test fixture states only what its test needs and never resets a
// singleton by hand. Resets run in the order they were registered: shared
// libraries start bottom up, so a lower library's singletons are reset before
// a higher one's. Main thread only.
#pragma once

namespace kit {

// Registers `reset` for the test environment; returns true (for a static).
bool registerSingletonReset(void (*reset)());

// Runs every registered reset, in the order of registration.
void runSingletonResets();

// `const kit::SingletonReset resetX { &X::reset };` in X's .cpp.
struct SingletonReset {
    explicit SingletonReset(void (*reset)()) { registerSingletonReset(reset); }
};

} // namespace kit
