/*
 * Keeps sets of ASCII characters as 128 bits and uses them to decide which bytes percent-encoding
 * leaves alone. The predefined sets build on one another, from alphanumerics through unreserved to
 * the query and path sets, so a change to an inner one reaches those derived from it. Combining
 * sets returns a new set and leaves the operands unchanged.
 */
#include "kit/net/CharacterSet.h"

namespace kit {

CharacterSet::CharacterSet(std::string_view characters)
{
    // Bytes from 128 up are ignored. The cast matters where char is signed, as such a byte would
    // be negative and pass the test.
    for (char c : characters)
        if (static_cast<unsigned char>(c) < 128)
            m_bits.set(static_cast<unsigned char>(c));
}

CharacterSet CharacterSet::alphanumerics()
{
    return CharacterSet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

CharacterSet CharacterSet::unreserved() { return alphanumerics().adding("-._~"); }

CharacterSet CharacterSet::urlQueryAllowed() { return unreserved().adding("!$&'()*+,;=:@/?"); }

// A character absent from the base set, such as '#', may be removed without effect.
CharacterSet CharacterSet::urlQueryItemAllowed() { return urlQueryAllowed().removing("&=+#"); }

CharacterSet CharacterSet::urlPathAllowed() { return unreserved().adding("!$&'()*+,;=:@/"); }

CharacterSet CharacterSet::urlPathSegmentAllowed() { return urlPathAllowed().removing("/"); }

bool CharacterSet::contains(char c) const
{
    auto byte = static_cast<unsigned char>(c);
    return byte < 128 && m_bits.test(byte);
}

CharacterSet CharacterSet::adding(std::string_view characters) const
{
    CharacterSet result = *this;
    result.m_bits |= CharacterSet(characters).m_bits;
    return result;
}

CharacterSet CharacterSet::removing(std::string_view characters) const
{
    CharacterSet result = *this;
    // The complement has all bits set but the listed ones, so the AND clears just those.
    result.m_bits &= ~CharacterSet(characters).m_bits;
    return result;
}

CharacterSet CharacterSet::united(const CharacterSet& other) const
{
    CharacterSet result = *this;
    result.m_bits |= other.m_bits;
    return result;
}

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes an unsigned byte so that the shift gives 0 to 15: 0xE9 becomes "%E9".
void appendEscaped(std::string& out, unsigned char byte)
{
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}
} // namespace

std::string percentEncode(std::string_view text, const CharacterSet& keep)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (keep.contains(c))
            out += c;
        else
            appendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the '%', so a cut-off "%4" at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // With the loop's own step this passes the whole sequence. Decoded output is not
                // read again: "%2541" becomes "%41", not "A". A '+' stays a '+'.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string formEncode(std::string_view text)
{
    static const CharacterSet keep = CharacterSet::alphanumerics().adding("*-._");
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Tested before the set, which lacks the space and would make it %20: "a b&c" becomes
        // "a+b%26c".
        if (c == ' ')
            out += '+';
        else if (keep.contains(c))
            out += c;
        else
            appendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

} // namespace kit
