#include "kit/net/HttpClient.h"

#include "kit/net/Url.h"

#include "kit/net/detail/CurlThread.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace kit {

namespace {

// One request from submission to delivery. The worker thread owns the curl
// handle; delivery and cancellation meet under deliveryMutex, which is
// recursive so a completion may drop its own token.
class Transfer final : public Cancellable, public std::enable_shared_from_this<Transfer> {
public:
    Transfer(HttpRequest request, HttpClient::Completion completion, Queue& queue)
        : request(std::move(request))
        , completion(std::move(completion))
        , queue(queue)
        , reportsProgress(static_cast<bool>(this->request.progress))
    {
        this->completion.requireRun("HttpClient request");
    }
    ~Transfer() override { closeFile(); }

    void cancel() override;
    void deliver(HttpResult result)
    {
        std::lock_guard lock(deliveryMutex);
        if (cancelled || delivered)
            return;
        delivered = true;
        // A count still on its way would be dropped once delivered: the last
        // count reaches the caller before the completion, whichever of the
        // two blocks the queue runs first.
        bool pending = false;
        std::pair<int64_t, int64_t> progress;
        {
            std::lock_guard latest(progressMutex);
            std::swap(pending, progressPending);
            progress = latestProgress;
        }
        if (pending && request.progress)
            request.progress(progress.first, progress.second);
        auto call = std::move(completion);
        request.progress = nullptr;
        call(std::move(result));
    }
    // The client is going away: the request ends without an answer.
    void abandon()
    {
        std::lock_guard lock(deliveryMutex);
        if (!delivered) {
            cancelled = true;
            completion.release();
        }
    }
    // Reports come no faster than the caller's queue takes them: while one
    // is on its way, later counts only replace the one it will report, so
    // the last count always reaches the caller (a stalled download shows
    // what it got).
    void postProgress(int64_t received, int64_t expected)
    {
        if (!reportsProgress)
            return;
        {
            std::lock_guard lock(progressMutex);
            latestProgress = { received, expected };
            if (progressPending)
                return;
            progressPending = true;
        }
        queue.async([self = shared_from_this()] {
            std::pair<int64_t, int64_t> progress;
            std::lock_guard lock(self->deliveryMutex);
            {
                std::lock_guard latest(self->progressMutex);
                self->progressPending = false;
                progress = self->latestProgress;
            }
            if (!self->cancelled && !self->delivered && self->request.progress)
                self->request.progress(progress.first, progress.second);
        });
    }
    void closeFile()
    {
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    }

    HttpRequest request;
    HttpClient::Completion completion;
    Queue& queue;
    // Fixed at creation: the worker may not look at request.progress, which
    // cancel() clears under deliveryMutex.
    const bool reportsProgress;
    std::weak_ptr<HttpClient::Impl> owner;

    std::recursive_mutex deliveryMutex;
    bool cancelled = false;
    bool delivered = false;
    std::mutex progressMutex;
    bool progressPending = false; // under progressMutex
    std::pair<int64_t, int64_t> latestProgress; // received, expected; under progressMutex

    // Worker-thread state.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    FILE* file = nullptr;
    bool fileFailed = false;
    bool tooLarge = false;
    bool diskFull = false;
    uint64_t written = 0; // body bytes taken, after decoding
    int64_t lastReceived = -1;
};

} // namespace

class HttpClient::Impl : public std::enable_shared_from_this<HttpClient::Impl> {
public:
    ~Impl()
    {
        for (auto& [easy, transfer] : m_active) {
            curl_multi_remove_handle(m_thread.multi(), easy);
            release(*transfer);
            transfer->abandon();
        }
        for (auto& transfer : m_added)
            transfer->abandon();
    }

    void stop() { m_thread.stop(); }

