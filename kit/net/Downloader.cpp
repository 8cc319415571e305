/*
 * Runs one HTTP transfer per URL and hands its file to each caller waiting for it. download() adds
 * a Waiter to the running transfer, or starts one that writes to a temporary file; when it ends,
 * the completion takes the waiters out of the shared map and gives each its checked file or the
 * error. The map entry is the claim on a transfer: completion, last cancel and time-out each
 * remove it under Shared::mutex, and whoever finds it gone leaves the transfer's waiters alone.
 * Callbacks hold Shared weakly, so they do not keep it alive.
 */
#include "kit/net/Downloader.h"

#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/WeakBind.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kit {

namespace fs = std::filesystem;

namespace {

class Waiter;

struct Download {
    uint64_t serial = 0; // tells a later transfer of the same URL apart
    fs::path temporary;
    RequestToken request;
    std::vector<std::shared_ptr<Waiter>> waiters;
};

// In this run's scratch folder, so a partial file never sits where a user's file could.
fs::path temporaryPath()
{
    // Atomic, because names are drawn both by callers starting downloads and by workers copying
    // files in handOut().
    static std::atomic<unsigned> counter { 0 };
    return ScratchFolder::current() / ("download-" + std::to_string(counter++) + ".part");
}

} // namespace

struct Downloader::Shared {
    ~Shared();
    std::mutex mutex;
    std::map<std::string, Download> transfers; // by URL
    uint64_t nextSerial = 1;
    void drop(const std::string& url, const std::shared_ptr<Waiter>& waiter);
    void timeOut(const std::string& url, uint64_t serial);
};

namespace {

// One caller's part in a transfer. The flags are checked under m_mutex when a queued block runs,
// not when it is posted, so a report queued before a cancel is dropped. The callbacks run under
// that mutex, which is recursive so that they can cancel their own token.
class Waiter final : public Cancellable, public std::enable_shared_from_this<Waiter> {
public:
    Waiter(std::string url, fs::path target, Downloader::Progress progress, Downloader::Completion completion,
        Queue& queue, std::weak_ptr<Downloader::Shared> owner, Downloader::Check check)
        : url(std::move(url))
        , target(std::move(target))
        , queue(queue)
        , check(std::move(check))
        , m_progress(std::move(progress))
        , m_completion(std::move(completion))
        , m_owner(std::move(owner))
    {
        m_completion.requireRun("Downloader download");
    }

    void cancel() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_cancelled || m_finished)
                return;
            m_cancelled = true;
            m_completion.release();
            m_progress = nullptr;
        }
        // If the downloader is gone, there is no transfer left to leave.
        if (auto owner = m_owner.lock())
            owner->drop(url, shared_from_this());
    }

    void postProgress(int64_t received, int64_t expected)
    {
        queue.async([self = shared_from_this(), received, expected] {
            std::lock_guard lock(self->m_mutex);
            if (!self->m_cancelled && !self->m_finished && self->m_progress)
                self->m_progress(received, expected);
        });
    }

    void postResult(DownloadResult result)
    {
        queue.async([self = shared_from_this(), result = std::move(result)]() mutable {
            std::lock_guard lock(self->m_mutex);
            if (self->m_cancelled || self->m_finished)
                return;
            // Set before the completion runs, so a cancel from inside it returns at once.
            self->m_finished = true;
            // Moved to a local, so the callback goes when this block ends and not with the last
            // reference to the waiter.
            auto completion = std::move(self->m_completion);
            self->m_progress = nullptr;
            completion(std::move(result));
        });
    }

    // The downloader is going away: this download ends without an answer.
    void abandon()
    {
        std::lock_guard lock(m_mutex);
        if (!m_finished) {
            m_cancelled = true;
            m_completion.release();
        }
    }

    const std::string url;
    const fs::path target;
    Queue& queue;
    const Downloader::Check check;

private:
    std::recursive_mutex m_mutex;
    bool m_cancelled = false;
    bool m_finished = false;
    Downloader::Progress m_progress;
    Downloader::Completion m_completion;
    std::weak_ptr<Downloader::Shared> m_owner;
};

HttpError fileError(std::string message) { return { HttpError::Kind::File, std::move(message) }; }

