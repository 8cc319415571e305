// ChildProcess: another program a test starts, reads lines from and ends.
//
// The program runs with the test's environment and its standard output (and,
// when asked, its standard error) on a pipe; readLine() waits for the next
// line it prints, its time limit a hang guard (TestEnvironment.h). The destructor kills it (SIGKILL) and
// reaps it. Tests of what a killed or ended run leaves behind use it.
#pragma once

#include "kit/testing/TestEnvironment.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kit::testing {

class ChildProcess {
public:
    // withErrors: standard error goes to the pipe too (a sanitizer's report
    // from a run that still ends with status 0).
    explicit ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool withErrors = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // The next line it prints, without its end; nothing when it ends or says nothing for `seconds`.
    std::optional<std::string> readLine(double seconds = hangGuardSeconds);
    // Everything still to come until it closes its output, or `seconds` pass.
    std::string readToEnd(double seconds = hangGuardSeconds);
    // Kills it and waits for it; true when it was killed rather than ended by itself.
    bool kill();
    // Waits for it to end by itself; its exit status, or -1.
    int wait();

private:
    // Adds what it printed to the buffer; false when it closed its output or the deadline passed.
    bool readMore(std::chrono::steady_clock::time_point deadline);

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
};

} // namespace kit::testing
