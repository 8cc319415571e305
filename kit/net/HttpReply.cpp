/*
 * Reads a stored reply on demand: header lookup, JSON and Latin-1 text are worked out afresh at
 * each call, and nothing is cached.
 */
#include "kit/net/HttpReply.h"

#include <strings.h>

namespace kit {

std::optional<std::string> HttpReply::header(std::string_view name) const
{
    std::string wanted(name);
    for (auto& header : headers)
        if (strcasecmp(header.first.c_str(), wanted.c_str()) == 0)
            return header.second;
    return std::nullopt;
}

std::optional<Json> HttpReply::json() const { return parseJson(body); }

std::string HttpReply::latin1Text() const { return latin1ToUtf8(body); }

std::string latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes cover 0x80 to 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace kit
