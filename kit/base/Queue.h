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

class RunLoop;
// The main queue: the main run loop seen as a queue.
Queue& mainQueue();
RunLoop& mainRunLoop();
bool isMainThread();

// A serial queue on its own thread; blocks run in the order they were posted.
class DispatchQueue final : public Queue {
public:
    explicit DispatchQueue(std::string label);
    ~DispatchQueue() override; // finishes queued blocks, then joins
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(Block) override;
    // Delays on worker queues are real time, measured with a steady clock.
    void asyncAfter(double seconds, Block) override;
    const std::string& label() const override { return m_label; }
    bool isCurrent() const override;
    // Blocks the caller until every block posted so far has run.
    void sync(Block);

private:
    void run();
    std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Block> m_blocks;
    bool m_stopping = false;
    std::thread m_thread;
};

// A concurrent pool of worker threads.
class ConcurrentQueue final : public Queue {
public:
    ConcurrentQueue(std::string label, unsigned threads);
    ~ConcurrentQueue() override;
    void async(Block) override;
    void asyncAfter(double seconds, Block) override;
    const std::string& label() const override { return m_label; }
    bool isCurrent() const override;

private:
    void run();
    std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Block> m_blocks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

Queue& globalQueue();
Queue& systemQueue();

} // namespace kit
