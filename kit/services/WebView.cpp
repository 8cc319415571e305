#include "kit/services/WebView.h"

#include "kit/base/Queue.h"
#include "kit/net/Url.h"
#include "kit/services/HtmlTitle.h"

#include <algorithm>
#include <iostream>

namespace kit {

namespace {
std::string charsetOf(const std::optional<std::string>& contentType)
{
    if (!contentType)
        return {};
    std::string lower = *contentType;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto at = lower.find("charset=");
    if (at == std::string::npos)
        return {};
    std::string charset = contentType->substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; "));
    std::erase(charset, '"');
    return charset;
}

WebError::Code codeFor(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::InvalidUrl: return WebError::Code::BadUrl;
    case HttpError::Kind::UnsupportedScheme: return WebError::Code::UnsupportedUrl;
    case HttpError::Kind::TimedOut: return WebError::Code::TimedOut;
    default: return WebError::Code::CannotLoad;
    }
}
}

WebView::WebView(const Rect& frame, HttpClient& client) : View(frame), m_client(client) { }

void WebView::load(const UrlRequest& request)
{
    m_request.cancel();
    uint64_t navigation = ++m_navigation;
    m_loading = true;
    std::weak_ptr<View> weak = sharedView();
    mainQueue().async([weak, navigation] {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (!view || view->m_navigation != navigation)
            return;
        if (auto delegate = view->navigationDelegate())
            delegate->webViewDidStartProvisionalNavigation(*view);
    });

    auto url = Url::fromString(request.url);
    if (!url || !url->isHttp()) {
        WebError error { url ? WebError::Code::UnsupportedUrl : WebError::Code::BadUrl,
            url ? "unsupported URL (only http and https pages load here)" : "bad URL", request.url };
        std::clog << "kit/services: web view refused to load " << request.url << ": " << error.message << "\n";
        mainQueue().async([weak, navigation, error] {
            if (auto view = std::static_pointer_cast<WebView>(weak.lock()))
                view->fail(navigation, error);
        });
        return;
    }

    auto http = HttpRequest::get(url->string());
    http.timeoutSeconds = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
    http.setHeader("Accept", "text/html,application/xhtml+xml;q=0.9,*/*;q=0.8");
    switch (request.cachePolicy) {
    case UrlRequestCachePolicy::UseProtocolCachePolicy: break;
    case UrlRequestCachePolicy::ReloadIgnoringLocalCacheData:
        http.setHeader("Cache-Control", "no-cache");
        http.setHeader("Pragma", "no-cache");
        break;
    case UrlRequestCachePolicy::ReturnCacheDataElseLoad: http.setHeader("Cache-Control", "max-stale"); break;
    case UrlRequestCachePolicy::ReturnCacheDataDontLoad: http.setHeader("Cache-Control", "only-if-cached"); break;
    }
    m_request = m_client.send(std::move(http), [weak, navigation, requested = request.url](HttpResult result) {
        if (result.reply.finalUrl.empty())
            result.reply.finalUrl = requested;
        if (auto view = std::static_pointer_cast<WebView>(weak.lock()))
            view->finish(navigation, result);
    });
}

void WebView::stopLoading()
{
    m_request.cancel();
    ++m_navigation;
    m_loading = false;
}

void WebView::fail(uint64_t navigation, WebError error)
{
    if (navigation != m_navigation)
        return;
    m_loading = false;
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFailProvisionalNavigation(*this, error);
}

void WebView::finish(uint64_t navigation, const HttpResult& result)
{
    if (navigation != m_navigation)
        return;
    // A reply with any status is a page to show; only a missing reply fails.
    if (result.error && result.error->kind != HttpError::Kind::BadStatus)
        return fail(navigation, WebError { codeFor(result.error->kind), result.error->message, result.reply.finalUrl });
    m_url = result.reply.finalUrl;
    m_source = result.reply.body;
    m_title = htmlTitle(m_source, charsetOf(result.reply.header("Content-Type")));
    if (auto delegate = navigationDelegate())
        delegate->webViewDidCommitNavigation(*this);
    if (navigation != m_navigation)
        return;
    m_loading = false;
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFinishNavigation(*this);
}

} // namespace kit
