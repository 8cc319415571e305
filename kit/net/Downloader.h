// Downloader: files from URLs into Documents.
//
// A download writes to a file in the run's scratch folder, reports
// progress, and on a 2xx reply moves the file atomically into
// Documents/<fileName>; the name must pass AppPaths::documentPath (one plain
// file name). A file already there is never replaced: the download takes the
// first free numbered name ("clip 2.mp4", "clip 3.mp4" …), and the
// completion names the path it got. A download ends with TimedOut when no
// byte arrives for the idle time, or when it runs past the total limit the
// caller set (measured on the main run loop's clock, kit::clock()). A
// download has a byte limit (the downloader's, or one of its own, fit for
// what it fetches) and stops with DiskFull before the free space of the disk
// falls under the reserve; a body sent content-encoded is stored decoded. A
// caller may check the finished file before it is placed (that it is the
// audio its name says); a file that fails the check ends with WrongContent.
// Any failure (status, transport, limit, check, name, disk) removes the
// temporary file and leaves Documents untouched. Two downloads of the same URL
// at once share one transfer; each caller still gets its own file, progress
// and completion. Completions (once-callbacks the downloader must run) come
// once on the queue the caller names;
// dropping a token cancels that caller's part, and the transfer stops when
// nobody waits for it any more.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/base/Queue.h"
#include "kit/net/HttpClient.h"
#include "kit/net/RequestToken.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct DownloadResult {
    std::optional<std::filesystem::path> path; // set exactly when error is not
    std::optional<HttpError> error;
};

// Run on a worker on a finished download's file; what is wrong with it, or nothing.
using DownloadCheck = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// What one download should hold. Callers sharing a transfer share the first
// caller's byte limit; each caller's file is checked by its own check.
struct DownloadExpected {
    uint64_t maxBytes = 0; // 0: the downloader's limit
    DownloadCheck check;
};

class Downloader {
public:
    using Progress = std::function<void(int64_t received, int64_t expected)>;
    using Completion = OnceCallback<void(DownloadResult)>;
    using Check = DownloadCheck;
    using Expected = DownloadExpected;

    static Downloader& shared();
    explicit Downloader(HttpClient& client = HttpClient::shared());

    RequestToken download(const std::string& url, const std::string& fileName, Progress progress,
        Completion completion, Queue& queue = mainQueue(), Expected expected = {});

    struct Limits {
        double idleSeconds = 60; // no byte for this long ends a download
        double totalSeconds = 0; // a download running this long ends; 0: no limit
        uint64_t maxBytes = 1024ull * 1024 * 1024; // a longer body ends the download (TooLarge)
        uint64_t diskReserveBytes = 256ull * 1024 * 1024; // free disk space a download never takes
    };
    // For downloads started from now on.
    void setLimits(Limits limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }

    // Transfers running now (tests look at sharing).
    size_t activeTransfers() const;

    struct Shared;

private:
    HttpClient& m_client;
    std::shared_ptr<Shared> m_shared;
    Limits m_limits;
};

} // namespace kit
