/*
 * Cuts a byte stream into lines and gathers their fields until a blank line dispatches the event
 * and resets the fields. Unfinished lines and events stay in members between feed() calls, so
 * chunks may break anywhere. Once a size limit is hit, the overflow flag stays set and later input
 * is dropped.
 */
#include "kit/cloud/EventStreamParser.h"

namespace kit {

EventStreamParser::EventStreamParser(Handler handler, std::function<void()> onOverflow, size_t maxBytes)
    : m_handler(std::move(handler))
    , m_onOverflow(std::move(onOverflow))
    , m_maxBytes(maxBytes)
{
}

void EventStreamParser::overflow()
{
    m_overflowed = true;
    m_pending = {};
    m_data = {};
    m_event = {};
    if (m_onOverflow)
        m_onOverflow();
}

void EventStreamParser::feed(std::string_view bytes)
{
    for (char c : bytes) {
        if (m_overflowed)
            return;
        // A '\n' after '\r' ends the same line. The flag outlives the call because a chunk may end
        // between the two; counting both would produce a blank line and dispatch the event too
        // early.
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (c == '\n')
                continue;
        }
        if (c == '\r' || c == '\n') {
            m_skipLineFeed = c == '\r';
            std::string text = std::move(m_pending);
            m_pending.clear();
            line(text);
        } else if (m_pending.size() >= m_maxBytes) {
            overflow();
        } else {
            m_pending += c;
        }
    }
}

void EventStreamParser::line(std::string_view text)
{
    if (text.empty()) {
        // Tests the flag and not the text, so an event with one empty data line is still
        // dispatched.
        if (m_hasData)
            m_handler(m_event.empty() ? std::string("message") : m_event, m_data);
        m_event.clear();
        m_data.clear();
        m_hasData = false;
        return;
    }
    if (text.front() == ':')
        return;
    auto colon = text.find(':');
    std::string_view field = text.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (field == "event") {
        m_event = value;
    } else if (field == "data") {
        // The extra 1 leaves room for the joining '\n'. With a limit of 10 and 5 bytes held, a
        // value of 4 fits and one of 5 overflows.
        if (m_data.size() + value.size() + 1 > m_maxBytes)
            return overflow();
        if (m_hasData)
            m_data += '\n';
        m_data += value;
        m_hasData = true;
    }
}

} // namespace kit
