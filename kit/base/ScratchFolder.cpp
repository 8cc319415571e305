#include "kit/base/ScratchFolder.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kit::ScratchFolder {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr const char* kKeptName = "kept";

struct Run {
    fs::path home;
    fs::path folder;
    int lock = -1;
};

// Never destroyed: worker threads may still write while the process's
// statics are being torn down.
std::mutex& g_mutex = *new std::mutex;
Run& g_run = *new Run;

fs::path scratchRoot(const fs::path& home) { return home / "tmp"; }

fs::path lockFile(const fs::path& root, std::string_view id)
{
    return root / (std::string(kRunPrefix) + std::string(id) + std::string(kLockSuffix));
}

std::string randomId()
{
    std::random_device random;
    const uint64_t value = (static_cast<uint64_t>(random()) << 32) ^ random();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The lock first, then the folder: a folder without its lock file is never
// a live run's.
void openRun(Run& run, const fs::path& home)
{
    if (run.lock >= 0)
        ::close(run.lock);
    run = Run { home, {}, -1 };
    const fs::path root = scratchRoot(home);
    std::error_code error;
    fs::create_directories(root, error);
    for (int attempt = 0; attempt < 16 && run.lock < 0; ++attempt) {
        const std::string id = randomId();
        const int lock = ::open(lockFile(root, id).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (lock < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        run.lock = lock;
        run.folder = root / (std::string(kRunPrefix) + id);
    }
    if (run.lock < 0) {
        // Nothing better can be done than to write unguarded: the folder
        // may then be swept by a later launch while this run still lives.
        KIT_LOG_ERROR() << "The scratch folder cannot be locked under " << root.string();
        run.folder = root / (std::string(kRunPrefix) + randomId());
    }
}

// The id of a run folder's name ("run-<id>"), empty for any other name.
std::string_view runId(std::string_view name)
{
    if (name.substr(0, kRunPrefix.size()) != kRunPrefix || name.size() == kRunPrefix.size())
        return {};
    return name.substr(kRunPrefix.size());
}

// Holds the lock of a run that is gone while its folder is looked at.
class GoneRun {
public:
    // True when no process holds the run's lock (or it has none).
    bool take(const fs::path& root, std::string_view id)
    {
        m_path = lockFile(root, id);
        m_lock = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (m_lock < 0)
            return errno == ENOENT;
        if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0)
            return true;
        ::close(m_lock);
        m_lock = -1;
        return false;
    }
    // The run is gone for good: its lock file goes too.
    void removeLockFile()
    {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    ~GoneRun()
    {
        if (m_lock >= 0)
            ::close(m_lock);
    }

private:
    fs::path m_path;
    int m_lock = -1;
};

// The run folders under the root other than this run's.
std::vector<std::pair<fs::path, std::string>> otherRuns(const fs::path& root, const fs::path& own)
{
    std::vector<std::pair<fs::path, std::string>> runs;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string_view id = runId(name);
        std::error_code statusError;
        if (id.empty() || it->path() == own || !fs::is_directory(it->symlink_status(statusError)))
            continue;
        runs.emplace_back(it->path(), std::string(id));
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

std::vector<fs::path> regularFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (fs::is_regular_file(it->symlink_status(statusError)))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Removes a file or a folder with all it holds (links are removed, never
// followed); the count of files it held.
int removeEntry(const fs::path& entry)
{
    int files = 0;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(entry, error))) {
        files = 1;
    } else {
        for (fs::recursive_directory_iterator it(entry, fs::directory_options::none, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code statusError;
            if (!fs::is_directory(it->symlink_status(statusError)))
                ++files;
        }
    }
    fs::remove_all(entry, error);
    return files;
}

std::vector<fs::path> entriesIn(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    return entries;
}

} // namespace

fs::path current()
{
    const fs::path home = AppPaths::home();
    std::lock_guard lock(g_mutex);
    if (g_run.home != home || g_run.folder.empty())
        openRun(g_run, home);
    std::error_code error;
    fs::create_directories(g_run.folder / kKeptName, error);
    return g_run.folder;
}

fs::path kept() { return current() / kKeptName; }

std::vector<fs::path> abandonedKeptFiles()
{
    const fs::path own = current();
    const fs::path root = own.parent_path();
    std::vector<fs::path> files;
    for (const auto& [folder, id] : otherRuns(root, own)) {
        GoneRun run;
        if (!run.take(root, id))
            continue;
        for (auto& file : regularFilesIn(folder / kKeptName))
            files.push_back(std::move(file));
    }
    return files;
}

std::optional<fs::path> claim(const fs::path& abandoned)
{
    const fs::path folder = kept();
    std::lock_guard lock(g_mutex);
    fs::path target = folder / abandoned.filename();
    std::error_code error;
    for (int number = 2; fs::exists(target, error) && number < 1000; ++number)
        target = folder / (std::to_string(number) + "-" + abandoned.filename().string());
    // A rename is atomic: of two runs that claim one file, one gets it.
    fs::rename(abandoned, target, error);
    if (error)
        return std::nullopt;
    return target;
}

int sweepAbandoned()
{
    const fs::path own = current();
    const fs::path root = own.parent_path();
    int removed = 0;
    for (const auto& [folder, id] : otherRuns(root, own)) {
        GoneRun run;
        if (!run.take(root, id))
            continue;
        bool keeps = false;
        for (const auto& entry : entriesIn(folder)) {
            if (entry.filename() == kKeptName && !regularFilesIn(entry).empty())
                keeps = true;
            else
                removed += removeEntry(entry);
        }
        if (keeps)
            continue;
        removeEntry(folder);
        run.removeLockFile();
    }
    // Locks whose folder is gone: a sweep that was itself cut short.
    for (const auto& entry : entriesIn(root)) {
        const std::string name = entry.filename().string();
        if (!name.ends_with(kLockSuffix))
            continue;
        const std::string_view id = runId(std::string_view(name).substr(0, name.size() - kLockSuffix.size()));
        std::error_code error;
        if (id.empty() || fs::exists(root / (std::string(kRunPrefix) + std::string(id)), error))
            continue;
        GoneRun run;
        if (run.take(root, id))
            run.removeLockFile();
    }
    return removed;
}

} // namespace kit::ScratchFolder
