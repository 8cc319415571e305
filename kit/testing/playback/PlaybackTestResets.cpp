// Registers resets of the playback singletons with the test environment:
// every test starts with a fresh audio session (no permission prompt),
// no now-playing information, no configured capture source, and no real
// audio devices (nor a listening one). Linked whole into every test that uses
// kit_testing_playback, since nothing refers to it by name.
#include "kit/playback/AudioCaptureSource.h"
#include "kit/playback/AudioOutput.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/playback/PlaybackActivity.h"
#include "kit/testing/TestEnvironment.h"

namespace {
const bool registered = [] {
    kit::testing::addTestReset([] {
        kit::AudioSession::resetShared();
        kit::NowPlayingInfoCenter::reset();
        kit::PlaybackActivity::reset();
        kit::AudioCaptureSource::setDefaultFactory(nullptr);
        kit::AudioOutput::setDefaultFactory(nullptr);
        kit::AudioOutput::setDevicesEnabled(false);
    });
    return true;
}();
}
