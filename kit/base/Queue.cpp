#include "kit/base/Queue.h"

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <vector>

#include <sys/resource.h>

namespace kit {

namespace detail {

// What a worker queue's threads use. The threads share it with the queue, so
// a queue destroyed from one of its own blocks leaves its thread a valid
// state to finish on. Delayed blocks are due at a time of
// kit::kit::clock().monotonicNow(); with a manual clock a waiting thread sleeps
// until clockMoved() wakes it.
struct WorkerState {
    const Queue* owner = nullptr; // compared only, never used after the queue is gone
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Block> blocks;
    // (due, sequence) → block; the sequence keeps equal due times in order.
    std::map<std::pair<double, uint64_t>, Block> delayed;
    uint64_t nextSequence = 1;
    bool stopping = false;
    // Threads started and not yet ended; `ended` tells when one ends.
    int running = 0;
    std::condition_variable ended;

    // Its threads have all ended (shutdown).
    bool threadsEnded()
    {
        std::lock_guard lock(mutex);
        return stopping && running == 0;
    }

    void post(Block block)
    {
        {
            std::lock_guard lock(mutex);
            blocks.push_back(std::move(block));
        }
        wake.notify_one();
    }

    void postAfter(double seconds, Block block)
    {
        double due = kit::clock().monotonicNow() + std::max(0.0, seconds);
        {
            std::lock_guard lock(mutex);
            delayed.emplace(std::make_pair(due, nextSequence++), std::move(block));
        }
        // Every thread may be waiting for a later due time.
        wake.notify_all();
    }

    // Moves the delayed blocks that have fallen due into the ready list. The
    // clock is read only for them.
    void promoteDue()
    {
        if (delayed.empty())
            return;
        double now = kit::clock().monotonicNow();
        while (!delayed.empty() && delayed.begin()->first.first <= now) {
            blocks.push_back(std::move(delayed.begin()->second));
            delayed.erase(delayed.begin());
        }
    }
};

namespace {
thread_local const Queue* t_currentQueue = nullptr;

// Every worker state, so a moved clock can wake the threads that wait for a due time.
std::mutex g_workerStatesMutex;
std::vector<std::weak_ptr<WorkerState>>& workerStates()
{
    static auto* states = new std::vector<std::weak_ptr<WorkerState>>; // outlives the queues' threads
    return *states;
}

void runWorkerBlocks(WorkerState& state);

// A worker thread: runs the blocks, then counts itself out.
void runWorker(std::shared_ptr<WorkerState> state)
{
    t_currentQueue = state->owner;
    runWorkerBlocks(*state);
    std::lock_guard lock(state->mutex);
    --state->running;
    state->ended.notify_all();
}

void runWorkerBlocks(WorkerState& stateRef)
{
    auto* state = &stateRef;
    while (true) {
        Block block;
        {
            std::unique_lock lock(state->mutex);
            while (true) {
                state->promoteDue();
                if (!state->blocks.empty() || state->stopping)
                    break;
                if (state->delayed.empty()) {
                    state->wake.wait(lock);
                    continue;
                }
                Clock& now = kit::clock();
                if (now.isManual()) {
                    state->wake.wait(lock);
                } else {
                    double wait = state->delayed.begin()->first.first - now.monotonicNow();
                    state->wake.wait_for(lock, std::chrono::duration<double>(wait));
                }
            }
            if (state->blocks.empty())
                return; // stopping, and nothing due is left
            block = std::move(state->blocks.front());
            state->blocks.pop_front();
        }
        if (block)
            block();
        block = nullptr; // captures go before the next wait
    }
}

void stopWorkers(WorkerState& state, std::vector<std::thread>& threads)
{
    {
        std::lock_guard lock(state.mutex);
        state.stopping = true;
        state.delayed.clear();
    }
    state.wake.notify_all();
    for (auto& thread : threads) {
        if (!thread.joinable())
            continue;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // the last owner let go from a block: the thread ends by itself
        else
            thread.join();
    }
}

std::shared_ptr<WorkerState> makeState(const Queue* owner, int threads)
{
    auto state = std::make_shared<WorkerState>();
    state->owner = owner;
    state->running = threads;
    std::lock_guard lock(g_workerStatesMutex);
    auto& states = workerStates();
    std::erase_if(states, [](const auto& weak) { return weak.expired(); });
    states.push_back(state);
    return state;
}

} // namespace

void stopWorkerQueues()
{
    std::vector<std::shared_ptr<WorkerState>> states;
    {
        std::lock_guard lock(g_workerStatesMutex);
        for (const auto& weak : workerStates())
            if (auto state = weak.lock())
                states.push_back(std::move(state));
    }
    for (const auto& state : states) {
        {
            std::lock_guard lock(state->mutex);
            state->stopping = true;
            state->delayed.clear();
        }
        state->wake.notify_all();
    }
    for (const auto& state : states) {
        std::unique_lock lock(state->mutex);
        state->ended.wait(lock, [&] { return state->running == 0; });
    }
}

void clockMoved()
{
    std::vector<std::shared_ptr<WorkerState>> states;
    {
        std::lock_guard lock(g_workerStatesMutex);
        for (const auto& weak : workerStates())
            if (auto state = weak.lock())
                states.push_back(std::move(state));
    }
    for (const auto& state : states) {
        // Taken and let go, so a thread between its check and its wait cannot miss this.
        { std::lock_guard lock(state->mutex); }
        state->wake.notify_all();
    }
}
} // namespace detail

DispatchQueue::DispatchQueue(std::string label)
    : m_label(std::move(label))
    , m_state(detail::makeState(this, 1))
{
    m_threads.emplace_back(detail::runWorker, m_state);
}

DispatchQueue::~DispatchQueue()
{
    detail::stopWorkers(*m_state, m_threads);
}

void DispatchQueue::async(Block block)
{
    m_state->post(std::move(block));
}

void DispatchQueue::asyncAfter(double seconds, Block block)
{
    m_state->postAfter(seconds, std::move(block));
}

bool DispatchQueue::isCurrent() const { return detail::t_currentQueue == this; }

void DispatchQueue::sync(Block block)
{
    // After shutdown no thread would run it, and none runs anything else.
    if (isCurrent() || m_state->threadsEnded()) {
        block();
        return;
    }
    std::promise<void> done;
    async([&] {
        block();
        done.set_value();
    });
    done.get_future().wait();
}

ConcurrentQueue::ConcurrentQueue(std::string label, unsigned threads, bool background)
    : m_label(std::move(label))
    , m_state(detail::makeState(this, static_cast<int>(std::max(1u, threads))))
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        m_threads.emplace_back([state = m_state, background] {
            if (background)
                runInBackground();
            detail::runWorker(state);
        });
}

