// The WPE WebKit engine: one thread running WebKit's main loop, pages that
// draw offscreen into shared-memory buffers (no GPU needed) and whose
// navigations the owner decides.
#include "kit/webengine/WebEngine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wayland-server.h>

#include <cstring>
#include <unistd.h>
#include <future>
#include <mutex>
#include <thread>

namespace kit::webengine {
namespace {

// Runs `block` on the engine's thread on a later turn of its loop, in the
// order posted. (g_main_context_invoke would run it on the caller's thread
// while the loop is not running yet.)
void onEngineThread(std::function<void()> block)
{
    // Boxed on the heap because GLib carries only a plain pointer; the destroy notify below
    // deletes it.
    auto* boxed = new std::function<void()>(std::move(block));
    GSource* source = g_idle_source_new();
    // Idle sources start at a lower priority; raising it keeps posted blocks from waiting until
    // the loop has nothing else to do.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

// Event time in milliseconds: 5,250,000 microseconds become 5250. The 32-bit value wraps after
// about 49.7 days.
uint32_t now()
{
    return static_cast<uint32_t>(g_get_monotonic_time() / 1000);
}

bool isHttp(const char* uri)
{
    // Interned and lower-cased by GLib; not ours to free.
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    return scheme && (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
}

// Everything a page keeps on the engine's thread.
struct PageState {
    PageEvents events;
    // Null before create() has run and after destroy(); the posted blocks test it before touching
    // the view or backend.
    WebKitWebView* view = nullptr;
    // Borrowed once create() has handed it to the web view's backend, so destroy() only forgets
    // the pointer.
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    uint64_t document = 0;
    std::string ownLoad; // the address of the document being shown, until WebKit asks about it
    double scale = 1;
    bool pressed = false;

    wpe_view_backend* backend() const { return wpe_view_backend_exportable_fdo_get_view_backend(exportable); }

    void create(double width, double height, double pixelsPerPoint);
    void destroy();
    bool decide(WebKitPolicyDecision*, WebKitPolicyDecisionType);
};

// Copies each finished picture into a tight array and gives the buffer back before the owner hears
// of it, so the owner may keep the pixels.
void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
{
    auto* state = static_cast<PageState*>(data);
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    int width = wl_shm_buffer_get_width(shm);
    int height = wl_shm_buffer_get_height(shm);
    int stride = wl_shm_buffer_get_stride(shm);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Wayland wants shared memory read between begin and end access, so that a client shrinking
    // its pool meanwhile does not crash this process.
    wl_shm_buffer_begin_access(shm);
    const auto* source = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
    bool opaque = wl_shm_buffer_get_format(shm) == WL_SHM_FORMAT_XRGB8888;
    // Rows go one at a time because the stride may exceed width × 4: at width 100 and stride 448,
    // each row copies 400 bytes and skips 48.
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels.data() + static_cast<size_t>(row) * width * 4, source + static_cast<size_t>(row) * stride,
            static_cast<size_t>(width) * 4);
    wl_shm_buffer_end_access(shm);
    // XRGB leaves the fourth byte undefined; 0xff there makes each pixel a valid opaque ARGB one.
    if (opaque)
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 0xff;
    // Must follow the copy, since a released buffer may be drawn into again. Frame-complete then
    // lets the next picture come.
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(state->exportable, buffer);
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(state->exportable);
    if (state->events.frame)
        state->events.frame(std::move(pixels), width, height);
}

const wpe_view_backend_exportable_fdo_client exportClient = { nullptr, nullptr, exportShmBuffer, nullptr, nullptr };

// Runs as the first block posted for a page, so the blocks of later Page calls find the view
// ready.
void PageState::create(double width, double height, double pixelsPerPoint)
{
    scale = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    // Sizes are at least 1 and lose their fraction: 0 gives 1, 320.9 gives 320.
    exportable = wpe_view_backend_exportable_fdo_create(&exportClient, this,
        static_cast<uint32_t>(std::max(1.0, width)), static_cast<uint32_t>(std::max(1.0, height)));
    wpe_view_backend_dispatch_set_device_scale_factor(backend(), static_cast<float>(scale));
    // WebKit holds back drawing for a view it believes hidden, and an offscreen view has no real
    // window to say otherwise.
    wpe_view_backend_add_activity_state(backend(),
        wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window);
    // The web view's backend owns the exportable from here on and frees it
    // when the view goes.
    auto* webBackend = webkit_web_view_backend_new(backend(),
        [](gpointer data) { wpe_view_backend_exportable_fdo_destroy(static_cast<wpe_view_backend_exportable_fdo*>(data)); },
        exportable);
    // Nothing of the web's data (cookies, caches) is kept on disk.
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    // The context is static, so all pages share one set of cookies and caches while the process
    // runs.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", webBackend, "web-context", context, nullptr));
    auto* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* webView, GParamSpec*, gpointer data) {
        auto* state = static_cast<PageState*>(data);
        const char* title = webkit_web_view_get_title(webView);
        if (state->events.titleChanged && title && *title)
            state->events.titleChanged(state->document, title);
    }), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
        WebKitPolicyDecisionType type, gpointer data) -> gboolean {
        return static_cast<PageState*>(data)->decide(decision, type);
    }), this);
}

