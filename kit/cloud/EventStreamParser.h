// EventStreamParser: splits a server-sent event stream into events.
//
// Fed raw bytes in any chunking; calls the handler once per complete event
// with its "event" name and its "data" lines joined by '\n'. Lines end in
// "\n", "\r\n" or "\r"; comment lines (":...") and unknown fields are
// skipped. An event without data lines is not dispatched.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kit {

class EventStreamParser {
public:
    using Handler = std::function<void(const std::string& event, const std::string& data)>;
    explicit EventStreamParser(Handler);
    void feed(std::string_view bytes);

private:
    void line(std::string_view);
    Handler m_handler;
    std::string m_pending;
    bool m_skipLineFeed = false;
    std::string m_event;
    std::string m_data;
    bool m_hasData = false;
};

} // namespace kit
