#include "kit/net/Url.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

// GLib's URI parser: already loaded for drawing text, so parsing a URL at
// launch does not pull in the HTTP stack.
struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriHandle = std::unique_ptr<GUri, UriDeleter>;

// Components stay percent-encoded (GLib writes their escapes in upper
// case); hosts are taken as written, not as DNS names; a stray '%' is let
// through, as servers' links have them.
enum Part { Scheme, Host, Port, Path, Query, Fragment };

constexpr auto kFlags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS | G_URI_FLAGS_PARSE_RELAXED);

UriHandle parse(const std::string& text)
{
    return UriHandle(g_uri_parse(text.c_str(), kFlags, nullptr));
}

std::optional<std::string> text(const char* value)
{
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string takeString(char* value)
{
    std::string result(value ? value : "");
    g_free(value);
    return result;
}

bool hasSpaceOrControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

// A URL with an authority has at least the root path (the HTTP client
// always asked for "/" on a bare host).
std::string pathOf(GUri* uri)
{
    std::string path = g_uri_get_path(uri);
    if (path.empty() && g_uri_get_host(uri))
        return "/";
    return path;
}

// Escapes in the parts set one by one are written in lower case, as these
// URLs always have been (servers and caches have seen them so).
std::string lowerEscapes(std::string text)
{
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != '%' || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            continue;
        text[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        text[i + 2] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
        i += 2;
    }
    return text;
}

} // namespace

std::optional<Url> Url::fromString(std::string_view text)
{
    if (text.empty() || hasSpaceOrControl(text))
        return std::nullopt;
    std::string owned(text);
    auto uri = parse(owned);
    if (!uri)
        return std::nullopt;
    // Keep the caller's text; it parsed cleanly.
    Url url(std::move(owned));
    if (url.isHttp() && url.host().empty())
        return std::nullopt;
    return url;
}

std::optional<std::string> Url::part(int which) const
{
    auto uri = parse(m_text);
    if (!uri)
        return std::nullopt;
    switch (which) {
    case Scheme:
        return text(g_uri_get_scheme(uri.get()));
    case Host: {
        auto host = text(g_uri_get_host(uri.get()));
        // An IPv6 literal keeps the brackets it is written with.
        if (host && host->find(':') != std::string::npos)
            return '[' + *host + ']';
        return host;
    }
    case Port: {
        int port = g_uri_get_port(uri.get());
        if (port < 0)
            return std::nullopt;
        return std::to_string(port);
    }
    case Path:
        return pathOf(uri.get());
    case Query:
        return text(g_uri_get_query(uri.get()));
    case Fragment: {
        // An empty fragment counts as none.
        auto fragment = text(g_uri_get_fragment(uri.get()));
        if (fragment && fragment->empty())
            return std::nullopt;
        return fragment;
    }
    default:
        return std::nullopt;
    }
}

std::string Url::scheme() const
{
    auto value = part(Scheme).value_or("");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value;
}

std::string Url::host() const { return part(Host).value_or(""); }

std::optional<int> Url::port() const
{
    auto value = part(Port);
    if (!value)
        return std::nullopt;
    return std::stoi(*value);
}

std::string Url::path() const { return part(Path).value_or(""); }
std::optional<std::string> Url::query() const { return part(Query); }
std::optional<std::string> Url::fragment() const { return part(Fragment); }

std::vector<QueryItem> Url::queryItems() const
{
    std::vector<QueryItem> items;
    auto text = query();
    if (!text)
        return items;
    std::string_view rest = *text;
    while (true) {
        auto end = rest.find('&');
        std::string_view item = rest.substr(0, end);
        auto equals = item.find('=');
        if (equals == std::string_view::npos)
            items.push_back({percentDecode(item), std::nullopt});
        else
            items.push_back({percentDecode(item.substr(0, equals)), percentDecode(item.substr(equals + 1))});
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return items;
}

std::optional<std::string> Url::queryValue(std::string_view name) const
{
    for (auto& item : queryItems())
        if (item.name == name)
            return item.value.value_or("");
    return std::nullopt;
}

bool Url::isHttp() const
{
    auto s = scheme();
    return s == "http" || s == "https";
}

std::optional<Url> Url::resolving(std::string_view reference) const
{
    if (hasSpaceOrControl(reference))
        return std::nullopt;
    auto base = parse(m_text);
    if (!base)
        return std::nullopt;
    std::string owned(reference);
    UriHandle resolved(g_uri_parse_relative(base.get(), owned.c_str(), kFlags, nullptr));
    if (!resolved)
        return std::nullopt;
    return fromString(takeString(g_uri_to_string(resolved.get())));
}

UrlComponents UrlComponents::from(const Url& url)
{
    UrlComponents parts;
    parts.scheme = url.scheme();
    parts.host = url.host();
    parts.port = url.port();
    parts.path = url.path();
    if (url.query())
        parts.queryItems = url.queryItems();
    parts.fragment = url.fragment();
    return parts;
}

std::optional<Url> UrlComponents::url() const
{
    if (scheme.empty() || hasSpaceOrControl(scheme) || hasSpaceOrControl(host))
        return std::nullopt;
    if (port && (*port < 0 || *port > 65535))
        return std::nullopt;
    std::string fullPath = path;
    if (!host.empty() && (fullPath.empty() || fullPath.front() != '/'))
        fullPath.insert(fullPath.begin(), '/');
    // An empty query is no query.
    std::string queryText = percentEncodedQuery.value_or("");
    if (queryItems) {
        static const CharacterSet keep = CharacterSet::urlQueryItemAllowed();
        queryText.clear();
        for (auto& item : *queryItems) {
            if (!queryText.empty())
                queryText += '&';
            queryText += percentEncode(item.name, keep);
            if (item.value)
                queryText += '=' + percentEncode(*item.value, keep);
        }
    }
    queryText = lowerEscapes(std::move(queryText));
    std::string fragmentText = lowerEscapes(fragment.value_or(""));
    // GLib takes a bracketed IPv6 host without its brackets.
    std::string hostText = host;
    if (hostText.size() > 2 && hostText.front() == '[' && hostText.back() == ']')
        hostText = hostText.substr(1, hostText.size() - 2);
    // A rooted path without a host keeps the empty authority ("file:///tmp").
    bool authority = !host.empty() || fullPath.starts_with('/');
    auto text = takeString(g_uri_join(kFlags, scheme.c_str(), nullptr, authority ? hostText.c_str() : nullptr,
        port.value_or(-1), lowerEscapes(fullPath).c_str(), queryText.empty() ? nullptr : queryText.c_str(),
        fragment ? fragmentText.c_str() : nullptr));
    // GLib copies the host as given: one holding "/", "?", "#" or "@" would
    // come back as a URL to another host, so such a host is refused.
    auto composed = Url::fromString(text);
    if (!composed || g_ascii_strcasecmp(composed->host().c_str(), host.c_str()) != 0)
        return std::nullopt;
    return composed;
}

} // namespace kit
