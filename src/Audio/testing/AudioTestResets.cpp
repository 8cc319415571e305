// Registers a reset of the audio playback model with the test environment,
// so every test starts with nothing playing. Linked whole into every test
// that uses audio_testing, since nothing refers to it by name.
#include "Audio/AudioPlaybackModel.h"
#include "kit/testing/TestEnvironment.h"

namespace {
const bool registered = [] {
    kit::testing::addTestReset([] { AudioPlaybackModel::reset(); });
    return true;
}();
}
