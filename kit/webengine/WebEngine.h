// WebEngine: the web engine behind kit::WebView, loaded on first use.
//
// The engine (WPE WebKit drawing offscreen into shared-memory buffers) lives
// in its own shared module so that nothing but this module links WebKit and
// the app pays for it only when the first page opens. The module exports one
// C entry point that hands out the process's engine; the engine runs WebKit
// on a thread of its own, so every Page method may be called from any thread
// and every PageEvents callback is called on the engine's thread: the caller
// moves what it hears to its own thread. This header uses only the standard
// library, so both sides agree on it without sharing any other code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::webengine {

// What a page tells its owner, on the engine's thread.
struct PageEvents {
    // A new picture of the page: premultiplied ARGB32 in native byte order,
    // `width` × `height` pixels, rows width × 4 bytes apart.
    std::function<void(std::vector<uint8_t> pixels, int width, int height)> frame;
    // The document's title changed (a script may set it). `document` is the
    // number given to showDocument().
    std::function<void(uint64_t document, std::string title)> titleChanged;
    // The page asked to go to an http(s) address (a link, a form, a script
    // acting on a click): the owner decides whether and how to load it.
    std::function<void(std::string url)> navigationRequested;
    // A navigation to another scheme (file:, data:, javascript: …) that the
    // engine refused.
    std::function<void(std::string url)> navigationRefused;
};

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    double x = 0; // points within the page
    double y = 0;
};

struct KeyEvent {
    enum class Key { Character, Return, Backspace, Tab, Escape, Left, Right, Up, Down };
    Key key = Key::Character;
    std::string text; // UTF-8, for Character
};

class Page {
public:
    virtual ~Page() = default;
    // Shows an HTML document fetched by the owner; relative addresses and
    // the document's origin come from `baseUrl`. An empty charset lets the
    // document's own meta tag decide.
    virtual void showDocument(uint64_t document, std::string html, std::string charset, std::string baseUrl) = 0;
    // Stops whatever the engine is loading for the current document.
    virtual void stop() = 0;
    // Size in points and pixels per point.
    virtual void resize(double width, double height, double scale) = 0;
    virtual void pointer(const PointerEvent&) = 0;
    virtual void wheel(double x, double y, double dx, double dy) = 0;
    virtual void key(const KeyEvent&) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    // Nullptr with `error` set when the engine cannot run here.
    virtual std::unique_ptr<Page> createPage(double width, double height, double scale, PageEvents events,
        std::string& error) = 0;
    // Stops the engine's loop before the process exits: what is running
    // finishes, nothing posted afterwards runs, and the thread stays parked
    // (WebKit's own clean-up would expect its main thread alive). Waits.
    virtual void stop() = 0;
};

} // namespace kit::webengine

// The module's entry point: the process's one engine, or nullptr with a
// message in `error`. Never destroyed; stop() parks its thread before exit.
extern "C" kit::webengine::Engine* kickmoraWebEngine(std::string* error);