// Moves `source` to `target`, or to the first free numbered name beside it,
// never replacing a file (a hard link fails when the name is taken, and
// nothing can slip in between). Returns the path it took.
std::optional<fs::path> moveWithoutReplacing(const fs::path& source, const fs::path& target)
{
    std::string stem = target.stem().string();
    std::string extension = target.extension().string();
    // With "clip.mp4" taken, n = 2 tries "clip 2.mp4". Only the last extension is split off:
    // "a.tar.gz" becomes "a.tar 2.gz".
    for (int n = 1; n < 10000; ++n) {
        fs::path candidate = n == 1 ? target : target.parent_path() / (stem + " " + std::to_string(n) + extension);
        if (::link(source.c_str(), candidate.c_str()) == 0) {
            // Both names now refer to the same file, so removing the source leaves the data in
            // place.
            std::error_code ignored;
            fs::remove(source, ignored);
            return candidate;
        }
        // Only a taken name is worth another try; other errors, such as a target on another file
        // system, would recur for each name.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Moves (or, for all but the last waiter, copies) the finished file to each
// waiter's target. Runs off the main thread.
void handOut(const fs::path& temporary, const std::vector<std::shared_ptr<Waiter>>& waiters)
{
    for (size_t i = 0; i < waiters.size(); ++i) {
        auto& waiter = waiters[i];
        // Of three waiters the first two get copies and the third the temporary file itself. It
        // has to come last, because placing it removes the source the copies are made from.
        bool last = i + 1 == waiters.size();
        std::error_code error;
        fs::path source = temporary;
        if (!last) {
            source = temporaryPath();
            fs::copy_file(temporary, source, fs::copy_options::overwrite_existing, error);
        }
        std::optional<std::string> wrong;
        // Each check sees the very file its caller would get, before it has a name in Documents.
        // After a failed copy neither check nor move is tried, and the waiter gets a file error.
        if (!error && waiter->check)
            wrong = waiter->check(source);
        std::optional<fs::path> placed;
        if (!error && !wrong)
            placed = moveWithoutReplacing(source, waiter->target);
        if (wrong) {
            fs::remove(source, error);
            waiter->postResult({ std::nullopt, HttpError { HttpError::Kind::WrongContent, *wrong } });
        } else if (!placed) {
            fs::remove(source, error);
            waiter->postResult({ std::nullopt, fileError("could not move the download into Documents") });
        } else {
            waiter->postResult({ *placed, std::nullopt });
        }
    }
}

} // namespace

// Takes no lock: with the last strong reference gone, the weak ones can no longer reach this
// object.
Downloader::Shared::~Shared()
{
    for (auto& [url, transfer] : transfers)
        for (auto& waiter : transfer.waiters)
            waiter->abandon();
}

void Downloader::Shared::drop(const std::string& url, const std::shared_ptr<Waiter>& waiter)
{
    RequestToken request;
    fs::path temporary;
    {
        std::lock_guard lock(mutex);
        auto found = transfers.find(url);
        if (found == transfers.end())
            return;
        auto& waiters = found->second.waiters;
        std::erase(waiters, waiter);
        // Others still wait, so the transfer runs on. This also covers a waiter whose own transfer
        // has ended while a newer one for the same URL is running.
        if (!waiters.empty())
            return;
        // Moved out because erasing the entry would otherwise drop the token while the lock is
        // held.
        request = std::move(found->second.request);
        temporary = found->second.temporary;
        transfers.erase(found);
    }
    // Outside the lock: cancelling waits for a completion that may be taking it.
    request.cancel();
    std::error_code error;
    fs::remove(temporary, error);
}

void Downloader::Shared::timeOut(const std::string& url, uint64_t serial)
{
    RequestToken request;
    fs::path temporary;
    std::vector<std::shared_ptr<Waiter>> waiters;
    {
        std::lock_guard lock(mutex);
        auto found = transfers.find(url);
        // The timer is not cancelled when a transfer ends. If serial 1 has finished and serial 2
        // now fetches the same URL, the timer of 1 stops here.
        if (found == transfers.end() || found->second.serial != serial)
            return;
        request = std::move(found->second.request);
        temporary = found->second.temporary;
        waiters = std::move(found->second.waiters);
        transfers.erase(found);
    }
    // Outside the lock, as in drop().
    request.cancel();
    std::error_code error;
    fs::remove(temporary, error);
    for (auto& waiter : waiters)
        waiter->postResult({ std::nullopt, HttpError { HttpError::Kind::TimedOut, "the download ran past its time limit" } });
}

Downloader& Downloader::shared()
{
    static Downloader* downloader = new Downloader();
    return *downloader;
}

Downloader::Downloader(HttpClient& client)
    : m_client(client)
    , m_shared(std::make_shared<Shared>())
{
}

// A finished transfer leaves the map before its files are handed out, so it no longer counts then.
size_t Downloader::activeTransfers() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->transfers.size();
}

