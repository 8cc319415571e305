#include "kit/host/DesktopHost.h"

#include "kit/base/FirstFrame.h"
#include "kit/base/Log.h"
#include "kit/base/Processors.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/FontLibrary.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/image/QuickPNG.h"
#include "kit/draw/Renderer.h"
#include "kit/host/DesktopFileChooser.h"
#include "kit/host/DesktopOpener.h"
#include "kit/host/FrameLoop.h"
#include "kit/host/MediaBridge.h"
#include "kit/host/PictureAhead.h"
#include "kit/host/TextInput.h"
#include "kit/host/WindowFit.h"
#include "kit/host/WindowInput.h"
#include "kit/net/CharacterSet.h"
#include "kit/playback/AudioOutput.h"
#include "kit/playback/PlaybackLibraries.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/Responder.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include "kit/playback/detail/SDLLibrary.h"

#include <cairo.h>
#include <glib-object.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace kit {

namespace {

bool environmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The start bench hands the headless run a descriptor in
// KICKMORA_START_MARKS. Each mark ("drawn", "written") goes there as
// "<mark> <monotonic ns> <peak kB> <CPU µs>", so the bench can time the start to the
// first frame apart from the PNG encode, on the clock it started us by.
void startMark(const char* mark)
{
    const char* descriptor = std::getenv("KICKMORA_START_MARKS");
    if (!descriptor || !*descriptor)
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
    char line[128];
    int length = std::snprintf(line, sizeof line, "%s %lld %ld %lld\n", mark,
        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss, cpu);
    if (length > 0 && write(std::atoi(descriptor), line, static_cast<size_t>(length)) < 0)
        return;
}

} // namespace

std::shared_ptr<Image> DesktopHost::renderFrame(double scale)
{
    auto window = Application::shared().keyWindow();
    // Laid out before the picture is taken: the first one is still being
    // made ahead meanwhile (PictureAhead).
    if (window)
        window->layoutIfNeeded();
    Size size = Screen::main().bounds().size;
    const int width = std::max(0, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
    const int height = std::max(0, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
    auto frame = PictureAhead::window().take(width, height, scale);
    if (!frame)
        frame = std::make_shared<Image>(width, height, scale);
    drawIntoPixels(frame->data(), width, height, frame->stride(), [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        if (!window) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            return;
        }
        window->layoutIfNeeded();
        GraphicsContext context(cr, scale);
        // The window's black is not painted under a screen that paints
        // every pixel itself: a whole picture's worth of writing spared.
        Renderer::drawView(*window, context, Color::black());
    });
    // Drawn: what waited for the first frame may start.
    firstFrame().drawn();
    return frame;
}

namespace {

std::optional<KeyPress::Key> keyFor(SDL_Keycode code)
{
    switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyPress::Key::Return;
    case SDLK_BACKSPACE: return KeyPress::Key::Backspace;
    case SDLK_TAB: return KeyPress::Key::Tab;
    case SDLK_ESCAPE: return KeyPress::Key::Escape;
    case SDLK_LEFT: return KeyPress::Key::Left;
    case SDLK_RIGHT: return KeyPress::Key::Right;
    case SDLK_UP: return KeyPress::Key::Up;
    case SDLK_DOWN: return KeyPress::Key::Down;
    default: return std::nullopt;
    }
}


} // namespace

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.empty() && argument.front() != '-') {
            std::error_code absoluteError;
            auto file = std::filesystem::absolute(argument, absoluteError);
            options.files.push_back(absoluteError ? std::filesystem::path(argument) : file);
            continue;
        }
        if (argument != "--screenshot" && argument != "--after" && argument != "--device")
            continue;
        if (i + 1 >= arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (argument == "--screenshot") {
            options.screenshot = value;
            continue;
        }
        if (argument == "--device") {
            if (value != "phone" && value != "notch" && value != "pad") {
                error = "--device is phone, notch or pad, not \"" + value + "\"";
                return std::nullopt;
            }
            options.device = value;
            continue;
        }
        double seconds = 0;
        auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (status != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0) {
            error = "--after needs a number of seconds, not \"" + value + "\"";
            return std::nullopt;
        }
        options.screenshotAfter = seconds;
    }
    return options;
}

bool DesktopHost::openFiles(const std::vector<std::filesystem::path>& files)
{
    bool all = true;
    for (const auto& file : files) {
        const std::string url = "file://" + percentEncode(file.string(), CharacterSet::urlPathAllowed());
        if (!Application::shared().handleOpenURL(url)) {
            KIT_LOG_ERROR() << "kickmora: " << file.string() << " was not opened";
            all = false;
        }
    }
    return all;
}

