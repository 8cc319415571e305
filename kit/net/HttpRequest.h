// HttpRequest: what the HTTP client sends.
//
// A plain value: method, URL text, headers in order, body, time-out and the
// redirect bound. The factory functions build the common shapes (GET, a
// URL-encoded form POST with each name and value encoded, a JSON POST). A
// request may write its body to a file instead of memory (downloads) and
// report progress. Nothing here checks the URL; the client does that when it
// sends. Replies come decoded: the client asks for every content encoding
// libcurl undoes (gzip, deflate, ...) and the body is what they encoded.
#pragma once

#include "kit/base/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // Limit on the whole exchange; 0 means none (long downloads).
    double timeoutSeconds = 60;
    // Fails when no byte moves for this long; 0 means no such check.
    double stallSeconds = 0;
    int maxRedirects = 5;
    // When set, the reply body goes to this file and HttpReply::body stays empty.
    std::optional<std::filesystem::path> bodyFile;
    // The longest reply body, kept in memory or written to bodyFile, after
    // its content encoding is undone; a longer one (or one announced longer)
    // fails with TooLarge. 0 means no limit.
    static constexpr size_t defaultMaxBodyBytes = 8 * 1024 * 1024;
    size_t maxBodyBytes = defaultMaxBodyBytes;
    // A body written to bodyFile fails with DiskFull rather than let the free
    // space of the file's disk fall under this many bytes.
    uint64_t diskReserveBytes = 0;
    // Bytes received so far and the expected total (0 when unknown); called
    // on the completion's queue, never after the completion.
    std::function<void(int64_t received, int64_t expected)> progress;

    static HttpRequest get(std::string url, HttpHeaders headers = {});
    // Body "a=1&b=x+y" with application/x-www-form-urlencoded.
    static HttpRequest postForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
        HttpHeaders headers = {});
    static HttpRequest postJson(std::string url, const Json& body, HttpHeaders headers = {});

    // Replaces a header of the same name (any case) or adds it.
    void setHeader(std::string name, std::string value);
};

// "a=1&b=x+y": each name and value form-encoded.
std::string formEncodedBody(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace kit
