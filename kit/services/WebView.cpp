/*
 * Fetches pages with the HTTP client and has a separately loaded engine draw them. load() sends
 * the request, finish() hands the reply's body to the engine page, and the engine's pictures come
 * back through WebPageConnection to an image view that fills the web view. A navigation number
 * ties these steps together: load() and stopLoading() raise it, and work carrying an older number
 * is dropped when it runs. Without an engine a load still reaches its delegate calls, but nothing
 * is drawn.
 */
#include "kit/services/WebView.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/Shutdown.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"
#include "kit/services/HtmlTitle.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Touch.h"
#include "kit/webengine/WebEngine.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kit {

namespace {
// Searches a lower-case copy but cuts the value from the original text, which works because
// lowering keeps every position. For text/html; Charset="UTF-8"; a=b the cut starts 8 characters
// after the match, stops at the next semicolon or space, and loses its quotes: UTF-8. An absent
// header or charset gives an empty string.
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

// Kinds without a counterpart become CannotLoad. finish() does not pass BadStatus, which it treats
// as a page.
WebError::Code codeFor(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::InvalidUrl: return WebError::Code::BadUrl;
    case HttpError::Kind::UnsupportedScheme: return WebError::Code::UnsupportedUrl;
    case HttpError::Kind::TimedOut: return WebError::Code::TimedOut;
    default: return WebError::Code::CannotLoad;
    }
}

// The engine module, opened once per process on the first page.
webengine::Engine* sharedEngine()
{
    // A function-local static is initialised once, even with several threads, so a failure is kept
    // as well: the null stays for the rest of the process and the module is not tried again.
    static webengine::Engine* engine = [] () -> webengine::Engine* {
        // RTLD_NOW makes an unresolved symbol fail here, where it is logged, rather than at a
        // later call; RTLD_LOCAL keeps the module's symbols from serving other libraries. The
        // module is never closed, as the engine's code lives in it.
        void* module = dlopen(KICKMORA_WEB_ENGINE_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            KIT_LOG_ERROR() << "kit/services: no web engine, pages will not be drawn: " << dlerror();
            return nullptr;
        }
        auto entry = reinterpret_cast<webengine::Engine* (*)(std::string*)>(dlsym(module, "kickmoraWebEngine"));
        std::string error;
        auto* started = entry ? entry(&error) : nullptr;
        if (!started)
            KIT_LOG_ERROR() << "kit/services: the web engine cannot start, pages will not be drawn: "
                            << (entry ? error : "no entry point");
        else
            atShutdown([started] { started->stop(); });
        return started;
    }();
    return engine;
}

// Runs a view-bound call on the main queue with arguments from the engine's thread.
template <typename ToView, typename... Args>
void postToWebView(const ToView& toView, Args... args)
{
    // The arguments are moved into the closure, so the call on the main queue does not depend on
    // the engine thread's stack.
    mainQueue().async([toView, ... args = std::move(args)]() mutable { toView(std::move(args)...); });
}

} // namespace

// One engine page and the way back from the engine's thread: every event
// moves to the main queue and reaches the view only while it exists.
// Pictures are coalesced so a busy page never floods the main queue.
class WebPageConnection {
public:
    // Builds the callbacks first, then the page that uses them. They share the picture slot
    // through a shared pointer, so a late callback still finds it after the connection is gone.
    WebPageConnection(WebView& view, webengine::Engine& engine)
    {
        auto latest = m_latest;
        auto showLatest = weakBind(view, [latest](WebView& view) {
            std::vector<uint8_t> pixels;
            int width = 0, height = 0;
            {
                std::lock_guard lock(latest->mutex);
                // The slot is full here because a task is queued only when a picture goes into an
                // empty one. Emptying it under the lock makes the next picture queue a new task.
                pixels = std::move(*latest->pixels);
                latest->pixels.reset();
                width = latest->width;
                height = latest->height;
            }
            // Four bytes per pixel: an 800 by 600 picture needs 1,920,000 bytes, and a shorter
            // buffer would make the memcpy below read past its end.
            if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height) * 4)
                return;
            double points = view.bounds().width();
            // Pixels per point: a picture 1600 wide in a view 800 points wide gets scale 2. A view
            // without width gets 1, which avoids dividing by zero.
            auto image = std::make_shared<Image>(width, height, points > 0 ? width / points : 1.0);
            std::memcpy(image->data(), pixels.data(), size_t(width) * size_t(height) * 4);
            view.showFrame(std::move(image));
        });
        webengine::PageEvents events;
        events.frame = [showLatest, latest](std::vector<uint8_t> pixels, int width, int height) {
            bool post = false;
            {
                std::lock_guard lock(latest->mutex);
                // Only the picture that fills an empty slot queues a task. If three arrive before
                // the main queue runs, the first queues it, the other two replace the pixels, and
                // only the third is drawn.
                post = !latest->pixels;
                latest->pixels = std::move(pixels);
                latest->width = width;
                latest->height = height;
            }
            if (post)
                mainQueue().async(showLatest);
        };
        events.titleChanged = [toView = weakBind(view, &WebView::titleChanged)](uint64_t navigation, std::string title) {
            postToWebView(toView, navigation, std::move(title));
        };
        events.navigationRequested = [toView = weakBind(view, &WebView::navigationRequested)](std::string url) {
            postToWebView(toView, std::move(url));
        };
        events.navigationRefused = [toView = weakBind(view, &WebView::navigationRefused)](std::string url) {
            postToWebView(toView, std::move(url));
        };
        std::string error;
        Rect bounds = view.bounds();
        // The size is in points, with the screen scale passed beside it. On failure the page stays
        // null, which WebView::page() reports as no page.
        m_page = engine.createPage(bounds.width(), bounds.height(), Screen::main().scale(), std::move(events), error);
        if (!m_page)
            KIT_LOG_ERROR() << "kit/services: the web engine cannot open a page: " << error;
        m_size = bounds.size;
    }

    webengine::Page* page() const { return m_page.get(); }

    void resize(Size size)
    {
        // Setting a frame often leaves the size unchanged, as when a view only moves, and the
        // engine is not troubled then.
        if (!m_page || (size.width == m_size.width && size.height == m_size.height))
            return;
        m_size = size;
        m_page->resize(size.width, size.height, Screen::main().scale());
    }

