/*
 * Plays a file by running a clock, with a feeder that queues decoded sound when the output is a
 * device. The clock decides the position: currentTime() reads it, the feeder is started from it,
 * and update() sets a one-shot timer for the time left, which leads to reachedEnd(). The first
 * play() also starts a decode of the whole file on a worker, whose result returns through the main
 * queue to fileChecked().
 */
#include "kit/playback/AudioPlayer.h"

#include "kit/playback/PlaybackActivity.h"

#include "kit/base/Queue.h"
#include "kit/media/detail/AudioDecoder.h"
#include "kit/playback/detail/PlaybackFeeder.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace kit {

using media_detail::AudioDecoder;

std::shared_ptr<AudioPlayer> AudioPlayer::make(const std::string& url, MediaError* error, std::unique_ptr<AudioOutput> output)
{
    KIT_ASSERT_MAIN_THREAD();
    MediaError failure;
    auto decoder = AudioDecoder::open(url, 0, 0, failure);
    // Opening alone does not show that the sound decodes, so a first block is read as well. A read
    // of 0 frames still passes; only a negative result fails.
    std::vector<float> probe;
    if (decoder) {
        probe.resize(1024 * static_cast<size_t>(decoder->channels()));
        if (decoder->read(probe.data(), 1024, &failure) < 0)
            decoder.reset();
    }
    if (!decoder) {
        if (error)
            *error = failure;
        return nullptr;
    }
    auto player = std::shared_ptr<AudioPlayer>(new AudioPlayer(url, output ? std::move(output) : AudioOutput::makeDefault()));
    // Without a stated duration the length comes from the frame count: 88200 frames at 44100 Hz
    // give 2 seconds.
    player->m_duration = decoder->duration() > 0
        ? decoder->duration()
        : static_cast<double>(decoder->lengthInFrames()) / decoder->sampleRate();
    player->m_channels = decoder->channels();
    // The probing decoder is kept for metering. Its position has moved on, which does no harm
    // because updateMeters() seeks before it reads.
    player->m_meterDecoder = std::move(decoder);
    return player;
}

AudioPlayer::AudioPlayer(std::string url, std::unique_ptr<AudioOutput> output)
    : m_url(std::move(url)), m_output(std::move(output))
{
    m_clock.setTime(MediaTime::zero());
}

AudioPlayer::~AudioPlayer()
{
    if (m_checkStop)
        *m_checkStop = true;
    PlaybackActivity::report(this, false);
}

double AudioPlayer::currentTime() const
{
    // The clock may run slightly past the end before the end timer fires.
    return std::min(m_clock.time().seconds(), m_duration);
}

void AudioPlayer::setCurrentTime(double seconds)
{
    KIT_ASSERT_MAIN_THREAD();
    m_clock.setTime(MediaTime::fromSeconds(std::clamp(seconds, 0.0, m_duration), 44100));
    // A paused feeder is left alone, since play() gives it the current time later.
    if (m_feeder && m_playing)
        m_feeder->play(currentTime());
    update();
}

void AudioPlayer::setVolume(float volume)
{
    KIT_ASSERT_MAIN_THREAD();
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_feeder)
        m_feeder->setVolume(m_volume);
}

bool AudioPlayer::prepareToPlay()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_failed)
        return false;
    if (m_output->isDevice() && !m_feeder) {
        m_feeder = std::make_unique<media_detail::PlaybackFeeder>(m_url, *m_output, nullptr);
        // Applies a volume that was set before the feeder existed.
        m_feeder->setVolume(m_volume);
    }
    return true;
}

bool AudioPlayer::play()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!prepareToPlay())
        return false;
    if (m_playing)
        return true;
    // At the end no time is left, so without the rewind the end timer would be set for 0 seconds.
    if (currentTime() >= m_duration)
        m_clock.setTime(MediaTime::zero());
    m_playing = true;
    if (m_feeder)
        m_feeder->play(currentTime());
    startCheck();
    update();
    return true;
}

void AudioPlayer::pause()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_playing)
        return;
    m_playing = false;
    if (m_feeder)
        m_feeder->pause();
    update();
}

void AudioPlayer::stop()
{
    KIT_ASSERT_MAIN_THREAD();
    pause();
    m_clock.setTime(MediaTime::zero());
}

void AudioPlayer::update()
{
    PlaybackActivity::report(this, m_playing);
    m_clock.setRate(m_playing ? 1 : 0);
    // The old timer was set for an earlier position or state. At 3 seconds into a 10 second file
    // the new one gets 7 seconds.
    m_endTimer.reset();
    if (!m_playing)
        return;
    double left = std::max(0.0, m_duration - currentTime());
    m_endTimer = Timer::scheduled(left, false, weakBind(*this, [](AudioPlayer& self, Timer&) { self.reachedEnd(); }));
}

void AudioPlayer::reachedEnd()
{
    m_clock.setTime(MediaTime::fromSeconds(m_duration, 44100));
    // Pausing comes before the callback, so a handler that calls play() starts afresh instead of
    // finding the player still playing.
    pause();
    if (onFinishPlaying)
        onFinishPlaying(true);
}

void AudioPlayer::startCheck()
{
    if (m_checkStop)
        return; // the file is checked once
    m_checkStop = std::make_shared<std::atomic<bool>>(false);
    // The worker holds only the url, the shared stop flag and this weak call, so it neither
    // touches the player nor keeps it alive.
    auto report = weakBind(*this, &AudioPlayer::fileChecked);
    globalQueue().async([url = m_url, stop = m_checkStop, report] {
        MediaError error;
        auto decoder = AudioDecoder::open(url, 0, 0, error);
        bool failed = !decoder;
        if (decoder) {
            std::vector<float> block(8192 * static_cast<size_t>(decoder->channels()));
            int read;
            while ((read = decoder->read(block.data(), 8192, &error)) > 0) {
                if (*stop)
                    return;
            }
            failed = read < 0;
        }
        std::optional<MediaError> failure;
        if (failed)
            failure = error;
        mainQueue().async([report, failure]() mutable { report(failure); });
    });
}

void AudioPlayer::fileChecked(const std::optional<MediaError>& failure)
{
    m_fileChecked = true;
    if (failure)
        decodeFailed(*failure);
}

void AudioPlayer::decodeFailed(const MediaError& error)
{
    m_failed = true;
    // Remembered because pause() clears it; a player that was not playing gets the decode error
    // but no finish call. m_failed makes later play() calls return false.
    bool wasPlaying = m_playing;
    pause();
    m_feeder.reset();
    if (onDecodeError)
        onDecodeError(error);
    if (wasPlaying && onFinishPlaying)
        onFinishPlaying(false);
}

void AudioPlayer::updateMeters()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_metering || !m_meterDecoder) {
        m_meter.reset();
        return;
    }
    if (!m_playing) {
        m_meter.reset();
        return;
    }
    // The sound just before the current time, as a device's meter would hear it.
    const int frames = 1024;
    // Places the block so that it ends at the current time: at 1 second in a 44100 Hz file it
    // starts near 0.977.
    double at = std::max(0.0, currentTime() - static_cast<double>(frames) / m_meterDecoder->sampleRate());
    std::vector<float> block(static_cast<size_t>(frames) * m_channels);
    int read = m_meterDecoder->seek(at) ? m_meterDecoder->read(block.data(), frames) : 0;
    if (read > 0)
        m_meter.measure(block.data(), read, m_channels);
    else
        m_meter.reset();
}

} // namespace kit
