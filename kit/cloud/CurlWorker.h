// CurlWorker: one worker thread that runs HTTP transfers with libcurl.
//
// Every transfer of a RestBackend (single requests and long-lived event
// streams) runs on this thread through one curl multi handle, so removing a
// stream takes effect at once instead of waiting for its next byte. The
// callbacks run on the worker thread; callers post to the main queue.
// Transfers are limited to http and https (redirects too, at most five),
// and certificates are verified. After cancel() a transfer's callbacks are
// not called again; otherwise onDone is called exactly once.
#pragma once

#include "kit/base/OnceCallback.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

namespace net_detail {
class CurlThread;
}

class CurlWorker {
public:
    struct Request {
        std::string method = "GET";
        std::string url;
        std::optional<std::string> body; // sent as application/json
        bool eventStream = false; // Accept: text/event-stream, no total time-out
        long timeoutSeconds = 30;
        // A reply longer than this ends with a transport error; 0 means no
        // limit (streams bound their own lines instead).
        size_t maxBytes = 0;
        std::function<void(long status, std::string_view bytes)> onData;
        // transportError is set when no complete HTTP answer arrived.
        OnceCallback<void(long status, std::optional<std::string> transportError)> onDone;
    };

    CurlWorker();
    ~CurlWorker(); // ends unfinished transfers with a transport error
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    uint64_t start(Request);
    void cancel(uint64_t id);

private:
    struct Transfer;
    // On the worker each round: starts and cancels what was queued; false
    // once the worker is stopping.
    bool takeQueued();
    void begin(uint64_t id, Request);
    void finish(uint64_t id);
    static size_t receive(char* data, size_t size, size_t count, void* transfer);

    // Under the thread's mutex.
    std::deque<std::pair<uint64_t, Request>> m_starts;
    std::vector<uint64_t> m_cancels;
    uint64_t m_nextId = 1;
    std::map<uint64_t, std::unique_ptr<Transfer>> m_transfers; // worker thread only
    std::unique_ptr<net_detail::CurlThread> m_thread;
};

} // namespace kit
