// AudioPlayerNode: plays scheduled audio files into an engine graph.
//
// scheduleFile() queues a whole file (read from its start, converted to the
// engine's format); play() starts consuming the queue, pause() holds,
// stop() empties it. Each schedule's completion runs once, on a worker
// queue (never on the render thread's lock), when its audio has been
// consumed or the player was stopped. Player time counts the frames this
// player has produced since play() (an effect such as time-pitch pulls it
// at its own pace); node time is the engine's render time.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/media/AudioNode.h"

#include <deque>
#include <functional>

namespace kit::media_detail {
class AudioDecoder;
}

namespace kit {

class AudioPlayerNode final : public AudioNode {
public:
    static std::shared_ptr<AudioPlayerNode> make();
    ~AudioPlayerNode() override;

    void scheduleFile(const AudioFile& file, OnceCallback<void()> completion = nullptr);
    // Frames [startFrame, startFrame + frameCount) of the file.
    void scheduleSegment(const AudioFile& file, int64_t startFrame, int64_t frameCount, OnceCallback<void()> completion = nullptr);
    void play();
    void pause();
    void stop();
    bool isPlaying() const;

    // The player's own time at an engine time; nullopt when not playing.
    std::optional<AudioTime> playerTimeForNodeTime(const AudioTime& nodeTime) const;

protected:
    void render(float* out, int frames, bool& ended) override;
    void resetState() override;
    void prepare(const AudioFormat&) override;

private:
    AudioPlayerNode();
    struct Scheduled {
        std::string url;
        int64_t startFrame = 0;
        int64_t frameCount = -1; // -1: to the end
        OnceCallback<void()> completion;
        std::unique_ptr<media_detail::AudioDecoder> decoder;
        int64_t played = 0;
    };
    void complete(Scheduled&);
    std::deque<Scheduled> m_queue;
    bool m_playing = false;
    bool m_everScheduled = false;
    int64_t m_playedFrames = 0;     // since play()
    std::vector<float> m_scratch;
};

} // namespace kit