private:
    // Written on the engine's thread and read on the main queue, under the mutex. A filled pixels
    // value also means that a task to show it is already queued.
    struct Latest {
        std::mutex mutex;
        std::optional<std::vector<uint8_t>> pixels;
        int width = 0;
        int height = 0;
    };
    std::shared_ptr<Latest> m_latest = std::make_shared<Latest>();
    std::unique_ptr<webengine::Page> m_page;
    Size m_size;
};

namespace {
// The engine's keys are its own type so that it shares nothing with kit/ui.
webengine::KeyEvent engineKey(const KeyPress& press)
{
    using Key = webengine::KeyEvent::Key;
    switch (press.key) {
    case KeyPress::Key::Character: return { Key::Character, press.text };
    case KeyPress::Key::Return: return { Key::Return, {} };
    case KeyPress::Key::Backspace: return { Key::Backspace, {} };
    case KeyPress::Key::Tab: return { Key::Tab, {} };
    case KeyPress::Key::Escape: return { Key::Escape, {} };
    case KeyPress::Key::Left: return { Key::Left, {} };
    case KeyPress::Key::Right: return { Key::Right, {} };
    case KeyPress::Key::Up: return { Key::Up, {} };
    case KeyPress::Key::Down: return { Key::Down, {} };
    }
    // Reached only by a value outside the listed keys; it gives a default event.
    return {};
}
} // namespace

WebView::WebView(const Rect& frame, HttpClient& client) : View(frame), m_client(client)
{
    m_canvas = std::make_shared<ImageView>(bounds());
    // After a resize the last picture is stretched to the new bounds until the engine delivers one
    // of the right size.
    m_canvas->setContentMode(ContentMode::ScaleToFill);
    addSubview(m_canvas);
}

WebView::~WebView() = default;

// Creates the connection at the first call, which comes from finish(), so a view that never gets a
// reply starts no engine. A connection whose page failed to open is kept, so this view does not
// try again, and null is returned each time.
WebPageConnection* WebView::page()
{
    if (!m_page)
        if (auto* engine = sharedEngine())
            m_page = std::make_unique<WebPageConnection>(*this, *engine);
    return m_page && m_page->page() ? m_page.get() : nullptr;
}

ImagePtr WebView::snapshot() const { return m_canvas->image(); }

void WebView::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    // Comes after the base call, because bounds() must already hold the new size for the canvas
    // and the engine.
    m_canvas->setFrame(bounds());
    if (m_page)
        m_page->resize(bounds().size);
}

void WebView::setBounds(const Rect& rect)
{
    View::setBounds(rect);
    m_canvas->setFrame(bounds());
    if (m_page)
        m_page->resize(bounds().size);
}

void WebView::showFrame(ImagePtr image)
{
    m_canvas->setImage(std::move(image));
    setNeedsDisplay();
}

void WebView::titleChanged(uint64_t navigation, std::string title)
{
    // Titles arrive through the main queue, so one from an earlier navigation may come after
    // load() has raised the number; it must not replace the newer page's title.
    if (navigation == m_navigation && m_url)
        m_title = std::move(title);
}

void WebView::navigationRequested(const std::string& url)
{
    // Links followed in the page go through load() like any other request, so they get the same
    // scheme check, delegate calls and navigation number.
    load(UrlRequest { url });
}

void WebView::navigationRefused(const std::string& url)
{
    KIT_LOG_ERROR() << "kit/services: the page may not open " << url;
    if (auto delegate = navigationDelegate())
        delegate->webViewDidRefuseNavigation(*this, url);
}

