/*
 * Supplies audio to record as interleaved float samples, from a generated tone, a decoded file or
 * an SDL capture device. A source is started with a rate and channel count, and each read() then
 * appends to the caller's vector without clearing it. Tone and file produce exactly the frames
 * asked for, while the device hands over whatever has queued up. makeDefault() picks the source:
 * the installed factory first, then the environment, a real device and finally silence.
 */
#include "kit/playback/AudioCaptureSource.h"

#include "kit/playback/AudioOutput.h"
#include "kit/media/detail/AudioDecoder.h"

#include "kit/playback/detail/SDLLibrary.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kit {

namespace {

std::mutex g_factoryMutex;
AudioCaptureSource::Factory g_factory;

// The frame counter runs on across reads, so the wave joins up without a click at block borders.
class ToneSource final : public AudioCaptureSource {
public:
    ToneSource(double frequency, double amplitude) : m_frequency(frequency), m_amplitude(amplitude) {}
    bool start(int sampleRate, int channels, MediaError*) override
    {
        m_rate = sampleRate;
        m_channels = channels;
        return true;
    }
    void stop() override {}
    bool read(int framesDue, std::vector<float>& out) override
    {
        for (int i = 0; i < framesDue; ++i, ++m_frame) {
            // At 441 Hz and 44100 frames a second a cycle takes 100 frames, so frame 25 gives
            // sin(pi/2), the full amplitude.
            float value = static_cast<float>(m_amplitude * std::sin(2 * M_PI * m_frequency * m_frame / m_rate));
            out.insert(out.end(), m_channels, value);
        }
        return true;
    }

private:
    double m_frequency;
    double m_amplitude;
    int m_rate = 44100;
    int m_channels = 1;
    int64_t m_frame = 0;
};

class FileSource final : public AudioCaptureSource {
public:
    explicit FileSource(std::string url) : m_url(std::move(url)) {}
    bool start(int sampleRate, int channels, MediaError* error) override
    {
        MediaError failure;
        m_decoder = media_detail::AudioDecoder::open(m_url, sampleRate, channels, failure);
        if (!m_decoder && error)
            *error = failure;
        m_channels = channels;
        return m_decoder != nullptr;
    }
    void stop() override { m_decoder.reset(); }
    bool read(int framesDue, std::vector<float>& out) override
    {
        size_t start = out.size();
        // Zero-filled before decoding, so frames the decoder doesn't deliver are already silence.
        out.resize(start + static_cast<size_t>(framesDue) * m_channels, 0.0f);
        int filled = 0;
        while (m_decoder && filled < framesDue) {
            // The decoder may return fewer frames than asked. With 2 channels and 200 frames
            // filled, the next write begins 400 floats past start.
            int got = m_decoder->read(out.data() + start + static_cast<size_t>(filled) * m_channels, framesDue - filled);
            if (got <= 0) {
                m_decoder.reset(); // the rest is silence
                break;
            }
            filled += got;
        }
        return true;
    }

private:
    std::string m_url;
    int m_channels = 1;
    std::unique_ptr<media_detail::AudioDecoder> m_decoder;
};

// While m_device is non-zero the object holds one reference on SDL's counted audio subsystem,
// which stop() gives back with the device.
class DeviceSource final : public AudioCaptureSource {
public:
    ~DeviceSource() override { stop(); }
    bool isDevice() const override { return true; }
    bool start(int sampleRate, int channels, MediaError* error) override
    {
        // A second start() would otherwise lose the open device and its reference.
        stop();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error)
                *error = {MediaError::Code::CannotOpen, std::string("No audio capture: ") + SDL_GetError(), 0};
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = static_cast<Uint8>(channels);
        wanted.samples = 1024;
        SDL_AudioSpec obtained{};
        // The 1 asks for capture and the final 0 allows no format changes, so SDL converts to the
        // wanted format. With no callback set, samples collect in SDL's queue for read().
        m_device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
        if (m_device == 0) {
            if (error)
                *error = {MediaError::Code::CannotOpen, std::string("No audio capture: ") + SDL_GetError(), 0};
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_channels = channels;
        // SDL opens devices paused; nothing is captured until this call.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }
    void stop() override
    {
        if (m_device) {
            SDL_CloseAudioDevice(m_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_device = 0;
        }
    }
    void setPaused(bool paused) override
    {
        if (!m_device)
            return;
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
        // Emptied both ways: pausing drops samples not yet read, and resuming starts from fresh
        // sound.
        SDL_ClearQueuedAudio(m_device);
    }
    bool read(int, std::vector<float>& out) override
    {
        if (!m_device)
            return false;
        // The frame count asked for is ignored: the queue is drained in blocks of up to 4096
        // floats until SDL returns 0 bytes. An empty queue still counts as success.
        float block[4096];
        while (true) {
            Uint32 bytes = SDL_DequeueAudio(m_device, block, sizeof block);
            if (bytes == 0)
                break;
            out.insert(out.end(), block, block + bytes / sizeof(float));
        }
        return true;
    }

private:
    SDL_AudioDeviceID m_device = 0;
    int m_channels = 1;
};

} // namespace

std::unique_ptr<AudioCaptureSource> AudioCaptureSource::makeTone(double frequency, double amplitude)
{
    return std::make_unique<ToneSource>(frequency, amplitude);
}

std::unique_ptr<AudioCaptureSource> AudioCaptureSource::makeFile(std::string url)
{
    return std::make_unique<FileSource>(std::move(url));
}

std::unique_ptr<AudioCaptureSource> AudioCaptureSource::makeDevice()
{
    if (!AudioOutput::devicesEnabled() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's "dummy" and "disk" drivers have no microphone behind them. The device count can be -1
    // when SDL can't list devices, which is treated as none.
    bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0
        && SDL_GetNumAudioDevices(1) > 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return real ? std::make_unique<DeviceSource>() : nullptr;
}

void AudioCaptureSource::setDefaultFactory(Factory factory)
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<AudioCaptureSource> AudioCaptureSource::makeDefault()
{
    {
        std::lock_guard lock(g_factoryMutex);
        // Runs with the mutex held, so a factory must not call setDefaultFactory() or
        // makeDefault() itself. A null result falls through to the choices below.
        if (g_factory)
            if (auto source = g_factory())
                return source;
    }
    // A machine without a microphone can still record: $KICKMORA_CAPTURE
    // names a file to capture from, or "tone".
    if (const char* capture = std::getenv("KICKMORA_CAPTURE"); capture && *capture) {
        std::string setting = capture;
        return setting == "tone" ? makeTone() : makeFile(setting);
    }
    if (auto device = makeDevice())
        return device;
    return makeTone(0, 0); // nothing to capture: silence
}

} // namespace kit
