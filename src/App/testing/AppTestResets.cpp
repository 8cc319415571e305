// Installs the app's shell services for every test that uses app_testing,
// after the singletons' own resets (kit/base/SingletonResets.h) have put the
// shared app delegate, the store and the shell operations back to their first
// state, so the libraries under the app reach the real shell. Linked whole into
// every test that uses app_testing, since nothing refers to it by name.
#include "App/ShellHooks.h"
#include "kit/testing/TestEnvironment.h"

namespace {
const bool registered = [] {
    kit::testing::addTestReset([] { ShellHooks::installOperations(); });
    return true;
}();
}