// Returns TRUE when the decision was made here.
bool PageState::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return false;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string address = uri ? uri : "";
    // Tested before the scheme, so the document's own address passes whatever its scheme. It works
    // once: with ownLoad cleared, a later click on the same address goes to the owner.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !ownLoad.empty() && address == ownLoad) {
        ownLoad.clear();
        webkit_policy_decision_use(decision);
        return true;
    }
    if (!isHttp(uri)) {
        // A blank page or frame has nothing to fetch, so it loads in place; a new window asking
        // for about:blank is still refused below.
        if (address == "about:blank" && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            webkit_policy_decision_use(decision);
            return true;
        }
        webkit_policy_decision_ignore(decision);
        if (events.navigationRefused)
            events.navigationRefused(address);
        return true;
    }
    // A clicked link makes byUser true and goes to the owner; a frame that the page loads by
    // itself leaves it false and goes ahead.
    auto kind = webkit_navigation_action_get_navigation_type(action);
    bool byUser = kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED
        || webkit_navigation_action_is_user_gesture(action);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !byUser) {
        // Frames and redirects inside the page load as the page says.
        webkit_policy_decision_use(decision);
        return true;
    }
    // A page change the user asked for (or a new window, which never
    // opens): the owner loads it as its own navigation.
    webkit_policy_decision_ignore(decision);
    if (events.navigationRequested)
        events.navigationRequested(address);
    return true;
}

void PageState::destroy()
{
    if (!view)
        return;
    // Handlers go first, since closing or releasing the view may still emit signals that would
    // reach this state.
    g_signal_handlers_disconnect_by_data(view, this);
    webkit_web_view_try_close(view);
    // Dropping this reference lets the view go, and with it the backend and the exportable, so
    // both pointers are cleared.
    g_object_unref(view);
    view = nullptr;
    exportable = nullptr;
    events = {};
}

// The owner's handle to a page. Each method posts a block with copies of its arguments and returns
// at once; the block's own shared_ptr keeps the state alive until it has run.
class WpePage final : public Page {
public:
    explicit WpePage(std::shared_ptr<PageState> state) : m_state(std::move(state)) { }
    ~WpePage() override
    {
        // WebKit objects must be released on the engine's thread. Blocks posted earlier run first,
        // so events can still arrive until this one does.
        onEngineThread([state = m_state] { state->destroy(); });
    }

    void showDocument(uint64_t document, std::string html, std::string charset, std::string baseUrl) override
    {
        onEngineThread([state = m_state, document, html = std::move(html), charset = std::move(charset),
                           baseUrl = std::move(baseUrl)] {
            if (!state->view)
                return;
            state->document = document;
            // Set before the load starts, so decide() can recognise the request when WebKit asks
            // about it.
            state->ownLoad = baseUrl;
            GBytes* bytes = g_bytes_new(html.data(), html.size());
            webkit_web_view_load_bytes(state->view, bytes, "text/html", charset.empty() ? nullptr : charset.c_str(),
                baseUrl.c_str());
            g_bytes_unref(bytes);
        });
    }

    void stop() override
    {
        onEngineThread([state = m_state] {
            if (state->view)
                webkit_web_view_stop_loading(state->view);
        });
    }

    void resize(double width, double height, double scale) override
    {
        onEngineThread([state = m_state, width, height, scale] {
            if (!state->view)
                return;
            state->scale = scale > 0 ? scale : 1;
            wpe_view_backend_dispatch_set_device_scale_factor(state->backend(), static_cast<float>(state->scale));
            wpe_view_backend_dispatch_set_size(state->backend(), static_cast<uint32_t>(std::max(1.0, width)),
                static_cast<uint32_t>(std::max(1.0, height)));
        });
    }

    void pointer(const PointerEvent& event) override
    {
        onEngineThread([state = m_state, event] {
            if (!state->view)
                return;
            // Down sets pressed, Up clears it and Move leaves it alone. A Down at x 10.7 is sent
            // as button 1, state 1, x 10; a Move after it as button 0, state 1; the Up as button
            // 1, state 0.
            if (event.kind != PointerEvent::Kind::Move)
                state->pressed = event.kind == PointerEvent::Kind::Down;
            wpe_input_pointer_event pointer {};
            pointer.type = event.kind == PointerEvent::Kind::Move ? wpe_input_pointer_event_type_motion
                                                                   : wpe_input_pointer_event_type_button;
            pointer.time = now();
            pointer.x = static_cast<int>(event.x);
            pointer.y = static_cast<int>(event.y);
            pointer.button = event.kind == PointerEvent::Kind::Move ? 0 : 1;
            pointer.state = state->pressed ? 1 : 0;
            pointer.modifiers = state->pressed ? wpe_input_pointer_modifier_button1 : 0;
            wpe_view_backend_dispatch_pointer_event(state->backend(), &pointer);
        });
    }

