// WebView: a view that loads a web page and shows it through a real engine.
//
// load() fetches an http or https request through kit/net's HttpClient with
// the request's time-out; the cache policy becomes the matching HTTP cache
// headers. The navigation delegate hears, on the main queue and in this
// order: did-start, then did-commit and did-finish when a reply arrived (any
// status: a 404 page is still a page), or did-fail-provisional when none did.
// Other schemes (file:, data:, javascript: …) and unparsable URLs are refused
// with did-start then did-fail-provisional. A newer load or stopLoading()
// cancels the one in flight, which then tells nothing more. Main queue.
//
// The fetched page is handed to the web engine (kit/webengine, loaded on the
// first load), which runs its scripts, loads its pictures and styles and
// draws it offscreen; each new picture becomes the view's contents. The
// title starts as the page's <title> and follows what its scripts set.
// Mouse, wheel and keys reach the page. A link, form or new window the user
// opens comes back here as a new load(), so it is checked and reported like
// any other; the page can never navigate to another scheme (the delegate
// hears did-refuse instead). Without the engine, pages load and report as
// before but draw nothing.
#pragma once

#include "kit/image/Image.h"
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
class WebPageConnection;
class ImageView;
class Touch;

class WebViewNavigationDelegate {
public:
    virtual ~WebViewNavigationDelegate() = default;
    virtual void webViewDidStartProvisionalNavigation(WebView&) { }
    virtual void webViewDidCommitNavigation(WebView&) { }
    virtual void webViewDidFinishNavigation(WebView&) { }
    virtual void webViewDidFailProvisionalNavigation(WebView&, const WebError&) { }
    // The page tried to go somewhere that is not http(s); it stays as it was.
    virtual void webViewDidRefuseNavigation(WebView&, const std::string& /*url*/) { }
};

class WebView : public View {
public:
    explicit WebView(const Rect& frame = {}, HttpClient& client = HttpClient::shared());
    ~WebView() override;

    std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const { return m_delegate.lock(); }
    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) { m_delegate = std::move(delegate); }

    void load(const UrlRequest& request);
    void stopLoading();
    bool isLoading() const { return m_loading; }

    // The committed page: its address after redirects, title and source.
    const std::optional<std::string>& url() const { return m_url; }
    const std::optional<std::string>& title() const { return m_title; }
    const std::string& pageSource() const { return m_source; }
    // The latest picture the engine drew of the page (nullptr before the first).
    ImagePtr snapshot() const;

    void setFrame(const Rect&) override;
    void setBounds(const Rect&) override;
    bool canBecomeFirstResponder() const override { return true; }
    void touchesBegan(const std::vector<Touch*>&) override;
    void touchesMoved(const std::vector<Touch*>&) override;
    void touchesEnded(const std::vector<Touch*>&) override;
    void touchesCancelled(const std::vector<Touch*>&) override;
    bool scrollWheel(Point, double dx, double dy) override;
    bool pressKey(const KeyPress&) override;

private:
    friend class WebPageConnection;
    void showFrame(ImagePtr);
    void titleChanged(uint64_t navigation, std::string title);
    void navigationRequested(const std::string& url);
    void navigationRefused(const std::string& url);
    WebPageConnection* page(); // starts the engine on first use; nullptr without one
    void sendPointer(const std::vector<Touch*>&, int kind);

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
    std::unique_ptr<WebPageConnection> m_page;
    std::shared_ptr<ImageView> m_canvas;
};

} // namespace kit
