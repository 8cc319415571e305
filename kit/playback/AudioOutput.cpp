/*
 * Implements the two kinds of output and the choice between them: one pushes samples into an SDL
 * device queue, the other discards them. The installed factory and the device switch are
 * process-wide and are read when makeDefault() runs, so changing them affects later outputs and
 * not those already made. The last resort is the null output, so makeDefault() does not return
 * null.
 */
#include "kit/playback/AudioOutput.h"

#include "kit/playback/detail/SDLLibrary.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kit {

namespace {

std::atomic<bool> g_devicesEnabled{true};
std::mutex g_outputFactoryMutex;
AudioOutput::Factory g_outputFactory;

// Reports an empty queue at all times, so a caller that waits for queued sound to drain goes
// straight on.
class NullOutput final : public AudioOutput {
public:
    NullOutput(int sampleRate, int channels) : m_rate(sampleRate), m_channels(channels) {}
    bool isDevice() const override { return false; }
    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    void queue(const float*, int) override {}
    int64_t queuedFrames() const override { return 0; }
    void clear() override {}
    void setPaused(bool) override {}

private:
    int m_rate;
    int m_channels;
};

// SDL's audio subsystem is initialised once per device and shut down with it.
class DeviceOutput final : public AudioOutput {
public:
    static std::unique_ptr<AudioOutput> open()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        const char* driver = SDL_GetCurrentAudioDriver();
        // These drivers run without sound hardware, so they count as no device. Each failing exit
        // from here on gives back the subsystem reference taken above.
        if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // The callback stays null, which puts SDL in queue mode; SDL_QueueAudio() works only then.
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        SDL_AudioSpec obtained{};
        // With 0 as the allowed changes SDL converts to the wanted format itself, so the byte
        // counts below can rely on float samples.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto output = std::unique_ptr<DeviceOutput>(new DeviceOutput(device, obtained.freq, obtained.channels));
        // SDL opens a device paused; without this call the queue would never drain.
        SDL_PauseAudioDevice(device, 0);
        return output;
    }
    ~DeviceOutput() override
    {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool isDevice() const override { return true; }
    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    void queue(const float* samples, int frames) override
    {
        // SDL counts bytes: 1024 stereo frames are 1024 * 2 * 4 = 8192. queuedFrames() divides by
        // the same frame size.
        SDL_QueueAudio(m_device, samples, static_cast<Uint32>(frames * m_channels * sizeof(float)));
    }
    int64_t queuedFrames() const override
    {
        return SDL_GetQueuedAudioSize(m_device) / (m_channels * sizeof(float));
    }
    void clear() override { SDL_ClearQueuedAudio(m_device); }
    void setPaused(bool paused) override { SDL_PauseAudioDevice(m_device, paused ? 1 : 0); }

private:
    DeviceOutput(SDL_AudioDeviceID device, int rate, int channels) : m_device(device), m_rate(rate), m_channels(channels) {}
    SDL_AudioDeviceID m_device;
    int m_rate;
    int m_channels;
};

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::makeDefault()
{
    {
        // The factory is called with the mutex held, so it must not call makeDefault() or
        // setDefaultFactory() itself. A factory that returns null falls through to the device.
        std::lock_guard lock(g_outputFactoryMutex);
        if (g_outputFactory)
            if (auto output = g_outputFactory())
                return output;
    }
    if (g_devicesEnabled.load()) {
        if (auto device = DeviceOutput::open())
            return device;
    }
    return makeNull();
}

std::unique_ptr<AudioOutput> AudioOutput::makeNull(int sampleRate, int channels)
{
    return std::make_unique<NullOutput>(sampleRate, channels);
}

void AudioOutput::setDefaultFactory(Factory factory)
{
    std::lock_guard lock(g_outputFactoryMutex);
    g_outputFactory = std::move(factory);
}

void AudioOutput::setDevicesEnabled(bool enabled)
{
    g_devicesEnabled.store(enabled);
}

bool AudioOutput::devicesEnabled()
{
    return g_devicesEnabled.load();
}

} // namespace kit
