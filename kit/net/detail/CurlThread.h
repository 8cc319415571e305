// CurlThread: the worker thread a curl client runs its transfers on, with
// the one multi handle they share. The thread, and libcurl with it, starts
// with the first transfer, not with the client, which may be made at launch.
//
// Each round the worker calls the owner's `round`: it
// takes the owner's queued work under mutex() and adds or removes transfers on multi(),
// and answers false once stopping() is set. The worker then runs the
// transfers, hands each that ended to `finished`, and waits for traffic or
// wake(). Shared by kit_net and kit_cloud, so it lives in a header.
//
// Opening libcurl and setting it up (OpenSSL with it) takes a while on the
// worker, and a transfer may be running when the program ends; exit runs
// OpenSSL's clean-up under them. So every worker is stopped (and waited
// for) by kit::shutdown() before main returns.
#pragma once

#include "kit/base/Shutdown.h"
#include "kit/net/detail/CurlLibrary.h"

#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace kit::net_detail {

class CurlThread;

// Every live worker, so shutdown can stop them.
struct CurlThreads {
    std::mutex mutex;
    std::set<CurlThread*> live;
};

inline CurlThreads& curlThreads()
{
    static auto* threads = new CurlThreads; // used until the process ends
    return *threads;
}

class CurlThread {
public:
    using Round = std::function<bool()>;
    using Finished = std::function<void(CURL* easy, CURLcode result)>;

    CurlThread(Round round, Finished finished)
        : m_round(std::move(round))
        , m_finished(std::move(finished))
    {
        static std::once_flag registered;
        std::call_once(registered, [] { kit::atShutdown(stopAll); });
        auto& threads = curlThreads();
        std::lock_guard lock(threads.mutex);
        threads.live.insert(this);
    }
    ~CurlThread()
    {
        {
            // Off the list first, so shutdown and this never stop it at once.
            auto& threads = curlThreads();
            std::lock_guard lock(threads.mutex);
            threads.live.erase(this);
        }
        stop();
        // No multi handle: curl was never loaded.
        if (m_multi)
            curl_multi_cleanup(m_multi);
    }
    CurlThread(const CurlThread&) = delete;
    CurlThread& operator=(const CurlThread&) = delete;

    // Guards the owner's queues along with the worker's start and stop.
    std::mutex& mutex() { return m_mutex; }
    // Under mutex().
    bool stopping() const { return m_stopping; }

    // Under mutex(), after queueing a transfer: starts the worker the first
    // time, and wakes it.
    void start()
    {
        if (!m_thread.joinable() && !m_stopping)
            m_thread = std::thread([this] { run(); });
        wake();
    }
    // Under mutex(), after queueing other work. Before the worker has made
    // its multi handle there is nothing to wake: it reads the queues right
    // after.
    void wake()
    {
        if (m_multi)
            curl_multi_wakeup(m_multi);
    }
    // Not under mutex(): ends the worker and waits for it. The multi handle
    // stays until the destructor, for the owner to take its transfers off.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            wake();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    // On the worker, or after stop(): the multi handle (null when the worker
    // never started).
    CURLM* multi() const { return m_multi; }

private:
    static void stopAll()
    {
        auto& threads = curlThreads();
        std::lock_guard lock(threads.mutex);
        for (auto* thread : threads.live)
            thread->stop();
    }

    void run()
    {
        // curl is loaded here, on the worker, not by whoever made the client.
        // A program that ended before then transfers nothing.
        if (!initialiseCurl())
            return;
        CURLM* multi = curl_multi_init();
        {
            std::lock_guard lock(m_mutex);
            m_multi = multi;
        }
        while (m_round()) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    m_finished(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    const Round m_round;
    const Finished m_finished;
    std::mutex m_mutex;
    bool m_stopping = false; // under m_mutex
    CURLM* m_multi = nullptr; // set once by the worker, under m_mutex
    std::thread m_thread; // started under m_mutex
};

} // namespace kit::net_detail
