/*
 * Builds request values and form bodies; nothing is sent here. Both POST builders store the
 * caller's headers first and set Content-Type afterwards, so the type that matches the body wins
 * over one the caller passed.
 */
#include "kit/net/HttpRequest.h"

#include "kit/net/CharacterSet.h"

#include <strings.h>

namespace kit {

HttpRequest HttpRequest::get(std::string url, HttpHeaders headers)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    return request;
}

HttpRequest HttpRequest::postForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
    HttpHeaders headers)
{
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = formEncodedBody(fields);
    return request;
}

HttpRequest HttpRequest::postJson(std::string url, const Json& body, HttpHeaders headers)
{
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.setHeader("Content-Type", "application/json");
    request.body = body.dump();
    return request;
}

void HttpRequest::setHeader(std::string name, std::string value)
{
    for (auto& header : headers) {
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) {
            // The first match keeps its place and its spelling of the name; a later duplicate, if
            // the caller added one, stays as it was.
            header.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

std::string formEncodedBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (auto& [name, value] : fields) {
        // Each field writes at least "=", so the body is non-empty from the second field on: an
        // empty pair followed by a=1 gives "=&a=1".
        if (!body.empty())
            body += '&';
        body += formEncode(name);
        body += '=';
        body += formEncode(value);
    }
    return body;
}

} // namespace kit
