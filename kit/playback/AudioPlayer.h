// AudioPlayer: plays one audio file (a sound-board clip, a recording, a
// trimmed mix) with play, pause, stop, current time and metering.
//
// make() opens the file at once and fails with an error for a missing or
// undecodable file. Time is a PlayerClock on the run loop's clock, like
// Player's. At the end the player stops and calls onFinishPlaying(true).
// While it plays, the whole file is decoded once on a worker queue (and
// for the audio device, when there is one); a decode error stops playback
// and calls onDecodeError once, on the main queue, then onFinishPlaying(false).
// Metering reads the sound at the current time when updateMeters() is
// called. Main-thread type.
#pragma once

#include "kit/playback/AudioLevelMeter.h"
#include "kit/playback/AudioOutput.h"
#include "kit/media/MediaError.h"
#include "kit/playback/PlayerClock.h"

#include "kit/base/RunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::media_detail {
class AudioDecoder;
class PlaybackFeeder;
}

namespace kit {

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    static std::shared_ptr<AudioPlayer> make(const std::string& url, MediaError* error = nullptr,
        std::unique_ptr<AudioOutput> output = nullptr);
    ~AudioPlayer();

    const std::string& url() const { return m_url; }
    double duration() const { return m_duration; }
    double currentTime() const;
    // Moves the position (clamped to the file).
    void setCurrentTime(double seconds);
    bool isPlaying() const { return m_playing; }
    float volume() const { return m_volume; }
    void setVolume(float volume);

    bool prepareToPlay();
    bool play();
    void pause();
    // Pauses and goes back to the start.
    void stop();

    bool isMeteringEnabled() const { return m_metering; }
    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    void updateMeters();
    float averagePower(int channel) const { return m_meter.averagePower(channel); }
    float peakPower(int channel) const { return m_meter.peakPower(channel); }
    int numberOfChannels() const { return m_channels; }
    // Whether the worker has decoded the whole file since play() (a failure
    // has been reported by then).
    bool hasCheckedFile() const { return m_fileChecked; }

    std::function<void(bool successfully)> onFinishPlaying;
    std::function<void(const MediaError&)> onDecodeError;

private:
    AudioPlayer(std::string url, std::unique_ptr<AudioOutput> output);
    void update();
    void reachedEnd();
    void fileChecked(const std::optional<MediaError>& failure);
    void decodeFailed(const MediaError& error);
    void startCheck();

    std::string m_url;
    std::unique_ptr<AudioOutput> m_output;
    std::unique_ptr<media_detail::AudioDecoder> m_meterDecoder;
    std::unique_ptr<media_detail::PlaybackFeeder> m_feeder;
    PlayerClock m_clock;
    double m_duration = 0;
    int m_channels = 0;
    bool m_playing = false;
    // Made when the whole-file check starts; set when the player goes, so the check stops early.
    std::shared_ptr<std::atomic<bool>> m_checkStop;
    bool m_failed = false;
    bool m_fileChecked = false;
    float m_volume = 1;
    bool m_metering = false;
    AudioLevelMeter m_meter;
    std::unique_ptr<Timer> m_endTimer;
};

using AudioPlayerPtr = std::shared_ptr<AudioPlayer>;

} // namespace kit
