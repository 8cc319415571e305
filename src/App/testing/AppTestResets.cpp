// Registers a reset of the shared app delegate with the test environment, so
// every test opens the store under its own fresh app home with the reload
// flags cleared, and the libraries under the app reach this delegate through
// the shell operations. Linked whole into every test that uses app_testing, since
// nothing refers to it by name.
#include "App/AppDelegate.h"
#include "App/ShellHooks.h"
#include "kit/testing/TestEnvironment.h"

namespace {
const bool registered = [] {
    kit::testing::addTestReset([] {
        AppDelegate::resetShared();
        ShellHooks::installOperations();
    });
    return true;
}();
}
