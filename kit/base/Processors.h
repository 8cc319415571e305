#pragma once
// Where threads run: a helper thread begun beside the launch kept off the
// launch's processor, and threads working side by side taking turns on the
// processors (HeldToProcessor, below).
//
// Linux may start a new thread on the processor of the thread that made it,
// where the two then take turns a few milliseconds at a time while another
// processor the process may use stands idle. A helper begun beside the
// launch (the fonts' set-up, the first picture) would then hold the launch
// back for as long as it runs; so would a pool's job the main thread starts
// as it brings a screen in (a clip's facts, the store's opening).

#include <thread>
#include <vector>

#include <sched.h>

namespace kit {

// The processor the calling thread runs on now; -1 when unknown.
int currentProcessor();

// Keeps the calling thread off `processor` when it may run on another one
// too; a thread allowed only that processor, or a processor of -1, is left
// as it is. True when the thread was moved off.
bool keepOffProcessor(int processor);
// The same for a helper just begun, by the thread that began it: a new
// thread waits on its maker's processor until the maker's turn there ends
// before it could move itself (a few milliseconds); moved by its maker, it
// starts on another at once. False for a thread that is not running.
bool keepOffProcessor(std::thread& helper, int processor);

// Keeps the calling thread off `processor` while it lives (as
// keepOffProcessor), then gives the thread back the processors it had: for
// a job on a shared pool's thread, whose next job may be anything.
class KeptOffProcessor {
public:
    explicit KeptOffProcessor(int processor);
    ~KeptOffProcessor();
    KeptOffProcessor(const KeptOffProcessor&) = delete;
    KeptOffProcessor& operator=(const KeptOffProcessor&) = delete;
    bool movedOff() const { return m_moved; }

private:
    cpu_set_t m_before;
    bool m_moved = false;
};

// The processors the calling thread may run on, in order.
std::vector<int> allowedProcessors();

// Holds the calling thread to one processor at a time, then gives it back
// the processors it had. Threads working side by side, one a processor,
// take turns on the processors with it: each then runs on every processor
// alike, so however unevenly quick the processors are (another program on
// one, a busy neighbour on the same core) the threads keep the same pace,
// and given the same work they finish together rather than the quickest
// waiting idle for the slowest.
class HeldToProcessor {
public:
    HeldToProcessor();
    ~HeldToProcessor();
    HeldToProcessor(const HeldToProcessor&) = delete;
    HeldToProcessor& operator=(const HeldToProcessor&) = delete;
    // False when the thread may not run there (it stays where it was).
    bool holdTo(int processor);

private:
    cpu_set_t m_before;
    bool m_known = false;
    bool m_held = false;
};

} // namespace kit
