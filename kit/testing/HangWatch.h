// HangWatch: what a test does to free a call that waits on something only
// the test can end, so a call that should return at once without waiting
// is checked by whether it had to be freed, not by how long it took.
//
// From construction until dismiss(), a thread of its own waits a hang
// guard's time (TestEnvironment.h); if it runs out, it runs `free` (release
// a held reply, stop a server) and fired() turns true. A call that returns
// without waiting is never freed, however slow the machine.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kit::testing {

class HangWatch {
public:
    explicit HangWatch(std::function<void()> free);
    ~HangWatch();
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    // Ends the watch: `free` does not run after this returns.
    void dismiss();
    // Whether `free` ran.
    bool fired() const;

private:
    std::function<void()> m_free;
    mutable std::mutex m_mutex;
    std::condition_variable m_dismissed;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace kit::testing
