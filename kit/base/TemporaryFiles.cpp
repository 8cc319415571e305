#include "kit/base/TemporaryFiles.h"

#include "kit/base/ScratchFolder.h"

#include <atomic>
#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

// Whether `a` and `b` lie on one file system (so one can be renamed to the other).
bool sameFileSystem(const fs::path& a, const fs::path& b)
{
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

} // namespace

fs::path scratchPathFor(const fs::path& path)
{
    static std::atomic<unsigned> counter {0};
    // The number alone makes it unique; the extension only tells a reader what it is.
    const std::string extension = path.extension().string();
    const std::string name = std::to_string(counter++) + (extension.size() <= 16 ? extension : std::string());
    const fs::path scratch = ScratchFolder::current();
    fs::path parent = path.parent_path();
    if (parent.empty())
        parent = ".";
    if (sameFileSystem(scratch, parent))
        return scratch / name;
    return parent / ("." + name + ".part");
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
    fs::path temporary = scratchPathFor(target);
    if (!fs::copy_file(source, temporary, fs::copy_options::none, error)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return moveIntoPlace(temporary, target, false, error);
}

} // namespace kit
