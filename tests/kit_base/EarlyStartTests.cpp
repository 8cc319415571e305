#include "kit/base/EarlyStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <pthread.h>

namespace {

// What was read of the environment before the libraries' constructors (from
// this program's preinit array, below): one of the variables it was given,
// by the early function itself and by a thread that function began. Plain
// values, so the program's own constructors do not set them again.
constinit char givenName[256] = {};
constinit const char* givenValue = nullptr;
constinit bool readEarly = false;
constinit bool readOnTheEarlyThread = false;

bool readsAsGiven()
{
    const char* value = std::getenv(givenName);
    return value && givenValue && std::strcmp(value, givenValue) == 0;
}

void* readOnThread(void*)
{
    readOnTheEarlyThread = readsAsGiven();
    return nullptr;
}

void beginEarly(int, char**, char** environment)
{
    for (char** entry = environment; entry && *entry && !givenValue; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const size_t length = equals ? static_cast<size_t>(equals - *entry) : 0;
        if (length == 0 || length >= sizeof givenName)
            continue;
        std::memcpy(givenName, *entry, length);
        givenValue = equals + 1;
    }
    kit::adoptEnvironmentEarly(environment);
    readEarly = readsAsGiven();
    pthread_t thread;
    if (pthread_create(&thread, nullptr, readOnThread, nullptr) == 0)
        pthread_join(thread, nullptr);
}
KIT_BEGIN_BEFORE_LIBRARIES(beginEarly);

TEST(EarlyStart, TheEnvironmentIsReadBeforeTheLibrariesConstructorsAsItIsAfter)
{
    ASSERT_NE(givenValue, nullptr) << "the test is given at least one variable";
    EXPECT_TRUE(readsAsGiven()) << givenName;
    EXPECT_TRUE(readEarly) << givenName << " read by the early function";
    EXPECT_TRUE(readOnTheEarlyThread) << givenName << " read by a thread the early function began";
}

} // namespace
