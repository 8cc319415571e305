// kit's main for test programs: GoogleTest's, then kit::shutdown(), so no
// worker thread a test started is still running while exit tears down the
// statics and libraries it uses.
//
// The program's home, between tests and for tests that set none, is a
// folder of its own, removed at the end: work a test left running that
// writes after the test's home is gone must never reach the user's files.
#include "kit/base/Shutdown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    std::random_device random;
    const auto home = std::filesystem::temp_directory_path()
        / ("kickmora-tests-" + std::to_string(random()) + "-" + std::to_string(random()));
    ::setenv("KICKMORA_HOME", home.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    kit::shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
