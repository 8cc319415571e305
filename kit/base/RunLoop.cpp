/*
 * Runs posted blocks on one thread, with timers built on top. Posting from other threads only
 * fills queues under a mutex and wakes the loop; a pass then moves delayed blocks that have fallen
 * due behind the ready ones, takes the whole ready list and runs it with the mutex released, so a
 * block may post, schedule or cancel freely. Blocks meant for the next turn wait in their own list
 * until a turn starts. A timer is a delayed block that schedules its successor before calling its
 * callback.
 */
#include "kit/base/RunLoop.h"

#include "kit/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kit {

namespace {
RunLoop* g_main = nullptr;
}

// The first call builds the loop, and the constructor records that caller's thread as the main one
// until adoptCurrentThread() names another.
RunLoop& mainRunLoop()
{
    static RunLoop* loop = [] {
        auto* l = new RunLoop; // lives for the whole process
        g_main = l;
        return l;
    }();
    return *loop;
}

Queue& mainQueue() { return mainRunLoop(); }

bool isMainThread() { return mainRunLoop().isCurrent(); }

namespace detail {
void assertMainThread(const char* file, int line)
{
    if (!isMainThread())
        checkFailed("must run on the main queue", file, line);
}
}

RunLoop::RunLoop()
    : m_thread(std::this_thread::get_id())
{
}

// The main thread is read on every main-thread check (the store checks each
// insert and fetch), so without the lock: after construction it is only
// read and written whole, atomically, so a thread reads its own id back or
// another's, never a torn one.
bool RunLoop::isCurrent() const
{
    return std::atomic_ref(const_cast<std::thread::id&>(m_thread)).load(std::memory_order_acquire) == std::this_thread::get_id();
}

void RunLoop::adoptCurrentThread()
{
    std::atomic_ref(m_thread).store(std::this_thread::get_id(), std::memory_order_release);
}

void RunLoop::reset()
{
    std::deque<Block> ready, nextTurn;
    std::map<std::pair<double, uint64_t>, Block> delayed;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_ready);
        nextTurn.swap(m_nextTurn);
        delayed.swap(m_delayed);
        // m_nextSequence is not restarted, so an id kept from before the reset can never cancel a
        // block scheduled after it.
        m_dueById.clear();
        m_quit = false;
    }
    // Destroyed outside the lock: a block's captures may post or cancel.
    detail::ScopedDropChecksOff dropsAreDeliberate;
    // Cleared by hand because locals are destroyed in reverse order: the drop-check guard would be
    // gone before the three containers released their blocks.
    ready.clear();
    nextTurn.clear();
    delayed.clear();
}

void RunLoop::async(Block block)
{
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(block));
    }
    m_wake.notify_all();
}

void RunLoop::asyncNextTurn(Block block)
{
    {
        std::lock_guard lock(m_mutex);
        m_nextTurn.push_back(std::move(block));
    }
    m_wake.notify_all();
}

bool RunLoop::startTurn()
{
    std::lock_guard lock(m_mutex);
    if (m_nextTurn.empty())
        return false;
    for (auto& block : m_nextTurn)
        m_ready.push_back(std::move(block));
    m_nextTurn.clear();
    return true;
}

void RunLoop::asyncAfter(double seconds, Block block)
{
    scheduleAt(clock().monotonicNow() + std::max(0.0, seconds), std::move(block));
}

uint64_t RunLoop::scheduleAt(double due, Block block)
{
    uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        // Ids start at 1, which leaves 0 free for Timer to mean that nothing is scheduled.
        id = m_nextSequence++;
        m_delayed.emplace(std::make_pair(due, id), std::move(block));
        m_dueById.emplace(id, due);
    }
    m_wake.notify_all();
    return id;
}

void RunLoop::cancel(uint64_t id)
{
    std::lock_guard lock(m_mutex);
    // m_delayed is keyed by due time first, so the id alone cannot find an entry; this map
    // supplies the other half of the key. An id whose block has already been taken to run is
    // absent, and the call does nothing.
    auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_delayed.erase({ it->second, id });
    m_dueById.erase(it);
}

std::optional<double> RunLoop::nextDueTime() const
{
    std::lock_guard lock(m_mutex);
    if (m_delayed.empty())
        return std::nullopt;
    return m_delayed.begin()->first.first;
}

// Moves due delayed blocks behind the ready ones, then runs what was ready at
// the start of this pass; blocks queued while running wait for the next pass.
bool RunLoop::runDue()
{
    std::deque<Block> batch;
    {
        std::lock_guard lock(m_mutex);
        double now = clock().monotonicNow();
        while (!m_delayed.empty() && m_delayed.begin()->first.first <= now) {
            auto node = m_delayed.extract(m_delayed.begin());
            m_dueById.erase(node.key().second);
            m_ready.push_back(std::move(node.mapped()));
        }
        // Swapping the list out bounds the pass: a block that posts itself again with async()
        // lands in the now empty m_ready and waits for the next pass.
        batch.swap(m_ready);
    }
    for (auto& block : batch) {
        ++m_blocksRun;
        if (block)
            block();
    }
    return !batch.empty();
}

bool RunLoop::takeLoudWork()
{
    // With 3 blocks run and 1 of them quiet the answer is true; with 1 and 1 it is false. Both
    // counters restart, so each call covers only the time since the last.
    bool loud = m_blocksRun > m_quietBlocksRun;
    m_blocksRun = m_quietBlocksRun = 0;
    return loud;
}

