// Registers resets of the cloud singletons with the test environment, so
// every test starts with no database instance, analytics sink or push state
// left by the one before. Linked whole into every test that uses
// kit_testing_cloud, since nothing refers to it by name.
#include "kit/cloud/Analytics.h"
#include "kit/cloud/Database.h"
#include "kit/cloud/Messaging.h"
#include "kit/testing/TestEnvironment.h"

namespace {
const bool registered = [] {
    kit::testing::addTestReset([] {
        kit::Database::reset();
        kit::Analytics::removeAllSinks();
        kit::Messaging::reset();
    });
    return true;
}();
}
