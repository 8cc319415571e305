// RunLoop: the main run loop.
//
// One instance (mainRunLoop()) runs every UI block, completion and timer on
// the main thread. Blocks may be posted from any thread; they run in posting
// order. Delayed blocks and timers run in due-time order on kit::clock()'s
// monotonic time (see Clock.h); at equal due times, in the order they were
// scheduled.
//
// With the system clock, runOnce() sleeps until the next due block. With a
// ManualClock nothing sleeps: runFor(seconds) moves the clock from one due
// time to the next, running what falls due, including blocks queued from
// within other blocks. runUntil() waits in real time for work from other
// threads (network replies, worker results) without moving a manual clock.
#pragma once

#include "kit/base/Queue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <condition_variable>
#include <optional>

namespace kit {

class RunLoop final : public Queue {
public:
    RunLoop();

    void async(Block) override;
    void asyncAfter(double seconds, Block) override;
    // Runs the block on the next turn: not in the runOnce() running now,
    // which runs what its blocks post with async() too (nor before the
    // frame the desktop host draws after it), but at the start of the next
    // one. Work split so that each turn's frame is drawn in time.
    void asyncNextTurn(Block);
    const std::string& label() const override { return m_label; }
    bool isCurrent() const override;

    // Runs every block that is due now, then waits at most maxWait real
    // seconds for more work if none was run. Returns the number of blocks run.
    int runOnce(double maxWait = 0);
    // Waits at most maxWait real seconds, running nothing, until a block is
    // ready or a delayed one falls due (with a manual clock: only for a
    // ready one). Returns at once when one is already.
    void waitForWork(double maxWait);
    // Runs until quit() (the desktop host uses its own loop over runOnce()).
    void run();
    void quit();
    // Runs for `seconds` of clock time. With a manual clock this advances it
    // (both its wall and its monotonic time).
    void runFor(double seconds);
    // Runs until `done` returns true or `limit` real seconds have passed.
    // Returns done().
    bool runUntil(const std::function<bool()>& done, double limit = 5.0);
    // Runs blocks that are due now until none is left.
    void drain();
    // Waits up to `limit` real seconds, running nothing, until a block is
    // queued to run now (tests: "the reply has been posted"). Returns whether one is.
    bool waitForQueuedBlock(double limit = 5.0);
    // Due time of the earliest delayed block (monotonic), if any.
    std::optional<double> nextDueTime() const;
    // Whether a block ran since the last call that may have changed what
    // shows: any block but a quiet timer's (Timer::scheduledQuiet). Main thread.
    bool takeLoudWork();

    // Makes the calling thread the main thread (at start-up and in tests).
    void adoptCurrentThread();
    // Drops every queued block and timer (between tests), must-run
    // completions among them without a failed check.
    void reset();

private:
    friend class Timer;
    uint64_t scheduleAt(double due, Block);
    void cancel(uint64_t id);
    bool runDue();
    // Makes the blocks posted for the next turn ready; false when there were none.
    bool startTurn();

    std::string m_label = "main";
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Block> m_ready;
    std::deque<Block> m_nextTurn;
    // (due time, sequence) → block; the sequence keeps equal times in order.
    std::map<std::pair<double, uint64_t>, Block> m_delayed;
    std::map<uint64_t, double> m_dueById;
    uint64_t m_nextSequence = 1;
    // Blocks run on the main thread, and quiet timers' among them, since takeLoudWork().
    uint64_t m_blocksRun = 0;
    uint64_t m_quietBlocksRun = 0;
    bool m_quit = false;
    std::thread::id m_thread;
};

// A one-shot or repeating timer on the main run loop. It stops firing when
// invalidated or destroyed, so an owner that goes away gets no late call.
// A quiet timer's firing alone does not make the desktop host draw the
// window again: its block changes nothing that shows, or says what it
// changed (ScreenUpdates in kit/ui), as a video view's look for its next
// picture does.
class Timer {
public:
    static std::unique_ptr<Timer> scheduled(double interval, bool repeats, std::function<void(Timer&)> fire);
    static std::unique_ptr<Timer> scheduledQuiet(double interval, bool repeats, std::function<void(Timer&)> fire);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const { return m_valid; }
    double interval() const { return m_interval; }
    // Fires now (out of schedule), as the platform's fire() does.
    void fire();

private:
    Timer(double interval, bool repeats, std::function<void(Timer&)> fire);
    void schedule();
    double m_interval;
    bool m_repeats;
    bool m_quiet = false;
    bool m_valid = true;
    uint64_t m_scheduled = 0;
    std::optional<double> m_due; // of the next tick, on the monotonic clock
    std::function<void(Timer&)> m_fire;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kit