int RunLoop::runOnce(double maxWait)
{
    startTurn();
    int ran = 0;
    while (runDue())
        ++ran;
    // Next-turn blocks posted by what just ran stay queued, since startTurn() is not called again
    // on this path.
    if (ran > 0 || maxWait <= 0)
        return ran;
    waitForWork(maxWait);
    // The wait may have been ended by asyncNextTurn(), whose block becomes runnable only once
    // moved here.
    startTurn();
    while (runDue())
        ++ran;
    return ran;
}

void RunLoop::waitForWork(double maxWait)
{
    std::unique_lock lock(m_mutex);
    double wait = maxWait;
    // Under a manual clock real sleeping brings no due time nearer, so delayed blocks do not
    // shorten the wait.
    if (!m_delayed.empty() && !clock().isManual())
        wait = std::min(wait, std::max(0.0, m_delayed.begin()->first.first - clock().monotonicNow()));
    if (m_ready.empty() && m_nextTurn.empty() && wait > 0)
        m_wake.wait_for(lock, std::chrono::duration<double>(wait));
}

void RunLoop::run()
{
    m_quit = false;
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
        }
        // m_quit is looked at only between turns, so a turn in progress finishes its blocks before
        // run() returns.
        runOnce(0.05);
    }
}

void RunLoop::quit()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
}

void RunLoop::drain()
{
    // Next-turn blocks are pulled in as well, once the ready ones run out; it ends when both lists
    // are empty and nothing delayed is due.
    while (runDue() || startTurn()) {
    }
}

bool RunLoop::waitForQueuedBlock(double limit)
{
    std::unique_lock lock(m_mutex);
    auto limitDuration = std::chrono::duration<double>(std::max(0.0, limit));
    // Delayed blocks do not count here, even overdue ones, because only runDue() moves them to
    // m_ready.
    return m_wake.wait_for(lock, limitDuration, [this] { return !m_ready.empty() || !m_nextTurn.empty(); });
}

void RunLoop::runFor(double seconds)
{
    Clock& c = clock();
    double end = c.monotonicNow() + std::max(0.0, seconds);
    if (c.isManual()) {
        auto& manual = static_cast<ManualClock&>(c);
        drain();
        while (true) {
            auto due = nextDueTime();
            if (!due || *due > end)
                break;
            // Stepping to each due time lets a block read the clock at its own moment. From 0 with
            // an end of 5, a block due at 2 that schedules another 1 second later has that one run
            // at 3, within the same call.
            manual.advance(*due - manual.monotonicNow());
            drain();
        }
        manual.advance(end - manual.monotonicNow());
        drain();
        return;
    }
    while (true) {
        double left = end - c.monotonicNow();
        if (left <= 0)
            break;
        runOnce(std::min(left, 0.05));
    }
    drain();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double limit)
{
    // Real time, not clock(), so the limit still expires while a manual clock stands still.
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= limit)
            break;
        // Short waits keep `done` polled even when its condition changes without a block being
        // posted.
        runOnce(std::min(0.01, limit - elapsed));
    }
    return done();
}

// Timer

Timer::Timer(double interval, bool repeats, std::function<void(Timer&)> fire)
    : m_interval(std::max(0.0, interval))
    , m_repeats(repeats)
    , m_fire(std::move(fire))
{
}

std::unique_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void(Timer&)> fire)
{
    std::unique_ptr<Timer> timer(new Timer(interval, repeats, std::move(fire)));
    timer->schedule();
    return timer;
}

std::unique_ptr<Timer> Timer::scheduledQuiet(double interval, bool repeats, std::function<void(Timer&)> fire)
{
    std::unique_ptr<Timer> timer(new Timer(interval, repeats, std::move(fire)));
    timer->m_quiet = true;
    timer->schedule();
    return timer;
}

Timer::~Timer()
{
    invalidate();
}

void Timer::schedule()
{
    std::weak_ptr<bool> alive = m_alive;
    // A repeating timer keeps its cadence: the next due time counts from the
    // previous due time, not from when the block happened to run, so ticks
    // that run late (a busy main thread) do not push the later ones back; a
    // tick missed altogether is skipped, as the platform's timers do.
    const double now = clock().monotonicNow();
    // The first tick counts from now. A zero interval always takes this branch too, which keeps it
    // out of the division below.
    if (!m_due || m_interval <= 0) {
        m_due = now + m_interval;
    } else {
        *m_due += m_interval;
        if (*m_due <= now)
            *m_due += (std::floor((now - *m_due) / m_interval) + 1) * m_interval;
    }
    const double due = *m_due;
    m_scheduled = mainRunLoop().scheduleAt(due, [this, alive] {
        // cancel() cannot reach a block already taken into a running batch, so it checks for
        // itself. `alive` must come first: once the timer is destroyed, m_valid may not be read.
        if (alive.expired() || !m_valid)
            return;
        if (m_quiet)
            ++mainRunLoop().m_quietBlocksRun;
        m_scheduled = 0;
        // Done before the callback, so that invalidate() called inside it cancels the next tick,
        // and so that no member is touched after a callback that destroyed the timer.
        if (m_repeats)
            schedule();
        else
            m_valid = false;
        // The callback may destroy this timer: call a copy.
        auto fire = m_fire;
        fire(*this);
    });
}

void Timer::fire()
{
    if (!m_valid)
        return;
    // Cancels the pending tick first, so a one-shot timer fired by hand does not fire again at its
    // due time; a repeating one keeps its schedule.
    if (!m_repeats)
        invalidate();
    auto fire = m_fire;
    fire(*this);
}

void Timer::invalidate()
{
    m_valid = false;
    if (m_scheduled) {
        mainRunLoop().cancel(m_scheduled);
        m_scheduled = 0;
    }
}

} // namespace kit
