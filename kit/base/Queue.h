// Queues: where work runs.
//
// mainQueue() is the one main run loop that runs all UI work, completions and
// timers. async() always runs the block on a later turn, even when called from
// the main thread. asyncAfter() and timers are measured on kit::clock()'s
// monotonic time (a change of the system date moves no timer), so a test with
// a ManualClock advances them with runFor(). KIT_ASSERT_MAIN_THREAD()
// (kit/base/Checks.h) checks that code runs on the main queue.
//
// Worker queues are real threads: DispatchQueue is a named serial queue,
// globalQueue() a shared concurrent pool and systemQueue() the serial queue
// that platform services answer on when the app expects "not main". Work posted
// to a worker queue never touches views; it posts back with mainQueue().async.
// A worker queue keeps its delayed blocks itself (no thread per block),
// due on kit::clock() as the main queue's, and drops those not yet due when
// it is destroyed. Its threads share their
// state with the queue, so the last owner may let go of it from one of its
// own blocks. kit code that posts to a caller's queue later keeps it alive
// through a QueuePtr; the process-wide queues are handed out as QueuePtr
// too (they are never destroyed). kit::shutdown() ends every worker queue's
// threads before the process exits (kit/base/Shutdown.h); worker threads
// read the clock only for delayed blocks.
#pragma once

#include "kit/base/Checks.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/WeakBind.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

// A block runs once; it may own move-only state (a pending completion).
using Block = OnceCallback<void()>;

class Queue {
public:
    virtual ~Queue() = default;
    virtual void async(Block) = 0;
    virtual void asyncAfter(double seconds, Block) = 0;
    virtual const std::string& label() const = 0;
    // True when the calling thread is running this queue's work.
    virtual bool isCurrent() const = 0;
};

// Shared ownership of a queue kit posts to after the call returns.
using QueuePtr = std::shared_ptr<Queue>;

class RunLoop;
// The main queue: the main run loop seen as a queue.
Queue& mainQueue();
RunLoop& mainRunLoop();
bool isMainThread();

namespace detail {
struct WorkerState;
// Wakes the worker threads that wait for a delayed block: the clock in force moved or changed.
void clockMoved();
// Every worker queue (kit::shutdown): drops its delayed blocks, lets its
// threads finish the blocks due, and waits until they have ended. Blocks
// posted afterwards never run.
void stopWorkerQueues();
}

// A serial queue on its own thread; blocks run in the order they were posted.
class DispatchQueue final : public Queue {
public:
    explicit DispatchQueue(std::string label);
    // Finishes the blocks already due, then joins (from one of its own
    // blocks: lets the thread finish them on its own).
    ~DispatchQueue() override;
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(Block) override;
    void asyncAfter(double seconds, Block) override;
    const std::string& label() const override { return m_label; }
    bool isCurrent() const override;
    // Blocks the caller until every block posted so far has run.
    void sync(Block);

private:
    std::string m_label;
    std::shared_ptr<detail::WorkerState> m_state;
    std::vector<std::thread> m_threads;
};

// A concurrent pool of worker threads; with `background`, its threads run
// below the main thread (runInBackground).
class ConcurrentQueue final : public Queue {
public:
    ConcurrentQueue(std::string label, unsigned threads, bool background = false);
    ~ConcurrentQueue() override; // as DispatchQueue's
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;
    void async(Block) override;
    void asyncAfter(double seconds, Block) override;
    const std::string& label() const override { return m_label; }
    bool isCurrent() const override;

private:
    std::string m_label;
    std::shared_ptr<detail::WorkerState> m_state;
    std::vector<std::thread> m_threads;
};

Queue& globalQueue();
// As globalQueue, for work no frame waits on (media opened and decoded
// ahead, memory brought in for a later frame): its threads run below the
// main thread, so on a machine with fewer free cores than busy threads the
// scheduler does not cut into a turn for them.
Queue& backgroundQueue();
Queue& systemQueue();
// The calling thread, for the rest of its life, runs below the main thread
// (kBackgroundNiceness more niceness than it had; the kernel lets no
// unprivileged thread take it back, so only threads that do nothing else
// call it).
constexpr int kBackgroundNiceness = 10;
void runInBackground();
// The same queues as QueuePtr, for kit calls that keep the queue they answer on.
QueuePtr sharedMainQueue();
QueuePtr sharedGlobalQueue();
QueuePtr sharedSystemQueue();

} // namespace kit
