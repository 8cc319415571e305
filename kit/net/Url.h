// Url: an absolute URL, parsed and composed with GLib's URI functions.
//
// Url::fromString() is the validity test for outside text: it accepts an
// absolute URL with a scheme (http, https and others such as "itms-apps") and
// refuses text with a space, like the platform's URL-from-text. A valid Url
// is not a promise that it can be fetched: the HTTP client separately accepts
// only http and https. Components come back as they stand in the URL
// (percent-encoded); queryItems() decodes names and values.
//
// UrlComponents is the composing side: set the parts (query items are
// percent-encoded with CharacterSet::urlQueryItemAllowed), then url().
#pragma once

#include "kit/net/CharacterSet.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct QueryItem {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const QueryItem&) const = default;
};

class Url {
public:
    // nullopt when the text is not an absolute URL (or holds a space).
    static std::optional<Url> fromString(std::string_view text);

    const std::string& string() const { return m_text; }
    std::string scheme() const; // lower case
    std::string host() const;
    std::optional<int> port() const; // only when written in the URL
    std::string path() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;

    std::vector<QueryItem> queryItems() const;
    // The value of the first item with this name (an item without '=' has
    // the empty value).
    std::optional<std::string> queryValue(std::string_view name) const;

    bool isHttp() const; // http or https
    // Resolves a reference (absolute or relative) against this URL.
    std::optional<Url> resolving(std::string_view reference) const;

    bool operator==(const Url& other) const { return m_text == other.m_text; }

private:
    explicit Url(std::string text) : m_text(std::move(text)) { }
    std::optional<std::string> part(int which) const;
    std::string m_text;
};

struct UrlComponents {
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::string path; // as it stands; use percentEncode for outside text
    std::optional<std::vector<QueryItem>> queryItems;
    std::optional<std::string> percentEncodedQuery; // used when queryItems is empty
    std::optional<std::string> fragment;

    static UrlComponents from(const Url&);
    std::optional<Url> url() const;
};

} // namespace kit
