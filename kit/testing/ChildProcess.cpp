/*
 * Spawns a program with its output on a pipe and gathers what arrives in one buffer, from which
 * lines or the whole rest are taken. Both reading calls turn their seconds into a single deadline
 * and pull chunks until they have enough. Killing and waiting each reap the child and clear the
 * pid, so a second such call finds nothing to do.
 */
#include "kit/testing/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kit::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool withErrors)
{
    int output[2];
    // Both ends close on exec; dup2 clears that flag on its copies, so the child keeps just its
    // standard descriptors.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        m_pid = child;
    // The parent's copy of the write end must go too: while it is open, reading never meets the
    // end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    m_output = output[0];
}

ChildProcess::~ChildProcess()
{
    kill();
    if (m_output >= 0)
        ::close(m_output);
}

namespace {
using Deadline = std::chrono::steady_clock::time_point;

Deadline deadlineIn(double seconds)
{
    using Clock = std::chrono::steady_clock;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}
}

bool ChildProcess::readMore(std::chrono::steady_clock::time_point deadline)
{
    // Whole milliseconds, cut down: 0.9 ms left counts as 0, so as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd ready { m_output, POLLIN, 0 };
    if (m_output < 0 || left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
        return false;
    char chunk[256];
    const ssize_t got = ::read(m_output, chunk, sizeof chunk);
    if (got <= 0)
        return false;
    m_buffer.append(chunk, static_cast<size_t>(got));
    return true;
}

std::optional<std::string> ChildProcess::readLine(double seconds)
{
    const auto deadline = deadlineIn(seconds);
    // On a time-out or end, an unfinished line stays in the buffer for the next read.
    while (m_buffer.find('\n') == std::string::npos)
        if (!readMore(deadline))
            return std::nullopt;
    const auto end = m_buffer.find('\n');
    std::string line = m_buffer.substr(0, end);
    m_buffer.erase(0, end + 1);
    return line;
}

std::string ChildProcess::readToEnd(double seconds)
{
    const auto deadline = deadlineIn(seconds);
    while (readMore(deadline)) { }
    return std::exchange(m_buffer, {});
}

bool ChildProcess::kill()
{
    if (m_pid <= 0)
        return false;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
    // A child that had already exited keeps its own status, so this is false for it.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int ChildProcess::wait()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kit::testing