// Only the first touch counts, as the engine takes a single pointer; its position is in this
// view's coordinates. Checks m_page directly instead of calling page(), so a touch never starts
// the engine.
void WebView::sendPointer(const std::vector<Touch*>& touches, int kind)
{
    if (touches.empty() || !m_page || !m_page->page())
        return;
    Point at = touches.front()->location(this);
    m_page->page()->pointer({ static_cast<webengine::PointerEvent::Kind>(kind), at.x, at.y });
}

void WebView::touchesBegan(const std::vector<Touch*>& touches)
{
    becomeFirstResponder();
    sendPointer(touches, int(webengine::PointerEvent::Kind::Down));
}

void WebView::touchesMoved(const std::vector<Touch*>& touches) { sendPointer(touches, int(webengine::PointerEvent::Kind::Move)); }
void WebView::touchesEnded(const std::vector<Touch*>& touches) { sendPointer(touches, int(webengine::PointerEvent::Kind::Up)); }
// A cancelled touch is sent as Up, so that the engine does not go on treating the pointer as
// pressed.
void WebView::touchesCancelled(const std::vector<Touch*>& touches) { sendPointer(touches, int(webengine::PointerEvent::Kind::Up)); }

bool WebView::scrollWheel(Point at, double dx, double dy)
{
    // False tells the caller that no page took the event.
    if (!m_page || !m_page->page())
        return false;
    m_page->page()->wheel(at.x, at.y, dx, dy);
    return true;
}

bool WebView::pressKey(const KeyPress& press)
{
    if (!m_page || !m_page->page())
        return false;
    m_page->page()->key(engineKey(press));
    return true;
}

void WebView::load(const UrlRequest& request)
{
    // The old request is cancelled and the number raised before anything is queued, so a reply or
    // failure of the old load that is already on its way is ignored.
    m_request.cancel();
    uint64_t navigation = ++m_navigation;
    m_loading = true;
    // Queued so that the delegate hears the start after load() has returned, and not at all if
    // another load or a stop came first. It is queued ahead of the failure below, so a refused
    // address is reported as start, then failure.
    mainQueue().async(weakBind(*this, [navigation](WebView& view) {
        if (view.m_navigation != navigation)
            return;
        if (auto delegate = view.navigationDelegate())
            delegate->webViewDidStartProvisionalNavigation(view);
    }));

    auto url = Url::fromString(request.url);
    if (!url || !url->isHttp()) {
        WebError error { url ? WebError::Code::UnsupportedUrl : WebError::Code::BadUrl,
            url ? "unsupported URL (only http and https pages load here)" : "bad URL", request.url };
        KIT_LOG_ERROR() << "kit/services: web view refused to load " << request.url << ": " << error.message;
        mainQueue().async(weakBind(*this, [navigation, error](WebView& view) { view.fail(navigation, error); }));
        return;
    }

    auto http = HttpRequest::get(url->string());
    // A timeout of zero or less falls back to 60 seconds.
    http.timeoutSeconds = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
    http.setHeader("Accept", "text/html,application/xhtml+xml;q=0.9,*/*;q=0.8");
    // The cache policy is expressed only as request headers; the protocol policy adds none.
    switch (request.cachePolicy) {
    case UrlRequestCachePolicy::UseProtocolCachePolicy: break;
    case UrlRequestCachePolicy::ReloadIgnoringLocalCacheData:
        http.setHeader("Cache-Control", "no-cache");
        http.setHeader("Pragma", "no-cache");
        break;
    case UrlRequestCachePolicy::ReturnCacheDataElseLoad: http.setHeader("Cache-Control", "max-stale"); break;
    case UrlRequestCachePolicy::ReturnCacheDataDontLoad: http.setHeader("Cache-Control", "only-if-cached"); break;
    }
    m_request = m_client.send(std::move(http),
        weakBind(*this, [navigation, requested = request.url](WebView& view, HttpResult result) {
            // Keeps the address usable for m_url and for error reports when the reply names no
            // final one.
            if (result.reply.finalUrl.empty())
                result.reply.finalUrl = requested;
            view.finish(navigation, result);
        }));
}

void WebView::stopLoading()
{
    m_request.cancel();
    if (m_page && m_page->page())
        m_page->page()->stop();
    // Raising the number makes queued start, failure and reply callbacks stale, so a stopped load
    // ends without a further delegate call.
    ++m_navigation;
    m_loading = false;
}

void WebView::fail(uint64_t navigation, WebError error)
{
    if (navigation != m_navigation)
        return;
    // Cleared before the delegate is called, so a retry started from there keeps its own loading
    // state.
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
    std::string charset = charsetOf(result.reply.header("Content-Type"));
    // A first title taken from the source, available even without an engine; titleChanged() may
    // replace it once the page runs.
    m_title = htmlTitle(m_source, charset);
    if (auto* connection = page())
        connection->page()->showDocument(navigation, m_source, charset, *m_url);
    if (auto delegate = navigationDelegate())
        delegate->webViewDidCommitNavigation(*this);
    // The delegate may have called load() or stopLoading() during the commit. Going on would clear
    // the new load's m_loading and report a finish for a page already left.
    if (navigation != m_navigation)
        return;
    m_loading = false;
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFinishNavigation(*this);
}

} // namespace kit