    void submit(std::shared_ptr<Transfer> transfer)
    {
        {
            std::lock_guard lock(m_thread.mutex());
            m_added.push_back(std::move(transfer));
            m_thread.start();
        }
    }
    void remove(std::shared_ptr<Transfer> transfer)
    {
        {
            std::lock_guard lock(m_thread.mutex());
            m_removed.push_back(std::move(transfer));
            m_thread.wake();
        }
    }

private:
    bool takeQueued();
    void begin(const std::shared_ptr<Transfer>&);
    void finish(CURL* easy, CURLcode code);
    static void release(Transfer& transfer)
    {
        if (transfer.easy) {
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        if (transfer.headerList) {
            curl_slist_free_all(transfer.headerList);
            transfer.headerList = nullptr;
        }
        transfer.closeFile();
    }

    // Under the thread's mutex.
    std::deque<std::shared_ptr<Transfer>> m_added;
    std::deque<std::shared_ptr<Transfer>> m_removed;
    std::map<CURL*, std::shared_ptr<Transfer>> m_active; // worker thread only
    net_detail::CurlThread m_thread { [this] { return takeQueued(); },
        [this](CURL* easy, CURLcode code) { finish(easy, code); } };
};

namespace {

void Transfer::cancel()
{
    {
        std::lock_guard lock(deliveryMutex);
        if (cancelled || delivered)
            return;
        cancelled = true;
        completion.release();
        request.progress = nullptr;
    }
    if (auto client = owner.lock())
        client->remove(shared_from_this());
}

// Whether `more` bytes can be written beside `file` and leave the disk its reserve.
bool leavesReserve(const std::filesystem::path& file, uint64_t more, uint64_t reserve)
{
    if (reserve == 0)
        return true;
    struct statvfs disk {};
    if (::statvfs(file.parent_path().c_str(), &disk) != 0)
        return true; // the write itself tells
    const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    return free >= reserve && free - reserve >= more;
}

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const auto& request = transfer.request;
    size_t length = size * count;
    // A decoded body may outgrow what the server announced: its bytes are counted here.
    if (request.maxBodyBytes && transfer.written + length > request.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    if (request.bodyFile) {
        if (!leavesReserve(*request.bodyFile, length, request.diskReserveBytes)) {
            transfer.diskFull = true;
            return 0;
        }
        if (!transfer.file || std::fwrite(data, 1, length, transfer.file) != length) {
            transfer.fileFailed = true;
            return 0;
        }
    } else {
        transfer.body.append(data, length);
    }
    transfer.written += length;
    return length;
}

// Once the headers are in: a body announced longer than the limit, or than
// the disk can take, is refused before it comes.
size_t readHeader(char*, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const auto& request = transfer.request;
    if (request.method == "HEAD")
        return size * count; // the length of a body that does not come
    curl_off_t announced = -1;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK || announced <= 0)
        return size * count;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return size * count; // a redirect's or an error page's length is not the body's
    // An encoded body's announced length is what comes over the wire; it grows when decoded.
    if (request.maxBodyBytes && static_cast<uint64_t>(announced) > request.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    if (request.bodyFile && !leavesReserve(*request.bodyFile, static_cast<uint64_t>(announced), request.diskReserveBytes)) {
        transfer.diskFull = true;
        return 0;
    }
    return size * count;
}

int reportProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (received != transfer.lastReceived) {
        transfer.lastReceived = received;
        transfer.postProgress(received, expected);
    }
    return 0;
}

HttpError errorFor(CURLcode code, Transfer& transfer)
{
    using Kind = HttpError::Kind;
    std::string message = curl_easy_strerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return { Kind::TimedOut, message };
    case CURLE_UNSUPPORTED_PROTOCOL:
        return { Kind::UnsupportedScheme, message };
    case CURLE_TOO_MANY_REDIRECTS:
        return { Kind::TooManyRedirects, message };
    case CURLE_URL_MALFORMAT:
        return { Kind::InvalidUrl, message };
    case CURLE_WRITE_ERROR:
        if (transfer.fileFailed)
            return { Kind::File, "could not write " + transfer.request.bodyFile->string() };
        if (transfer.tooLarge)
            return { Kind::TooLarge, "the reply is larger than " + std::to_string(transfer.request.maxBodyBytes) + " bytes" };
        if (transfer.diskFull)
            return { Kind::DiskFull, "not enough free disk space: the download stopped to leave "
                    + std::to_string(transfer.request.diskReserveBytes / (1024 * 1024)) + " MB free" };
        return { Kind::Transport, message };
    default:
        return { Kind::Transport, message };
    }
}

HttpHeaders lastResponseHeaders(CURL* easy)
{
    HttpHeaders headers;
    curl_header* previous = nullptr;
    while (curl_header* header = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
        headers.emplace_back(header->name, header->value);
        previous = header;
    }
    return headers;
}

// The answer holds the transfer from here on: a caller whose queued answer
// is dropped (a run loop reset) frees the transfer and its completion then
// and there, not whenever the worker lets go of its own reference.
void postResult(std::shared_ptr<Transfer> transfer, HttpResult result)
{
    Queue& queue = transfer->queue;
    queue.async([transfer = std::move(transfer), result = std::move(result)]() mutable { transfer->deliver(std::move(result)); });
}

} // namespace

