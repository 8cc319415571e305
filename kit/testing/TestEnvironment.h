// TestEnvironment: the smallest world a test needs.
//
// AppTest is a GoogleTest fixture that gives each test a fresh app home (a
// temporary folder, removed afterwards), a ManualClock set to a fixed date,
// an empty main run loop owned by the test thread, fresh user defaults, no
// leftover notification observers, and UTC and en_US as the device time zone
// and locale (a test may set others; they are undone afterwards). Before
// and after every test it runs every singleton's reset
// (kit/base/SingletonResets.h), then the resets test helpers register with
// addTestReset() (their fakes and test settings), so a fixture never resets
// a singleton by hand.
//
// Two kinds of real-time wait, named apart. A hang guard (runUntilDone)
// waits for work on other threads that must come: it returns as soon as its
// condition holds, and its limit only stops a test that would otherwise
// hang, so it is long enough for a starved or sanitized machine. A poll
// (pollUntil) asks whether something that may rightly never happen does so
// within a budget its caller states; it must stay short, since a test
// pays it in full every time the answer is no.
#pragma once

#include "kit/base/Clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace kit::testing {

// Registers a test helper's reset that AppTest runs before and after every
// test, after the singletons' own resets.
void addTestReset(std::function<void()>);
void runTestResets();

// The real time a hang guard allows: far beyond any wait on a loaded
// machine, well within ctest's time for a test.
constexpr double hangGuardSeconds = 120;

// Runs the main run loop until `done`; false only when the hang guard ran
// out. The manual clock stands still.
[[nodiscard]] bool runUntilDone(const std::function<bool()>& done);
// Runs the main run loop until `done`, moving the manual clock `clockStep`
// seconds whenever `pollSeconds` of real time pass without it: for work on
// other threads whose result then waits on the clock's timers. A hang
// guard: false only when its real time ran out.
[[nodiscard]] bool runUntilDoneMovingClock(const std::function<bool()>& done, double clockStep, double pollSeconds = 0.05);
// Runs the main run loop until `done` or `realSeconds` pass, for a
// condition that may rightly never hold. The manual clock stands still.
bool pollUntil(const std::function<bool()>& done, double realSeconds);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main run loop for `seconds` of manual-clock time.
    void runFor(double seconds);
    // The two kinds of real-time wait (see above).
    [[nodiscard]] bool runUntilDone(const std::function<bool()>& done) { return testing::runUntilDone(done); }
    [[nodiscard]] bool runUntilDoneMovingClock(const std::function<bool()>& done, double clockStep, double pollSeconds = 0.05)
    {
        return testing::runUntilDoneMovingClock(done, clockStep, pollSeconds);
    }
    bool pollUntil(const std::function<bool()>& done, double realSeconds) { return testing::pollUntil(done, realSeconds); }

    std::shared_ptr<ManualClock> clock;
    std::filesystem::path home;
};

} // namespace kit::testing
