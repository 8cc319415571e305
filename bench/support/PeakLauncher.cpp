// bench_peak_launcher: runs one command and writes that command's own peak
// resident memory (KiB) to a file. A process started straight from the
// bench would carry the bench's peak in its count (exec keeps the old
// address space's high-water mark), so the command is started from this
// small program instead, whose own footprint is a few pages. Optionally
// holds the command to a set of processors first.
//
//   bench_peak_launcher PEAK_FILE [--cpus 0,1] -- COMMAND [ARG...]
//
// Exits with the command's status (127 when it cannot start).
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

bool pinTo(const char* list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const char* at = list; *at;) {
        char* end = nullptr;
        long cpu = std::strtol(at, &end, 10);
        if (end == at || cpu < 0 || cpu >= CPU_SETSIZE)
            return false;
        CPU_SET(static_cast<int>(cpu), &set);
        at = *end == ',' ? end + 1 : end;
        if (*end && *end != ',')
            return false;
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const char* peakFile = argv[1];
    int at = 2;
    if (std::strcmp(argv[at], "--cpus") == 0) {
        if (at + 1 >= argc || !pinTo(argv[at + 1])) {
            std::fprintf(stderr, "cannot hold the command to processors %s\n", at + 1 < argc ? argv[at + 1] : "?");
            return 2;
        }
        at += 2;
    }
    if (at >= argc || std::strcmp(argv[at], "--") != 0 || at + 1 >= argc)
        return 2;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[at + 1], nullptr, nullptr, argv + at + 1, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[at + 1]);
        return 127;
    }
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    if (FILE* file = std::fopen(peakFile, "w")) {
        std::fprintf(file, "%ld %ld %ld %ld %ld\n", usage.ru_maxrss, usage.ru_utime.tv_sec, long(usage.ru_utime.tv_usec),
            usage.ru_stime.tv_sec, long(usage.ru_stime.tv_usec));
        std::fclose(file);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
