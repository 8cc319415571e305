// VideoGeneratorState: what a generator shares with the runs and operations
// it starts: the prepared input, the one-run-at-a-time flag with the run in
// progress, the sound made ahead for a run to come, and the work queues.
//
// Runs and operations hold it (never the generator), so one that is under
// way finishes and reports even when its generator is gone first. The run in
// progress is kept here until it ends. The queues are made on first use and
// kept: runs never overlap, and a queue is never torn down under a writer
// that still posts to it. Any thread.
#pragma once

#include "VideoEditor/VideoGeneratorInput.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kit {
class DispatchQueue;
}

class VideoGeneratorRun;
class VideoGeneratorSound;

class VideoGeneratorState {
public:
    VideoGeneratorState();
    ~VideoGeneratorState();

    VideoGeneratorInput input;

    // False when a run is in progress already; else the caller's run starts.
    bool beginRun();
    void keepRun(std::shared_ptr<VideoGeneratorRun> run);
    // Lets the next run start (nullptr: a run refused before it began).
    void endRun(const VideoGeneratorRun* run);
    bool isGenerating() const { return m_busy.load(); }

    // What a sound made ahead was made of: one music file under a length
    // limit, exported with a preset. A run over the same takes it.
    struct SoundSource {
        std::filesystem::path music;
        std::optional<double> lengthLimit;
        std::string preset;
        bool operator==(const SoundSource&) const = default;
    };
    // Keeps `sound` for the next run over `source`, in place of one kept before (cancelled).
    void keepSoundAhead(SoundSource source, std::shared_ptr<VideoGeneratorSound> sound);
    // The sound kept for `source`, handed over once; null when there is none.
    std::shared_ptr<VideoGeneratorSound> takeSoundAhead(const SoundSource& source);
    // Cancels `sound` unless a run took it or another replaced it.
    void dropSoundAhead(const std::shared_ptr<VideoGeneratorSound>& sound);

    kit::DispatchQueue& generateQueue();
    // Shared: the writer input keeps it until it stops asking for frames.
    std::shared_ptr<kit::DispatchQueue> mediaInputQueue();
    kit::DispatchQueue& mergeAudioQueue();
    kit::DispatchQueue& reverseQueue();

private:
    std::mutex m_mutex;
    std::atomic<bool> m_busy { false };
    std::shared_ptr<VideoGeneratorRun> m_currentRun;
    SoundSource m_soundAheadSource;
    std::shared_ptr<VideoGeneratorSound> m_soundAhead;
    std::unique_ptr<kit::DispatchQueue> m_generateQueue;
    std::shared_ptr<kit::DispatchQueue> m_mediaInputQueue;
    std::unique_ptr<kit::DispatchQueue> m_mergeAudioQueue;
    std::unique_ptr<kit::DispatchQueue> m_reverseQueue;
};
