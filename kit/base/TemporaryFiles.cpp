#include "kit/base/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

// The process id at the start of `text` (digits up to the next '-' or the end).
bool temporaryOwnerIsGone(std::string_view text)
{
    long pid = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (failure != std::errc() || end == text.data() || pid <= 0 || (end != text.data() + text.size() && *end != '-'))
        return false;
    return processIsGone(pid);
}

} // namespace

bool processIsGone(long pid)
{
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

fs::path temporarySibling(const fs::path& path)
{
    static std::atomic<unsigned> counter {0};
    fs::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temporary;
}

bool moveIntoPlace(const fs::path& temporary, const fs::path& path, bool replace, std::error_code& error)
{
    error.clear();
    if (replace) {
        fs::rename(temporary, path, error);
    } else if (::link(temporary.c_str(), path.c_str()) != 0) {
        // A hard link never replaces what is there, unlike a rename.
        error = std::error_code(errno, std::generic_category());
    }
    std::error_code ignored;
    if (error || !replace)
        fs::remove(temporary, ignored);
    return !error;
}

bool copyFileWhole(const fs::path& source, const fs::path& target, std::error_code& error)
{
    error.clear();
    if (fs::exists(target, error) || error) {
        if (!error)
            error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::path temporary = temporarySibling(target);
    if (!fs::copy_file(source, temporary, fs::copy_options::none, error)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return moveIntoPlace(temporary, target, false, error);
}

bool isStaleTemporaryName(std::string_view name)
{
    if (auto mark = name.rfind(".tmp-"); mark != std::string_view::npos && mark > 0)
        return temporaryOwnerIsGone(name.substr(mark + 5));
    constexpr std::string_view download = "download-";
    if (name.substr(0, download.size()) == download && name.size() > 5 && name.substr(name.size() - 5) == ".part")
        return temporaryOwnerIsGone(name.substr(download.size(), name.size() - download.size() - 5));
    return false;
}

int sweepTemporaryFiles(const fs::path& folder)
{
    int removed = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (!fs::is_regular_file(it->symlink_status(statusError)) || statusError)
            continue;
        if (!isStaleTemporaryName(it->path().filename().string()))
            continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

} // namespace kit
