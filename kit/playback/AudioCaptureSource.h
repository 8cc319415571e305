// AudioCaptureSource: where a recorder's sound comes from — the machine's
// capture device (SDL2), an audio file, or a generated tone.
//
// The recorder asks for the frames its clock says are due; a file or tone
// hands over exactly that many (a file is followed by silence), so a
// recording made on a ManualClock has the length of the clock time. The
// device hands over what it captured since the last call, whatever was
// asked. makeDefault() gives what was configured with setDefaultFactory()
// (tests), else what $KICKMORA_CAPTURE names (a file, or "tone": headless
// runs), else the capture device when there is one, else silence. Samples are interleaved float; used from one thread.
#pragma once

#include "kit/media/MediaError.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class AudioCaptureSource {
public:
    virtual ~AudioCaptureSource() = default;
    virtual bool start(int sampleRate, int channels, MediaError* error = nullptr) = 0;
    virtual void stop() = 0;
    // Appends captured frames to `out` (about `framesDue` of them); false on failure.
    virtual bool read(int framesDue, std::vector<float>& out) = 0;
    virtual bool isDevice() const { return false; }
    // A paused source takes in nothing: a device stops capturing and drops
    // what it held, so a recording never holds the paused time.
    virtual void setPaused(bool) {}

    static std::unique_ptr<AudioCaptureSource> makeTone(double frequency = 440, double amplitude = 0.5);
    static std::unique_ptr<AudioCaptureSource> makeFile(std::string url);
    // The machine's capture device; null when there is none.
    static std::unique_ptr<AudioCaptureSource> makeDevice();

    using Factory = std::function<std::unique_ptr<AudioCaptureSource>()>;
    static void setDefaultFactory(Factory factory);
    static std::unique_ptr<AudioCaptureSource> makeDefault();
};

} // namespace kit
