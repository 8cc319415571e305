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

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main run loop for `seconds` of manual-clock time.
    void runFor(double seconds);
    // Runs the main run loop until `done` or `limit` real seconds pass.
    bool runUntil(const std::function<bool()>& done, double limit = 5.0);

    std::shared_ptr<ManualClock> clock;
    std::filesystem::path home;
};

} // namespace kit::testing
