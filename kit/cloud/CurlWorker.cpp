#include "kit/cloud/CurlWorker.h"

#include "kit/net/detail/CurlLibrary.h"

namespace kit {

struct CurlWorker::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Request request;
    size_t received = 0;
    bool tooLarge = false;
};

namespace {
// Under the worker's mutex. Before the worker has made its multi handle
// there is nothing to wake: it reads the queues right after.
void wake(void* multi)
{
    if (multi)
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}
}

CurlWorker::CurlWorker() = default;

CurlWorker::~CurlWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        wake(m_multi);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Unfinished requests still hear about their end, so no completion is lost.
    const std::string shutDown = "the database client was shut down";
    for (auto& [id, transfer] : m_transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
        transfer->request.onDone(0, shutDown);
    }
    m_transfers.clear();
    for (auto& [id, request] : m_starts) {
        request.onDone(0, shutDown);
    }
    // No multi handle: curl was never loaded.
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

uint64_t CurlWorker::start(Request request)
{
    uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_starts.emplace_back(id, std::move(request));
        // The worker (and curl with it) starts with the first request.
        if (!m_thread.joinable() && !m_stopping) {
            net_detail::expectCurlLoad();
            m_thread = std::thread([this] { run(); });
        }
        wake(m_multi);
    }
    return id;
}

void CurlWorker::cancel(uint64_t id)
{
    {
        std::lock_guard lock(m_mutex);
        m_cancels.push_back(id);
        wake(m_multi);
    }
}

size_t CurlWorker::receive(char* data, size_t size, size_t count, void* opaque)
{
    auto* transfer = static_cast<Transfer*>(opaque);
    transfer->received += size * count;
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
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.body->c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWorker::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    m_transfers.emplace(id, std::move(transfer));
}

void CurlWorker::finish(uint64_t id)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    curl_slist_free_all(it->second->headers);
    m_transfers.erase(it);
}

void CurlWorker::run()
{
    // curl is loaded here, on the worker, not by whoever made the worker.
    net_detail::initialiseCurl();
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard lock(m_mutex);
        m_multi = multi;
    }
    while (true) {
        std::deque<std::pair<uint64_t, Request>> starts;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            starts.swap(m_starts);
            cancels.swap(m_cancels);
        }
        for (auto& [id, request] : starts) {
            if (std::find(cancels.begin(), cancels.end(), id) == cancels.end())
                begin(id, std::move(request));
        }
        for (uint64_t id : cancels)
            finish(id);

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            if (!transfer)
                continue;
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            std::optional<std::string> error;
            if (transfer->tooLarge)
                error = "the reply is larger than " + std::to_string(transfer->request.maxBytes) + " bytes";
            else if (message->data.result != CURLE_OK)
                error = curl_easy_strerror(message->data.result);
            auto onDone = std::move(transfer->request.onDone);
            finish(transfer->id);
            onDone(status, std::move(error));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

} // namespace kit