// On the worker each round: starts and removes what was queued; false once
// the worker is stopping.
bool HttpClient::Impl::takeQueued()
{
    std::deque<std::shared_ptr<Transfer>> added, removed;
    {
        std::lock_guard lock(m_thread.mutex());
        if (m_thread.stopping())
            return false;
        added.swap(m_added);
        removed.swap(m_removed);
    }
    for (auto& transfer : added)
        begin(transfer);
    for (auto& transfer : removed) {
        if (transfer->easy && m_active.erase(transfer->easy)) {
            curl_multi_remove_handle(m_thread.multi(), transfer->easy);
            release(*transfer);
        }
    }
    return true;
}

void HttpClient::Impl::begin(const std::shared_ptr<Transfer>& transfer)
{
    {
        std::lock_guard lock(transfer->deliveryMutex);
        if (transfer->cancelled)
            return;
    }
    auto& request = transfer->request;
    if (request.bodyFile) {
        transfer->file = std::fopen(request.bodyFile->c_str(), "wb");
        if (!transfer->file) {
            postResult(transfer, { {}, HttpError { HttpError::Kind::File, "could not open " + request.bodyFile->string() } });
            return;
        }
    }
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (request.timeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(request.timeoutSeconds * 1000)));
    if (request.stallSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(request.stallSeconds)));
    }
    // Any encoding curl can undo may come, and the body is stored decoded.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        }
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    for (auto& [name, value] : request.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    }
    if (transfer->headerList)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    m_active.emplace(easy, transfer);
    curl_multi_add_handle(m_thread.multi(), easy);
}

void HttpClient::Impl::finish(CURL* easy, CURLcode code)
{
    auto found = m_active.find(easy);
    if (found == m_active.end())
        return;
    auto transfer = found->second;
    m_active.erase(found);
    curl_multi_remove_handle(m_thread.multi(), easy);

    HttpResult result;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    result.reply.status = static_cast<int>(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.reply.finalUrl = effective;
    result.reply.headers = lastResponseHeaders(easy);
    result.reply.body = std::move(transfer->body);
    if (code != CURLE_OK) {
        result.error = errorFor(code, *transfer);
    } else if (status < 200 || status > 299) {
        result.error = HttpError { HttpError::Kind::BadStatus, "HTTP status " + std::to_string(status) };
    }
    if (transfer->file && std::fflush(transfer->file) != 0 && !result.error)
        result.error = HttpError { HttpError::Kind::File, "could not write " + transfer->request.bodyFile->string() };
    release(*transfer);
    postResult(std::move(transfer), std::move(result));
}

HttpClient& HttpClient::shared()
{
    // Never destroyed: requests may be in flight when the program exits.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpClient::HttpClient()
    : m_impl(std::make_shared<Impl>())
{
}

HttpClient::~HttpClient() { m_impl->stop(); }

RequestToken HttpClient::send(HttpRequest request, Completion completion, Queue& queue)
{
    auto url = Url::fromString(request.url);
    auto transfer = std::make_shared<Transfer>(std::move(request), std::move(completion), queue);
    transfer->owner = m_impl;
    if (!url) {
        postResult(transfer, { {}, HttpError { HttpError::Kind::InvalidUrl, "not a URL: " + transfer->request.url } });
    } else if (!url->isHttp()) {
        postResult(transfer, { {}, HttpError { HttpError::Kind::UnsupportedScheme, "only http and https are fetched" } });
    } else {
        m_impl->submit(transfer);
    }
    return RequestToken(transfer);
}

RequestToken HttpClient::get(std::string url, Completion completion, Queue& queue)
{
    return send(HttpRequest::get(std::move(url)), std::move(completion), queue);
}

RequestToken HttpClient::sendForJson(HttpRequest request, JsonCompletion completion, Queue& queue)
{
    return send(
        std::move(request),
        [completion = std::move(completion)](HttpResult result) mutable {
            JsonResult out;
            out.status = result.reply.status;
            if (result.error) {
                out.error = std::move(result.error);
            } else if (auto value = result.reply.json()) {
                out.value = std::move(value);
            } else {
                out.error = HttpError { HttpError::Kind::InvalidJson, "the reply is not JSON" };
            }
            completion(std::move(out));
        },
        queue);
}

} // namespace kit
