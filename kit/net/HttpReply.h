// HttpReply and HttpResult: what comes back from the HTTP client.
//
// A result is either a success (a reply with a 2xx status) or carries an
// error; a non-2xx reply is an error of kind BadStatus that still holds the
// reply, so callers that care about the status (a URL probe) can read it.
// The readers never throw: json() is nullopt on malformed text (top-level
// fragments such as "12" are allowed), latin1Text() maps every byte.
#pragma once

#include "kit/base/Json.h"
#include "kit/net/HttpRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct HttpReply {
    int status = 0;
    HttpHeaders headers; // of the last response after redirects
    std::string body;
    std::string finalUrl;

    // First header with this name, any case.
    std::optional<std::string> header(std::string_view name) const;
    std::optional<Json> json() const;
    // The body read as ISO-8859-1, returned as UTF-8.
    std::string latin1Text() const;
};

struct HttpError {
    enum class Kind {
        InvalidUrl, // not a URL
        UnsupportedScheme, // not http or https, also after a redirect
        TimedOut,
        TooManyRedirects,
        Transport, // connection, TLS, truncated body and other transfer faults
        BadStatus, // a reply outside 2xx
        InvalidJson,
        File, // the body file could not be written
        TooLarge, // the body is longer than the request's limit
        DiskFull, // writing the body file would leave too little free disk space
        WrongContent, // the body is not what was asked for (a download's check)
    };
    Kind kind = Kind::Transport;
    std::string message;
};

struct HttpResult {
    HttpReply reply;
    std::optional<HttpError> error;
    bool ok() const { return !error; }
};

struct JsonResult {
    std::optional<Json> value; // set exactly when error is not
    std::optional<HttpError> error;
    int status = 0;
};

std::string latin1ToUtf8(std::string_view bytes);

} // namespace kit