DesktopHost::DesktopHost(HostOptions options)
    : m_options(std::move(options))
{
    // The network libraries open after the first frame (see renderFrame).
    firstFrame().expect();
    installDrawing();
    // Nobody listens to a headless run: players keep time on the clock
    // alone, from the launch on, and no sound device is opened.
    if (m_options.screenshot)
        AudioOutput::setDevicesEnabled(false);
    if (m_options.device == "notch")
        Screen::setProfile(DeviceProfile::notchPhone());
    else if (m_options.device == "pad")
        Screen::setProfile(DeviceProfile::pad());
    // A headless run's first frame is drawn at the screen's own scale; a
    // window's depends on the display, known only once it is open.
    int width = 0, height = 0;
    const double scale = Screen::main().scale();
    if (m_options.screenshot || !displayAvailable()) {
        Size size = Screen::main().bounds().size;
        width = static_cast<int>(std::ceil(size.width * scale - 1e-9));
        height = static_cast<int>(std::ceil(size.height * scale - 1e-9));
    }
    // Reading the font configuration and the icon font's files is the
    // launch's first text; done beside the launch, it is mostly ready by
    // then. Text waits for it wherever it is first needed (FontLibrary); a
    // program that began it ahead has this thread wait for it too. Then the
    // first frame's picture, which is wanted only after the launch's
    // layout. All of it off the launch's processor.
    const int launchProcessor = currentProcessor();
    m_setUp = std::thread([width, height, scale] {
        FontLibrary::setUp();
        PictureAhead::window().prepare(width, height, scale);
        FontLibrary::prepareFontMapAhead();
    });
    keepOffProcessor(m_setUp, launchProcessor);
}

DesktopHost::~DesktopHost()
{
    // The set-up thread warms the main thread's fonts until they are taken.
    if (PangoFontMap* map = FontLibrary::takeFontMapAhead())
        g_object_unref(map);
    m_setUp.join();
    // A host that ends without drawing keeps nothing waiting.
    firstFrame().drawn();
}