ConcurrentQueue::~ConcurrentQueue()
{
    detail::stopWorkers(*m_state, m_threads);
}

void ConcurrentQueue::async(Block block)
{
    m_state->post(std::move(block));
}

void ConcurrentQueue::asyncAfter(double seconds, Block block)
{
    m_state->postAfter(seconds, std::move(block));
}

bool ConcurrentQueue::isCurrent() const { return detail::t_currentQueue == this; }

Queue& globalQueue()
{
    // Leaked on purpose: worker threads may still post while statics unwind.
    static auto* queue = new ConcurrentQueue("global", std::max(2u, std::thread::hardware_concurrency()));
    return *queue;
}

Queue& backgroundQueue()
{
    // Leaked on purpose, as the global queue.
    static auto* queue = new ConcurrentQueue("background", std::max(2u, std::thread::hardware_concurrency()), true);
    return *queue;
}

void runInBackground()
{
    // Linux's PRIO_PROCESS with 0 is the calling thread alone; its niceness
    // is the main thread's when it was made.
    const int niceness = getpriority(PRIO_PROCESS, 0);
    setpriority(PRIO_PROCESS, 0, std::min(19, niceness + kBackgroundNiceness));
}

Queue& systemQueue()
{
    static auto* queue = new DispatchQueue("system");
    return *queue;
}

namespace {
// The process-wide queues are never destroyed: their handles own nothing.
QueuePtr unowned(Queue& queue) { return QueuePtr(std::shared_ptr<void>(), &queue); }
}

QueuePtr sharedMainQueue() { return unowned(mainQueue()); }
QueuePtr sharedGlobalQueue() { return unowned(globalQueue()); }
QueuePtr sharedSystemQueue() { return unowned(systemQueue()); }

} // namespace kit
