/*
 * Turns text into a list of checked segments and back into plain or percent-encoded text. parse()
 * is where checking happens; the joining methods copy segments without testing them again.
 * Comparisons work on whole segments, so "ab" does not count as lying below "a".
 */
#include "kit/cloud/DatabasePath.h"

#include <glib.h>

namespace kit {

bool DatabasePath::isValidSegment(std::string_view segment)
{
    if (segment.empty())
        return false;
    for (unsigned char c : segment) {
        // The loop reads bytes as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars
        // they would be negative and fail the control character test.
        if (c < 0x20 || c == 0x7f || c == '/' || c == '.' || c == '$' || c == '#' || c == '[' || c == ']')
            return false;
    }
    return true;
}

std::optional<DatabasePath> DatabasePath::parse(std::string_view text)
{
    // One slash at most is dropped from each end. "/a/b/" gives the segments a and b, while "//a"
    // leaves "/a", whose empty first segment is refused.
    if (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    DatabasePath path;
    size_t start = 0;
    while (true) {
        size_t slash = text.find('/', start);
        std::string_view segment = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isValidSegment(segment))
            return std::nullopt;
        path.m_segments.emplace_back(segment);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return path;
}

std::string DatabasePath::key() const { return m_segments.empty() ? std::string() : m_segments.back(); }

DatabasePath DatabasePath::appending(const DatabasePath& other) const
{
    DatabasePath result = *this;
    result.m_segments.insert(result.m_segments.end(), other.m_segments.begin(), other.m_segments.end());
    return result;
}

DatabasePath DatabasePath::appending(std::string segment) const
{
    DatabasePath result = *this;
    result.m_segments.push_back(std::move(segment));
    return result;
}

std::string DatabasePath::string() const
{
    std::string text;
    for (const auto& segment : m_segments) {
        if (!text.empty())
            text += '/';
        text += segment;
    }
    return text;
}

std::string DatabasePath::encoded() const
{
    std::string text;
    for (const auto& segment : m_segments) {
        text += '/';
        // Everything but the unreserved characters is escaped.
        if (char* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(segment.data()), segment.size(), nullptr)) {
            text += escaped;
            g_free(escaped);
        }
    }
    return text.empty() ? "/" : text;
}

bool DatabasePath::contains(const DatabasePath& other) const
{
    // This test must come first, because std::equal reads as many segments from `other` as this
    // path has.
    if (other.m_segments.size() < m_segments.size())
        return false;
    return std::equal(m_segments.begin(), m_segments.end(), other.m_segments.begin());
}

DatabasePath DatabasePath::relative(const DatabasePath& other) const
{
    DatabasePath result;
    // With "a" as this path, "a/b/c" gives "b/c". A path that is not contained gives the root, the
    // same result as an equal path, so the two cannot be told apart afterwards.
    if (contains(other))
        result.m_segments.assign(other.m_segments.begin() + static_cast<long>(m_segments.size()), other.m_segments.end());
    return result;
}

} // namespace kit
