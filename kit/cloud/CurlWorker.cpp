/*
 * Passes HTTP requests from calling threads to one curl thread and reports their results through
 * callbacks. start() and cancel() only fill queues under the thread's mutex; takeQueued() empties
 * them on the worker and calls begin() or finish(). A transfer that ends by itself reaches the
 * completion lambda in the constructor, which frees it through finish() and then calls onDone. The
 * transfer map has no lock, because it belongs to the worker until the destructor has stopped it.
 */
#include "kit/cloud/CurlWorker.h"

#include "kit/net/detail/CurlThread.h"

#include <algorithm>

namespace kit {

// State of one running transfer. curl holds raw pointers to it, so it lives on the heap behind a
// unique_ptr and keeps its address when it moves into the map.
struct CurlWorker::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Request request;
    size_t received = 0;
    bool tooLarge = false;
};

// m_thread is the last member declared, so the queues and the map these lambdas reach through
// `this` already exist when it is built.
CurlWorker::CurlWorker()
    : m_thread(std::make_unique<net_detail::CurlThread>([this] { return takeQueued(); },
          [this](CURL* easy, CURLcode result) {
              Transfer* transfer = nullptr;
              curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
              if (!transfer)
                  return;
              // Stays 0 when no response arrived. A reply cut off for its size can still report
              // 200 here along with an error text.
              long status = 0;
              curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
              std::optional<std::string> error;
              // Checked before the curl result, which for an oversized reply would only be a
              // generic write error.
              if (transfer->tooLarge)
                  error = "the reply is larger than " + std::to_string(transfer->request.maxBytes) + " bytes";
              else if (result != CURLE_OK)
                  error = curl_easy_strerror(result);
              // Taken out first because finish() destroys the transfer that owns it.
              auto onDone = std::move(transfer->request.onDone);
              finish(transfer->id);
              onDone(status, std::move(error));
          }))
{
}

CurlWorker::~CurlWorker()
{
    // Must come first: the loops below use the map and the queue without the lock.
    m_thread->stop();
    // Unfinished requests still hear about their end, so no completion is lost.
    const std::string shutDown = "the database client was shut down";
    for (auto& [id, transfer] : m_transfers) {
        curl_multi_remove_handle(m_thread->multi(), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
        transfer->request.onDone(0, shutDown);
    }
    m_transfers.clear();
    for (auto& [id, request] : m_starts) {
        request.onDone(0, shutDown);
    }
}

uint64_t CurlWorker::start(Request request)
{
    uint64_t id;
    {
        std::lock_guard lock(m_thread->mutex());
        // Ids count up from 1 under the lock, so no two callers share one.
        id = m_nextId++;
        m_starts.emplace_back(id, std::move(request));
        m_thread->start();
    }
    return id;
}

void CurlWorker::cancel(uint64_t id)
{
    {
        std::lock_guard lock(m_thread->mutex());
        // Only queued here, because the curl handles may be touched on the worker thread alone.
        m_cancels.push_back(id);
        m_thread->wake();
    }
}

size_t CurlWorker::receive(char* data, size_t size, size_t count, void* opaque)
{
    auto* transfer = static_cast<Transfer*>(opaque);
    transfer->received += size * count;
    // With maxBytes 100, chunks of 60 and 50 bytes bring the count to 110: the first chunk has
    // already gone to onData, the second is withheld. A reply of exactly 100 bytes passes.
    if (transfer->request.maxBytes && transfer->received > transfer->request.maxBytes) {
        transfer->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (transfer->request.onData)
        transfer->request.onData(status, std::string_view(data, size * count));
    return size * count;
}

void CurlWorker::begin(uint64_t id, Request request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    CURL* easy = curl_easy_init();
    // No map entry exists yet, so onDone is called directly and there is nothing for finish() to
    // free.
    if (!easy) {
        transfer->request.onDone(0, std::string("could not start a transfer"));
        return;
    }
    transfer->easy = easy;
    const Request& r = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
    if (r.eventStream) {
        // The server sends a keep-alive every 30 seconds; silence for longer
        // than that means the connection is gone.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Ends the stream after 90 seconds below one byte per second, the span of three
        // keep-alives. Streams get no total time-out, which would cut off a healthy one.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 90L);
        transfer->headers = curl_slist_append(transfer->headers, "Accept: text/event-stream");
    } else {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, r.timeoutSeconds);
        transfer->headers = curl_slist_append(transfer->headers, "Accept: application/json");
    }
    if (r.method != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.body) {
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/json");
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes; otherwise
        // curl would measure the body with strlen and stop at a zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.body->c_str());
    }
    // curl does not copy this list, so it is freed only after the handle is cleaned up.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWorker::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // Lets the completion lambda find the transfer from the bare easy handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_multi_add_handle(m_thread->multi(), easy);
    m_transfers.emplace(id, std::move(transfer));
}

void CurlWorker::finish(uint64_t id)
{
    auto it = m_transfers.find(id);
    // An unknown id is normal: a cancel can arrive after the transfer completed, or for a request
    // that never began.
    if (it == m_transfers.end())
        return;
    curl_multi_remove_handle(m_thread->multi(), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    curl_slist_free_all(it->second->headers);
    m_transfers.erase(it);
}

bool CurlWorker::takeQueued()
{
    std::deque<std::pair<uint64_t, Request>> starts;
    std::vector<uint64_t> cancels;
    {
        std::lock_guard lock(m_thread->mutex());
        // Returns before the swap, so requests still queued stay in m_starts for the destructor to
        // end.
        if (m_thread->stopping())
            return false;
        starts.swap(m_starts);
        cancels.swap(m_cancels);
    }
    for (auto& [id, request] : starts) {
        // If request 7 is started and cancelled before the same round, it never begins and neither
        // of its callbacks runs.
        if (std::find(cancels.begin(), cancels.end(), id) == cancels.end())
            begin(id, std::move(request));
    }
    for (uint64_t id : cancels)
        finish(id);
    return true;
}

} // namespace kit
