// EventStreamParser: splits a server-sent event stream into events.
//
// Fed raw bytes in any chunking; calls the handler once per complete event
// with its "event" name and its "data" lines joined by '\n'. Lines end in
// "\n", "\r\n" or "\r"; comment lines (":...") and unknown fields are
// skipped. An event without data lines is not dispatched.
//
// Memory is bounded: a line or an event's data longer than maxBytes (a few
// MB by default) calls the overflow handler once, and everything fed after
// that is ignored, so a server that never ends a line cannot grow memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kit {

class EventStreamParser {
public:
    using Handler = std::function<void(const std::string& event, const std::string& data)>;
    static constexpr size_t defaultMaxBytes = 8 * 1024 * 1024;
    explicit EventStreamParser(Handler, std::function<void()> onOverflow = nullptr, size_t maxBytes = defaultMaxBytes);
    void feed(std::string_view bytes);
    bool overflowed() const { return m_overflowed; }

private:
    void line(std::string_view);
    void overflow();
    Handler m_handler;
    std::function<void()> m_onOverflow;
    size_t m_maxBytes;
    bool m_overflowed = false;
    std::string m_pending;
    bool m_skipLineFeed = false;
    std::string m_event;
    std::string m_data;
    bool m_hasData = false;
};

} // namespace kit
