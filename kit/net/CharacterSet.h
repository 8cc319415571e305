// CharacterSet: the ASCII characters that percent-encoding leaves as they are.
//
// Callers name their own sets (a query value, a path segment, a database key),
// so there is no single "correct" encoding; the predefined sets below cover
// the common ones and can be combined or trimmed. Bytes outside ASCII are
// always encoded.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace kit {

class CharacterSet {
public:
    CharacterSet() = default;
    explicit CharacterSet(std::string_view characters);

    // A-Z a-z 0-9
    static CharacterSet alphanumerics();
    // A-Z a-z 0-9 - . _ ~ (RFC 3986 unreserved)
    static CharacterSet unreserved();
    // What may stand unencoded in a whole query, '&' and '=' included.
    static CharacterSet urlQueryAllowed();
    // What may stand unencoded in a query item's name or value ('&', '=',
    // '+' and '#' are encoded so they cannot split the item).
    static CharacterSet urlQueryItemAllowed();
    // What may stand unencoded in a path ('/' included).
    static CharacterSet urlPathAllowed();
    // What may stand unencoded in one path segment ('/' encoded).
    static CharacterSet urlPathSegmentAllowed();

    bool contains(char c) const;
    CharacterSet adding(std::string_view characters) const;
    CharacterSet removing(std::string_view characters) const;
    CharacterSet united(const CharacterSet& other) const;

private:
    std::bitset<128> m_bits;
};

// Encodes every byte not in `keep` as %XX (upper-case hex).
std::string percentEncode(std::string_view text, const CharacterSet& keep);
// Decodes %XX sequences; a malformed "%" is kept as it is.
std::string percentDecode(std::string_view text);
// application/x-www-form-urlencoded for one name or value: space becomes '+',
// A-Z a-z 0-9 * - . _ stay, everything else is %XX.
std::string formEncode(std::string_view text);

} // namespace kit
