// WebView: a view that loads a web page, without a script engine.
//
// load() fetches an http or https request through kit/net's HttpClient with
// the request's time-out; the cache policy becomes the matching HTTP cache
// headers. The navigation delegate hears, on the main queue and in this
// order: did-start, then did-commit and did-finish when a reply arrived (any
// status: a 404 page is still a page), or did-fail-provisional when none did.
// Other schemes (file:, data:, javascript: …) and unparsable URLs are refused
// with did-start then did-fail-provisional. The page's title comes from its
// <title> element; scripts are never run. A newer load or stopLoading()
// cancels the one in flight, which then tells nothing more. Main queue.
#pragma once

#include "kit/net/HttpClient.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

enum class UrlRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
};

struct UrlRequest {
    std::string url;
    UrlRequestCachePolicy cachePolicy = UrlRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60;
};

struct WebError {
    enum class Code { UnsupportedUrl, BadUrl, TimedOut, CannotLoad, Cancelled };
    Code code = Code::CannotLoad;
    std::string message;
    std::string failingUrl;
};

class WebView;

class WebViewNavigationDelegate {
public:
    virtual ~WebViewNavigationDelegate() = default;
    virtual void webViewDidStartProvisionalNavigation(WebView&) { }
    virtual void webViewDidCommitNavigation(WebView&) { }
    virtual void webViewDidFinishNavigation(WebView&) { }
    virtual void webViewDidFailProvisionalNavigation(WebView&, const WebError&) { }
};

class WebView : public View {
public:
    explicit WebView(const Rect& frame = {}, HttpClient& client = HttpClient::shared());

    std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const { return m_delegate.lock(); }
    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) { m_delegate = std::move(delegate); }

    void load(const UrlRequest& request);
    void stopLoading();
    bool isLoading() const { return m_loading; }

    // The committed page: its address after redirects, title and source.
    const std::optional<std::string>& url() const { return m_url; }
    const std::optional<std::string>& title() const { return m_title; }
    const std::string& pageSource() const { return m_source; }

private:
    void fail(uint64_t navigation, WebError error);
    void finish(uint64_t navigation, const HttpResult& result);

    HttpClient& m_client;
    std::weak_ptr<WebViewNavigationDelegate> m_delegate;
    RequestToken m_request;
    uint64_t m_navigation = 0;
    bool m_loading = false;
    std::optional<std::string> m_url;
    std::optional<std::string> m_title;
    std::string m_source;
};

} // namespace kit
