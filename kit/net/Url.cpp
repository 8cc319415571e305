#include "kit/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// Schemes curl does not fetch (itms-apps, mailto) are still valid URLs.
constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME;

UrlHandle parse(const std::string& text)
{
    UrlHandle handle(curl_url());
    if (!handle)
        return nullptr;
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK)
        return nullptr;
    return handle;
}

std::optional<std::string> get(CURLU* handle, CURLUPart which, unsigned flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(handle, which, &value, flags) != CURLUE_OK || !value)
        return std::nullopt;
    std::string result(value);
    curl_free(value);
    return result;
}

bool hasSpaceOrControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

} // namespace

std::optional<Url> Url::fromString(std::string_view text)
{
    if (text.empty() || hasSpaceOrControl(text))
        return std::nullopt;
    std::string owned(text);
    auto handle = parse(owned);
    if (!handle)
        return std::nullopt;
    // Keep the caller's text (curl would normalise it); it parsed cleanly.
    Url url(std::move(owned));
    if (url.isHttp() && url.host().empty())
        return std::nullopt;
    return url;
}

std::optional<std::string> Url::part(int which) const
{
    auto handle = parse(m_text);
    if (!handle)
        return std::nullopt;
    return get(handle.get(), static_cast<CURLUPart>(which));
}

std::string Url::scheme() const
{
    auto value = part(CURLUPART_SCHEME).value_or("");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value;
}

std::string Url::host() const { return part(CURLUPART_HOST).value_or(""); }

std::optional<int> Url::port() const
{
    auto value = part(CURLUPART_PORT);
    if (!value)
        return std::nullopt;
    try {
        return std::stoi(*value);
    } catch (...) {
        return std::nullopt;
    }
}

std::string Url::path() const { return part(CURLUPART_PATH).value_or(""); }
std::optional<std::string> Url::query() const { return part(CURLUPART_QUERY); }
std::optional<std::string> Url::fragment() const { return part(CURLUPART_FRAGMENT); }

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
    auto handle = parse(m_text);
    if (!handle)
        return std::nullopt;
    std::string owned(reference);
    if (curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), kParseFlags) != CURLUE_OK)
        return std::nullopt;
    auto text = get(handle.get(), CURLUPART_URL);
    if (!text)
        return std::nullopt;
    return fromString(*text);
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
    UrlHandle handle(curl_url());
    if (!handle || scheme.empty())
        return std::nullopt;
    auto set = [&](CURLUPart which, const std::string& value) {
        return curl_url_set(handle.get(), which, value.c_str(), kParseFlags) == CURLUE_OK;
    };
    if (!set(CURLUPART_SCHEME, scheme))
        return std::nullopt;
    if (!host.empty() && !set(CURLUPART_HOST, host))
        return std::nullopt;
    if (port && !set(CURLUPART_PORT, std::to_string(*port)))
        return std::nullopt;
    if (!path.empty() && !set(CURLUPART_PATH, path))
        return std::nullopt;
    std::optional<std::string> queryText = percentEncodedQuery;
    if (queryItems) {
        static const CharacterSet keep = CharacterSet::urlQueryItemAllowed();
        std::string text;
        for (auto& item : *queryItems) {
            if (!text.empty())
                text += '&';
            text += percentEncode(item.name, keep);
            if (item.value)
                text += '=' + percentEncode(*item.value, keep);
        }
        queryText = text;
    }
    if (queryText && !set(CURLUPART_QUERY, *queryText))
        return std::nullopt;
    if (fragment && !set(CURLUPART_FRAGMENT, *fragment))
        return std::nullopt;
    auto text = get(handle.get(), CURLUPART_URL);
    if (!text)
        return std::nullopt;
    return Url::fromString(*text);
}

} // namespace kit
