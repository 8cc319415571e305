// HttpClient: HTTP and HTTPS requests on libcurl.
//
// One curl multi handle runs all transfers on the client's own worker thread.
// Each request calls its completion exactly once, on the main queue unless the
// caller names another queue, unless it is cancelled through its token first.
// Completions are once-callbacks that the client must run (requireRun), so a
// path that forgot to answer fails the debug check.
// Only http and https are fetched, also after a redirect; redirects are
// followed up to the request's bound; TLS peers and host names are verified.
// A 2xx status is success; any other status is a BadStatus error that still
// carries the reply. Bodies come decoded (gzip, deflate and the other
// encodings libcurl undoes), within the request's byte limit and, written to
// a file, above its disk reserve.
//
// shared() is the app's client. A client destroyed with requests in flight
// drops them without calling back.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/base/Queue.h"
#include "kit/net/HttpReply.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/RequestToken.h"

#include <functional>
#include <memory>

namespace kit {

class HttpClient {
public:
    using Completion = OnceCallback<void(HttpResult)>;
    using JsonCompletion = OnceCallback<void(JsonResult)>;

    static HttpClient& shared();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestToken send(HttpRequest, Completion, Queue& queue = mainQueue());
    RequestToken get(std::string url, Completion, Queue& queue = mainQueue());
    // Reads the reply as JSON (fragments allowed); a failed request, a
    // non-2xx status and malformed JSON each end in one call with an error.
    RequestToken sendForJson(HttpRequest, JsonCompletion, Queue& queue = mainQueue());

    class Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

} // namespace kit
