// PlaybackFeeder: the decoding thread behind a player with a real audio
// device. It decodes the item's sound from the playing position and keeps
// about half a second queued on the device, so the device's pace drives
// decoding. A queue that runs dry while playing (a slow stream) is reported
// through onBuffering on the main queue. Owned by one player; its public
// calls come from the main thread.
#pragma once

#include "kit/playback/AudioOutput.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kit::media_detail {

class PlaybackFeeder {
public:
    // onBuffering(bufferEmpty) runs on the main queue while the feeder lives.
    PlaybackFeeder(std::string url, AudioOutput& output, std::function<void(bool bufferEmpty)> onBuffering);
    ~PlaybackFeeder();
    PlaybackFeeder(const PlaybackFeeder&) = delete;
    PlaybackFeeder& operator=(const PlaybackFeeder&) = delete;

    void play(double fromSeconds);
    void pause();
    void setVolume(float volume);

private:
    void run();

    std::string m_url;
    AudioOutput& m_output;
    std::function<void(bool)> m_onBuffering;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_playing = false;
    std::optional<double> m_seekTo;
    float m_volume = 1;
    std::thread m_thread;
};

} // namespace kit::media_detail
