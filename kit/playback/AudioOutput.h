// AudioOutput: where played sound goes — the machine's audio device
// (through SDL2) or a null output that hears nothing.
//
// Players push interleaved float frames with queue() from their decoding
// thread and keep about half a second queued; the device drains the queue
// in real time, so real output paces decoding. The null output keeps no
// audio at all: its players take their timing from the run loop's clock
// alone, which is the same timing a device gives. makeDefault() gives what
// an installed factory makes (tests listen to what the app plays), else the
// device output when there is a real device (not SDL's dummy driver) and
// devices are enabled, else the null output. Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // True for a real device: a player then decodes and queues its sound.
    virtual bool isDevice() const = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual void queue(const float* samples, int frames) = 0;
    // Frames queued and not yet heard.
    virtual int64_t queuedFrames() const = 0;
    // Drops everything queued (after a seek or a stop).
    virtual void clear() = 0;
    virtual void setPaused(bool paused) = 0;

    static std::unique_ptr<AudioOutput> makeDefault();
    // What makeDefault() gives from now on; nullptr goes back to the device.
    using Factory = std::function<std::unique_ptr<AudioOutput>()>;
    static void setDefaultFactory(Factory factory);
    static std::unique_ptr<AudioOutput> makeNull(int sampleRate = 44100, int channels = 2);
    // Off: makeDefault() always gives the null output (headless runs).
    static void setDevicesEnabled(bool enabled);
    static bool devicesEnabled();
};

} // namespace kit
