/*
 * Sets up and clears the world around each test, and runs the main loop for the waits. Helpers add
 * their resets to one list for the whole process, which is run both before and after a test, so
 * neither a leftover from outside the fixture nor one from the test itself carries over.
 */
#include "kit/testing/TestEnvironment.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Locale.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/TimeZone.h"
#include "kit/base/UserDefaults.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace kit::testing {

namespace {
// Built on first use, so a helper in another file can register from a static initialiser, whatever
// order the files are initialised in.
std::vector<std::function<void()>>& resets()
{
    static std::vector<std::function<void()>> list;
    return list;
}
}

void addTestReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void runTestResets()
{
    runSingletonResets();
    for (auto& reset : resets())
        reset();
}

void AppTest::SetUp()
{
    std::random_device rd;
    home = std::filesystem::temp_directory_path()
        / ("kickmora-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(home);
    AppPaths::setHome(home);
    // The photo library a test opens is its own, never the machine's pictures.
    ::setenv("KICKMORA_PHOTOS_DIR", (home / "Pictures").c_str(), 1);
    clock = std::make_shared<ManualClock>();
    setClock(clock);
    // The same device zone and locale on every machine, so dates read alike.
    TimeZone::setCurrent(TimeZone::utc());
    Locale::setCurrent(Locale("en_US"));
    mainRunLoop().adoptCurrentThread();
    mainRunLoop().reset();
    UserDefaults::resetStandard();
    NotificationCenter::defaultCenter().removeAllObservers();
    runTestResets();
}

void AppTest::TearDown()
{
    // The resets come first, while the test's clock, home, zone and locale are still in place.
    runTestResets();
    mainRunLoop().reset();
    NotificationCenter::defaultCenter().removeAllObservers();
    UserDefaults::resetStandard();
    setClock(nullptr);
    TimeZone::setCurrent(std::nullopt);
    Locale::setCurrent(std::nullopt);
    AppPaths::setHome({});
    ::unsetenv("KICKMORA_PHOTOS_DIR");
    // With an error code a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

void AppTest::runFor(double seconds) { mainRunLoop().runFor(seconds); }

bool runUntilDone(const std::function<bool()>& done) { return mainRunLoop().runUntil(done, hangGuardSeconds); }

bool runUntilDoneMovingClock(const std::function<bool()>& done, double clockStep, double pollSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(hangGuardSeconds);
    // With a step of 1 and a poll of 0.05, each round waits up to 0.05 s of real time, then moves
    // the clock 1 s.
    while (std::chrono::steady_clock::now() < deadline) {
        if (mainRunLoop().runUntil(done, pollSeconds))
            return true;
        mainRunLoop().runFor(clockStep);
    }
    // The last clock step may have fulfilled the condition after the last look.
    return done();
}

bool pollUntil(const std::function<bool()>& done, double realSeconds) { return mainRunLoop().runUntil(done, realSeconds); }

} // namespace kit::testing
