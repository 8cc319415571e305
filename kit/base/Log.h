// Log: the one console log of kit and the app, in three levels.
//
// Write a line as a stream: `KIT_LOG_INFO() << "saved!";`,
// `KIT_LOG_ERROR() << "kit/cloud: write failed: " << error.message;`,
// `KIT_LOG_DEBUG() << "rows = " << rows.size();`. The statement is one line:
// it is written whole when it ends, trailing newlines (a `std::endl` left from
// a `std::cout` line) are dropped and a newline inside it is written as "\n",
// so lines from several threads never mix. An info line is the app's own
// console text: it goes to stdout exactly as written, with no mark, so a line
// the app promises ("saved!") keeps its bytes. Debug and error lines go to
// stderr marked "debug: " and "error: ". The level in force comes from
// KICKMORA_LOG (debug, info or error) when first asked; by default info and
// error lines print and debug lines do not. The arguments of a line whose
// level is off are not evaluated. Tests set the level with ScopedLogLevel and
// read the lines with GoogleTest's CaptureStdout/CaptureStderr.
#pragma once

#include <optional>
#include <sstream>
#include <string_view>

namespace kit::log {

enum class Level { debug, info, error };

// The level in force: lines below it are not written.
Level level();
void setLevel(Level);
bool enabled(Level);

// "debug", "info" or "error" (as KICKMORA_LOG spells them); anything else is none.
std::optional<Level> parseLevel(std::string_view);

// Sets the level for the life of this object (tests), then restores the previous one.
class ScopedLogLevel {
public:
    explicit ScopedLogLevel(Level);
    ~ScopedLogLevel();
    ScopedLogLevel(const ScopedLogLevel&) = delete;
    ScopedLogLevel& operator=(const ScopedLogLevel&) = delete;

private:
    Level m_previous;
};

// One line being written; the macros below make it. Writes in its destructor.
class Line {
public:
    explicit Line(Level level) : m_level(level) { }
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    std::ostream& stream() { return m_text; }

private:
    Level m_level;
    std::ostringstream m_text;
};

namespace detail {
// Turns `stream << ...` into void, so the macros below work as a ?: branch
// (an `if` inside a macro would capture a caller's `else`).
struct Voidify {
    void operator&(std::ostream&) { }
};
}

} // namespace kit::log

#define KIT_LOG(level)                                        \
    !::kit::log::enabled(level) ? (void)0                     \
                                : ::kit::log::detail::Voidify() & ::kit::log::Line(level).stream()
#define KIT_LOG_DEBUG() KIT_LOG(::kit::log::Level::debug)
#define KIT_LOG_INFO() KIT_LOG(::kit::log::Level::info)
#define KIT_LOG_ERROR() KIT_LOG(::kit::log::Level::error)