bool DesktopHost::displayAvailable()
{
    return environmentSet("SDL_VIDEODRIVER") || environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

bool DesktopHost::writeScreenshot(const std::filesystem::path& path, double after)
{
    // The window is laid out once a frame while the app runs, as on a
    // display, so work a layout queued for its next turn (a cell filling
    // itself) shows in the picture as it would on screen.
    constexpr double framePeriod = 1.0 / 60;
    for (double ran = 0; ran < after; ran += framePeriod) {
        mainRunLoop().runFor(std::min(framePeriod, after - ran));
        if (auto window = Application::shared().keyWindow())
            window->layoutIfNeeded();
        // A display would have shown its first frame now.
        firstFrame().drawn();
        firstFrame().shown();
    }
    mainRunLoop().drain();
    auto image = renderFrame(Screen::main().scale());
    startMark("drawn");
    bool written = writePNGQuickly(*image, path);
    startMark("written");
    // The picture is the frame shown: what waited for it runs now.
    firstFrame().shown();
    return written;
}

int DesktopHost::run()
{
    if (m_options.screenshot) {
        if (!writeScreenshot(*m_options.screenshot, m_options.screenshotAfter)) {
            KIT_LOG_ERROR() << "kickmora: cannot write the screenshot to " << m_options.screenshot->string();
            return 1;
        }
        return 0;
    }
    if (!displayAvailable()) {
        KIT_LOG_ERROR() << "kickmora: no display; use --screenshot FILE for a headless run";
        return 1;
    }
    return runWindow();
}

int DesktopHost::runWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        KIT_LOG_ERROR() << "kickmora: cannot open a window: " << SDL_GetError();
        return 1;
    }
    Size screen = Screen::main().bounds().size;
    // Scale the phone to fit the desktop: at most its own size, at most 90 % of the display's height.
    double fit = 1.0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        fit = std::min({ 1.0, usable.h * 0.9 / screen.height, usable.w * 0.9 / screen.width });
    int windowWidth = std::max(1, static_cast<int>(std::lround(screen.width * fit)));
    int windowHeight = std::max(1, static_cast<int>(std::lround(screen.height * fit)));
    SDL_Window* sdlWindow = SDL_CreateWindow("Kickmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
        windowHeight, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdlRenderer = sdlWindow ? SDL_CreateRenderer(sdlWindow, -1, 0) : nullptr;
    if (!sdlWindow || !sdlRenderer) {
        KIT_LOG_ERROR() << "kickmora: cannot open a window: " << SDL_GetError();
        if (sdlWindow)
            SDL_DestroyWindow(sdlWindow);
        SDL_Quit();
        return 1;
    }
    SDL_StartTextInput();
    // Links and files the app opens go to the desktop's own programs; its
    // settings link to a page of its own.
    Application::shared().setURLOpener(openFromApp);
    Application::shared().setClipboardWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    Application::shared().setClipboardReader([] {
        char* text = SDL_GetClipboardText();
        std::string copied = text ? text : "";
        if (text)
            SDL_free(text);
        return copied;
    });
    auto media = std::make_unique<MediaBridge>(sdlWindow);
    auto fileChooser = FileChooser::install(std::make_shared<DesktopFileChooser>());

    // The display's refresh rate paces frames while something animates.
    double framePeriod = 1.0 / 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        framePeriod = 1.0 / mode.refresh_rate;
    FrameLoop frames(framePeriod);

    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    bool dirty = false; // input this turn
    bool running = true;
    int touch = -1;
    // Window points → screen points, through the picture as it is drawn.
    auto toPoint = [&](int x, int y) {
        int w = 1, h = 1;
        SDL_GetWindowSize(sdlWindow, &w, &h);
        return WindowFit::of(screen, { double(std::max(1, w)), double(std::max(1, h)) }).toScreen({ double(x), double(y) });
    };

    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            auto window = Application::shared().keyWindow();
            switch (event.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                dirty = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && window) {
                    touch = window->touches().touchBegan(toPoint(event.button.x, event.button.y));
                    dirty = true;
                }
                break;
            case SDL_MOUSEMOTION:
                if (touch >= 0 && window) {
                    window->touches().touchMoved(touch, toPoint(event.motion.x, event.motion.y));
                    dirty = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && touch >= 0 && window) {
                    window->touches().touchEnded(touch, toPoint(event.button.x, event.button.y));
                    touch = -1;
                    dirty = true;
                }
                break;
            case SDL_MOUSEWHEEL:
                if (window) {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    double step = 40;
                    Point at = toPoint(mx, my);
                    if (WindowInput::wheel(*window, at, -event.wheel.x * step, -event.wheel.y * step))
                        dirty = true;
                }
                break;
            case SDL_TEXTINPUT:
                if (insertTextIntoFirstResponder(event.text.text))
                    dirty = true;
                else if (auto responder = Responder::firstResponder())
                    dirty = responder->pressKey({ KeyPress::Key::Character, event.text.text }) || dirty;
                break;
            case SDL_KEYDOWN: {
                auto key = keyFor(event.key.keysym.sym);
                auto responder = Responder::firstResponder();
                auto editing = editingCommandForKey(event.key.keysym.sym, (event.key.keysym.mod & KMOD_CTRL) != 0);
                if (media->handleKey(event.key.keysym.sym))
                    dirty = true;
                else if (editing && editingCommandInFirstResponder(*editing))
                    dirty = true;
                else if (key && responder && responder->pressKey({ *key, {} }))
                    dirty = true;
                else if (event.key.keysym.sym == SDLK_BACKSPACE)
                    dirty = deleteBackwardInFirstResponder() || dirty;
                else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                    dirty = returnInFirstResponder() || dirty;
                else if (key == KeyPress::Key::Escape && window)
                    dirty = WindowInput::escape(*window) || dirty;
                break;
            }
            default:
                break;
            }
        }
        if (!running)
            break;
        // The main run loop shares this thread.
        if (std::exchange(dirty, false))
            frames.setNeedsFrame();
        frames.waitForWork();
        if (!frames.runTurn())
            continue;
        int pixelWidth = 0, pixelHeight = 0;
        SDL_GetRendererOutputSize(sdlRenderer, &pixelWidth, &pixelHeight);
        if (pixelWidth <= 0 || pixelHeight <= 0)
            continue;
        // However the window was resized, the picture keeps the screen's
        // aspect: drawn at the size that fits, centred between bars.
        const WindowFit fit = WindowFit::of(screen, { double(pixelWidth), double(pixelHeight) });
        Rect changed;
        auto frame = frames.drawFrame(fit.scale, &changed);
        // With the first frame up, the players' libraries load on a worker.
        loadPlaybackLibrariesSoon();
        if (!texture || textureWidth != frame->pixelWidth() || textureHeight != frame->pixelHeight()) {
            if (texture)
                SDL_DestroyTexture(texture);
            textureWidth = frame->pixelWidth();
            textureHeight = frame->pixelHeight();
            texture = SDL_CreateTexture(
                sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, textureWidth, textureHeight);
            changed = Rect(0, 0, textureWidth, textureHeight);
        }
        if (texture) {
            // Only the part drawn anew goes up.
            SDL_Rect area { int(changed.x()), int(changed.y()), int(changed.width()), int(changed.height()) };
            if (area.w > 0 && area.h > 0)
                SDL_UpdateTexture(texture, &area,
                    frame->data() + static_cast<size_t>(area.y) * frame->stride() + static_cast<size_t>(area.x) * 4,
                    frame->stride());
            SDL_RenderClear(sdlRenderer);
            const SDL_Rect picture { static_cast<int>(fit.picture.minX()), static_cast<int>(fit.picture.minY()), textureWidth,
                textureHeight };
            SDL_RenderCopy(sdlRenderer, texture, nullptr, &picture);
            SDL_RenderPresent(sdlRenderer);
        }
        // Before the next input: what waited for the first frame to be
        // shown is there when a finger can first reach it.
        firstFrame().shown();
    }

    Application::shared().terminate();
    media.reset();
    SDL_StopTextInput();
    if (texture)
        SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
    return 0;
}

} // namespace kit
