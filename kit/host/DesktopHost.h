// DesktopHost: the desktop window that shows the app, or a headless run that
// writes a screenshot.
//
// The window shows the device profile's screen scaled to fit the desktop.
// Mouse press, drag and release reach the key window as one touch through
// its touch dispatcher; the wheel and Escape go where WindowInput says;
// typed text goes to the first responder when it takes text; closing the
// window terminates the application. One loop handles window events and
// runs the main run loop between them (a few milliseconds' wait at most),
// and a frame is drawn only after something may have changed: input, work
// done by the run loop, or a resize.
//
// Headless (a screenshot was asked for, or there is no display: no
// SDL_VIDEODRIVER and neither DISPLAY nor WAYLAND_DISPLAY set) the host runs
// the main run loop for the given seconds on its clock and writes the key
// window as a PNG at screen scale.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kit {

class Image;

struct HostOptions {
    std::optional<std::filesystem::path> screenshot;
    double screenshotAfter = 0;
    // "phone" (the default), "notch" or "pad": the device profile to show.
    std::string device = "phone";
    // Files the program was started with ("kickmora FILE", or a desktop's
    // "Open with"), made absolute: the app is handed each once it has
    // launched (openFiles).
    std::vector<std::filesystem::path> files;
    // Parses "--screenshot FILE", "--after SECONDS" and "--device NAME";
    // an argument that is no flag is a file to open; other flags are left
    // for the app. Returns nullopt (with a message in `error`) for a flag
    // without its value, a bad number or an unknown device.
    static std::optional<HostOptions> parse(const std::vector<std::string>& arguments, std::string& error);
};

class DesktopHost {
public:
    // Installs Pango text measuring and switches to the options' device
    // profile, so build the window after the host. Fonts are set up on a
    // thread of the host's meanwhile, ready when the launch first measures
    // text (or waited for then).
    explicit DesktopHost(HostOptions);
    ~DesktopHost();

    // Runs until the window closes or the application quits; the exit code.
    int run();

    static bool displayAvailable();
    // Hands each file to the application as a file URL opened into the app,
    // as the platform does after a launch with files; false when any was
    // refused.
    static bool openFiles(const std::vector<std::filesystem::path>& files);
    // Runs the main run loop for `after` seconds, then renders the key
    // window (or an empty screen when there is none) to a PNG file.
    static bool writeScreenshot(const std::filesystem::path&, double after = 0);
    // One frame of the window: the key window drawn at a scale (pixels per
    // point) over black, as the clock has it now.
    static std::shared_ptr<Image> renderFrame(double scale);

private:
    int runWindow();

    HostOptions m_options;
    // Sets fonts up beside the launch, then makes the first frame's picture
    // (see the constructor).
    std::thread m_setUp;
};

} // namespace kit
