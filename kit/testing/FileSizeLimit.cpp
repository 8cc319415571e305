/*
 * Lowers the soft limit and ignores SIGXFSZ, whose default action ends the process; the destructor
 * puts both back.
 */
#include "kit/testing/FileSizeLimit.h"

#include <csignal>

namespace kit::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

} // namespace kit::testing