    void wheel(double x, double y, double dx, double dy) override
    {
        onEngineThread([state = m_state, x, y, dx, dy] {
            if (!state->view)
                return;
            wpe_input_axis_2d_event axis {};
            // The 2D bit tells the receiver that the base is the head of a larger struct, so it
            // reads x_axis and y_axis though only &axis.base is passed.
            axis.base.type = static_cast<wpe_input_axis_event_type>(
                wpe_input_axis_event_type_mask_2d | wpe_input_axis_event_type_motion_smooth);
            axis.base.time = now();
            axis.base.x = static_cast<int>(x);
            axis.base.y = static_cast<int>(y);
            axis.x_axis = -dx;
            axis.y_axis = -dy;
            wpe_view_backend_dispatch_axis_event(state->backend(), &axis.base);
        });
    }

    void key(const KeyEvent& event) override
    {
        onEngineThread([state = m_state, event] {
            if (!state->view)
                return;
            std::vector<uint32_t> codes;
            switch (event.key) {
            case KeyEvent::Key::Character:
                for (const char* at = event.text.c_str(); *at; at = g_utf8_next_char(at)) {
                    // GLib returns -1 for malformed and -2 for truncated UTF-8. Stopping there
                    // keeps the loop from stepping past the terminator; the characters before it
                    // are still sent.
                    gunichar character = g_utf8_get_char_validated(at, -1);
                    if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2))
                        break;
                    codes.push_back(wpe_unicode_to_key_code(character));
                }
                break;
            case KeyEvent::Key::Return: codes.push_back(WPE_KEY_Return); break;
            case KeyEvent::Key::Backspace: codes.push_back(WPE_KEY_BackSpace); break;
            case KeyEvent::Key::Tab: codes.push_back(WPE_KEY_Tab); break;
            case KeyEvent::Key::Escape: codes.push_back(WPE_KEY_Escape); break;
            case KeyEvent::Key::Left: codes.push_back(WPE_KEY_Left); break;
            case KeyEvent::Key::Right: codes.push_back(WPE_KEY_Right); break;
            case KeyEvent::Key::Up: codes.push_back(WPE_KEY_Up); break;
            case KeyEvent::Key::Down: codes.push_back(WPE_KEY_Down); break;
            }
            // Each code is pressed and released before the next: "ab" goes out as a down, a up, b
            // down, b up.
            for (uint32_t code : codes)
                for (bool pressed : { true, false }) {
                    wpe_input_keyboard_event key { now(), code, 0, pressed, 0 };
                    wpe_view_backend_dispatch_keyboard_event(state->backend(), &key);
                }
        });
    }

private:
    std::shared_ptr<PageState> m_state;
};

// The engine thread's loop, and what it tells stop() once the loop ended.
GMainLoop* engineLoop = nullptr;
std::promise<void> engineStopped;

class WpeEngine final : public Engine {
public:
    // Queues the quit behind blocks already posted and waits for the loop to return, so it must
    // not be called on the engine's thread. A promise gives out its future only once, hence
    // call_once.
    void stop() override
    {
        std::call_once(m_stopOnce, [] {
            auto stopped = engineStopped.get_future();
            onEngineThread([] { g_main_loop_quit(engineLoop); });
            stopped.wait();
        });
    }

    // Returns before the view exists: create() is queued first, and whatever the caller then asks
    // of the page is queued behind it.
    std::unique_ptr<Page> createPage(double width, double height, double scale, PageEvents events, std::string&) override
    {
        auto state = std::make_shared<PageState>();
        state->events = std::move(events);
        onEngineThread([state, width, height, scale] { state->create(width, height, scale); });
        return std::make_unique<WpePage>(state);
    }

private:
    std::once_flag m_stopOnce;
};

} // namespace
} // namespace kit::webengine

// Starts the engine's thread on the first call and waits for its report. Later calls get the same
// engine or the same failure message; a failed start is not tried again.
extern "C" kit::webengine::Engine* kickmoraWebEngine(std::string* error)
{
    using namespace kit::webengine;
    static std::once_flag once;
    static WpeEngine* engine = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        std::promise<std::string> started;
        auto result = started.get_future();
        // WebKit takes the first thread that uses it as its main thread; this
        // one runs the default GLib context, which nothing else here uses.
        std::thread([&started] {
            // The loader must pick the backend library before other WPE calls, and shared-memory
            // mode must be on before the first page is created.
            if (!wpe_loader_init("libWPEBackend-fdo-1.0.so.1")) {
                started.set_value("the WPE fdo backend cannot be loaded");
                return;
            }
            if (!wpe_fdo_initialize_shm()) {
                started.set_value("shared-memory rendering cannot start");
                return;
            }
            // The loop exists before the start is reported, so stop() always finds one to quit.
            engineLoop = g_main_loop_new(nullptr, FALSE);
            started.set_value("");
            g_main_loop_run(engineLoop);
            engineStopped.set_value();
            // Stopped for exit: no callback may run while exit tears down
            // the libraries WebKit uses, so the thread waits for the end.
            for (;;)
                pause();
        }).detach();
        failure = result.get();
        if (failure.empty())
            engine = new WpeEngine;
    });
    if (!engine && error)
        *error = failure;
    return engine;
}
