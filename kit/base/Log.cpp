/*
 * Filters and writes console lines. The level sits in one atomic, read from the environment on
 * first use and replaced by setLevel(); enabled() compares against it. A Line collects its text
 * and writes it in the destructor, under a mutex shared by both streams.
 */
#include "kit/base/Log.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace kit::log {

namespace {

std::mutex g_logWriteMutex;

Level levelFromEnvironment()
{
    const char* text = std::getenv("KICKMORA_LOG");
    if (!text || !*text)
        return Level::info;
    if (auto level = parseLevel(text))
        return *level;
    // Writes to the stream directly: a log macro would ask for the level, whose initialisation is
    // still running this function.
    std::lock_guard lock(g_logWriteMutex);
    std::cerr << "error: kit: KICKMORA_LOG=" << text << " is not debug, info or error; using info\n";
    return Level::info;
}

std::atomic<Level>& currentLevel()
{
    static std::atomic<Level> level { levelFromEnvironment() };
    return level;
}

// The text as one line: no trailing newline, none inside.
std::string oneLine(std::string text)
{
    // Carriage returns are dropped only at the end: "a\nb\r\n" becomes one line, a and b with the
    // newline between them spelled out.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

} // namespace

Level level() { return currentLevel().load(std::memory_order_relaxed); }

void setLevel(Level level) { currentLevel().store(level, std::memory_order_relaxed); }

// Relies on the enum order debug, info, error.
bool enabled(Level line) { return line >= level(); }

std::optional<Level> parseLevel(std::string_view text)
{
    if (text == "debug")
        return Level::debug;
    if (text == "info")
        return Level::info;
    if (text == "error")
        return Level::error;
    return std::nullopt;
}

ScopedLogLevel::ScopedLogLevel(Level level)
    : m_previous(log::level())
{
    setLevel(level);
}

ScopedLogLevel::~ScopedLogLevel() { setLevel(m_previous); }

Line::~Line()
{
    std::string text = oneLine(m_text.str());
    // Each case makes several insertions, which the lock keeps together as one line.
    std::lock_guard lock(g_logWriteMutex);
    switch (m_level) {
    case Level::info:
        std::cout << text << '\n' << std::flush;
        break;
    case Level::debug:
        std::cerr << "debug: " << text << '\n' << std::flush;
        break;
    case Level::error:
        std::cerr << "error: " << text << '\n' << std::flush;
        break;
    }
}

} // namespace kit::log
