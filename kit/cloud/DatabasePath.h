// DatabasePath: a validated location in the database tree.
//
// A path is a list of segments. parse() accepts "a/b/c" (a leading or
// trailing '/' is ignored) and refuses an empty path, an empty segment, and
// any segment holding '.', '$', '#', '[', ']' or a control character, so a
// refused path never reaches a request. encoded() percent-encodes each
// segment for use in a REST URL. The root is the path with no segments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class DatabasePath {
public:
    DatabasePath() = default; // the root

    // nullopt when any segment is refused (see above).
    static std::optional<DatabasePath> parse(std::string_view text);
    static bool isValidSegment(std::string_view segment);

    bool isRoot() const { return m_segments.empty(); }
    const std::vector<std::string>& segments() const { return m_segments; }
    // The last segment; empty for the root.
    std::string key() const;
    DatabasePath appending(const DatabasePath& other) const;
    DatabasePath appending(std::string segment) const; // segment must be valid
    // "a/b/c"; empty for the root.
    std::string string() const;
    // "/a%20b/c": each segment percent-encoded, with a leading '/'.
    std::string encoded() const;
    // True when this path equals `other` or lies above it.
    bool contains(const DatabasePath& other) const;
    // The part of `other` below this path; `other` must be contained.
    DatabasePath relative(const DatabasePath& other) const;

    bool operator==(const DatabasePath&) const = default;

private:
    std::vector<std::string> m_segments;
};

} // namespace kit
