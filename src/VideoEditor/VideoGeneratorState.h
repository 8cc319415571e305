// VideoGeneratorState: what a generator shares with the runs and operations
// it starts: the prepared input, the one-run-at-a-time flag with the run in
// progress, and the work queues.
//
// Runs and operations hold it (never the generator), so one that is under
// way finishes and reports even when its generator is gone first. The run in
// progress is kept here until it ends. The queues are made on first use and
// kept: runs never overlap, and a queue is never torn down under a writer
// that still posts to it. Any thread.
#pragma once

#include "VideoEditor/VideoGeneratorInput.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kit {
class DispatchQueue;
}

class VideoGeneratorRun;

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

    kit::DispatchQueue& generateQueue();
    // Shared: the writer input keeps it until it stops asking for frames.
    std::shared_ptr<kit::DispatchQueue> mediaInputQueue();
    kit::DispatchQueue& mergeAudioQueue();
    kit::DispatchQueue& reverseQueue();

private:
    std::mutex m_mutex;
    std::atomic<bool> m_busy { false };
    std::shared_ptr<VideoGeneratorRun> m_currentRun;
    std::unique_ptr<kit::DispatchQueue> m_generateQueue;
    std::shared_ptr<kit::DispatchQueue> m_mediaInputQueue;
    std::unique_ptr<kit::DispatchQueue> m_mergeAudioQueue;
    std::unique_ptr<kit::DispatchQueue> m_reverseQueue;
};
