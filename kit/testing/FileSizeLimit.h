// FileSizeLimit: while it lives, no file of this process may grow past a
// size, as on a nearly full disk; a write past it fails (EFBIG) instead of
// stopping the process.
#pragma once

#include <sys/resource.h>

namespace kit::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

} // namespace kit::testing
