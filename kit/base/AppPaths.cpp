/*
 * Resolves the app's folders from one remembered home, and reads and writes whole files. The
 * folder getters start from home(), which picks the home from the environment on first use, keeps
 * it under a mutex and creates it. setHome() swaps that shared value, so paths handed out earlier
 * still point at the old home. Names from outside pass isSafeFileName() before documentPath()
 * joins them to a folder.
 */
#include "kit/base/AppPaths.h"

#include "kit/base/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <unistd.h>

namespace kit {

namespace {
// Never destroyed: worker threads may still ask for paths while the
// process's statics are being torn down.
std::mutex& g_mutex = *new std::mutex;
fs::path& g_home = *new fs::path;

fs::path environmentHome()
{
    if (const char* home = std::getenv("KICKMORA_HOME"); home && *home)
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "kickmora";
    if (const char* user = std::getenv("HOME"); user && *user)
        return fs::path(user) / ".local" / "share" / "kickmora";
    return fs::temp_directory_path() / "kickmora";
}

// Creation errors are dropped and the path comes back regardless, so a folder that can't be made
// shows up as a failure when a file in it is opened.
fs::path ensured(fs::path p)
{
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}
}

fs::path AppPaths::home()
{
    std::lock_guard lock(g_mutex);
    // Empty means not chosen yet; this test is also how an empty setHome() brings back the
    // environment's choice on the next call.
    if (g_home.empty())
        g_home = environmentHome();
    return ensured(g_home);
}

void AppPaths::setHome(const fs::path& home)
{
    std::lock_guard lock(g_mutex);
    g_home = home;
}

fs::path AppPaths::documents() { return ensured(home() / "Documents"); }
fs::path AppPaths::library() { return ensured(home() / "Library"); }
fs::path AppPaths::preferences() { return ensured(home() / "Library" / "Preferences"); }
fs::path AppPaths::caches() { return ensured(home() / "Library" / "Caches"); }
fs::path AppPaths::temporary() { return ensured(home() / "tmp"); }

bool AppPaths::isSafeFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Unsigned matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative, fall below
    // 0x20 and be refused.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::optional<fs::path> AppPaths::documentPath(std::string_view name)
{
    if (!isSafeFileName(name))
        return std::nullopt;
    return documents() / fs::path(std::string(name));
}

bool AppPaths::isInside(const fs::path& path, const fs::path& folder)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec)
        return false;
    fs::path f = fs::weakly_canonical(fs::absolute(folder), ec);
    if (ec)
        return false;
    // The path is inside when the folder's components run out first, so /a/bc is not inside /a/b,
    // while a folder counts as inside itself. A trailing slash can leave one empty last component,
    // which is let through.
    auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return fi == f.end() || (std::next(fi) == f.end() && fi->empty());
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path tmp = scratchPathFor(path);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out a late write error, such as a full disk, while the old file is still
        // in place.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Straight into a string of the file's size (a stream buffer would copy
    // a big picture several times over), then whatever more there is: a file
    // that grew meanwhile, or one that tells no size.
    std::string bytes;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (!error && size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    // If the sized read came up short, the stream has already failed and the loop is skipped; a
    // file with a reported size of 0 is read here alone.
    char chunk[64 * 1024];
    while (in && (in.read(chunk, sizeof chunk), in.gcount() > 0))
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace kit