RequestToken Downloader::download(const std::string& url, const std::string& fileName, Progress progress,
    Completion completion, Queue& queue, Expected expected)
{
    auto target = AppPaths::documentPath(fileName);
    auto waiter = std::make_shared<Waiter>(url, target.value_or(fs::path()), std::move(progress), std::move(completion),
        queue, m_shared, std::move(expected.check));
    // The waiter is made before this test so that a bad name is reported like other failures, on
    // the caller's queue and not from inside this call.
    if (!target) {
        waiter->postResult({ std::nullopt, fileError("not a safe file name: " + fileName) });
        return RequestToken(waiter);
    }

    // Held until the return. Two callers cannot both start a transfer for one URL, and a
    // completion that comes early waits in takeWaiters until the request token is stored.
    std::lock_guard lock(m_shared->mutex);
    auto found = m_shared->transfers.find(url);
    if (found != m_shared->transfers.end()) {
        found->second.waiters.push_back(waiter);
        return RequestToken(waiter);
    }

    // References to std::map elements stay valid when other entries are added or removed.
    auto& transfer = m_shared->transfers[url];
    transfer.serial = m_shared->nextSerial++;
    transfer.temporary = temporaryPath();
    transfer.waiters.push_back(waiter);

    HttpRequest request = HttpRequest::get(url);
    // A large file may take long on a slow link: by default give up only
    // when it stalls; the caller may also limit the whole download, on the
    // run loop's clock (below) rather than curl's, so that tests can move it.
    request.timeoutSeconds = 0;
    request.stallSeconds = m_limits.idleSeconds;
    if (m_limits.totalSeconds > 0)
        mainQueue().asyncAfter(m_limits.totalSeconds,
            weakBind(m_shared, [url, serial = transfer.serial](Shared& shared) { shared.timeOut(url, serial); }));
    request.bodyFile = transfer.temporary;
    request.maxBodyBytes = expected.maxBytes ? expected.maxBytes : m_limits.maxBytes;
    request.diskReserveBytes = m_limits.diskReserveBytes;
    std::weak_ptr<Shared> weakShared = m_shared;
    // In this lambda `expected` is the announced byte count, not the parameter of download(). The
    // lock keeps the waiter list still while each one's report is queued.
    request.progress = weakBind(weakShared, [url](Shared& shared, int64_t received, int64_t expected) {
        std::lock_guard lock(shared.mutex);
        if (auto found = shared.transfers.find(url); found != shared.transfers.end())
            for (auto& each : found->second.waiters)
                each->postProgress(received, expected);
    });
    // A copy, because the completion may run after the entry, or the whole downloader, is gone and
    // still has to remove the file.
    auto temporary = transfer.temporary;
    // The transfer's waiters, taken while the downloader still lives; its
    // temporary file is cleaned up either way.
    auto takeWaiters = weakBind(weakShared, [url](Shared& shared, std::vector<std::shared_ptr<Waiter>>& waiters) {
        std::lock_guard lock(shared.mutex);
        if (auto found = shared.transfers.find(url); found != shared.transfers.end()) {
            waiters = std::move(found->second.waiters);
            // Dropping a token cancels its request, so the token lets go first; this request has
            // already completed.
            found->second.request.detach();
            shared.transfers.erase(found);
        }
    });
    transfer.request = m_client.send(
        std::move(request),
        [takeWaiters, temporary](HttpResult result) {
            // Stays empty when the downloader is gone or the entry was already removed by drop()
            // or timeOut(); the file is then just deleted.
            std::vector<std::shared_ptr<Waiter>> waiters;
            takeWaiters(waiters);
            std::error_code error;
            if (!result.ok() || waiters.empty()) {
                fs::remove(temporary, error);
                for (auto& waiter : waiters)
                    waiter->postResult({ std::nullopt, result.error });
                return;
            }
            // Runs on the global queue without the shared lock, so slow copies and checks do not
            // hold up other downloads.
            handOut(temporary, waiters);
        },
        globalQueue());
    // The token stands for this caller's waiter, not for the HTTP request, so cancelling it leaves
    // callers sharing the transfer untouched.
    return RequestToken(waiter);
}

} // namespace kit
