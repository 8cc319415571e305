// The kickmora program: the app delegate's launch in the desktop window (or
// a headless screenshot run) over the main run loop.
#include "App/AppDelegate.h"
#include "App/AppScreens.h"
#include "Core/BrandingResources.h"
#include "kit/base/Bundle.h"
#include "kit/base/EarlyStart.h"
#include "kit/base/HugeHeap.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Shutdown.h"
#include "kit/draw/FontLibrary.h"
#include "kit/image/ImageIO.h"
#include "kit/host/DesktopHost.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"

#include <string>
#include <vector>

// The first text waits for the fonts' set-up, and reading the system's font
// configuration takes longer than all the program does before that text: it
// begins as soon as the libraries are loaded, beside their constructors, the
// program's own and main.
static void beginFontsAhead(int, char**, char** environment)
{
    kit::adoptEnvironmentEarly(environment);
    kit::FontLibrary::beginSetUpAhead();
}
KIT_BEGIN_BEFORE_LIBRARIES(beginFontsAhead);

int main(int argc, char** argv)
{
    // Whichever way main returns, the fonts' thread has ended by then.
    struct FontsAheadJoined {
        ~FontsAheadJoined() { kit::FontLibrary::joinSetUpAhead(); }
    } fontsAheadJoined;
    // Before anything allocates much: the launch's blocks, the first frame's
    // surfaces among them, then come from a heap on huge pages instead of
    // thousands of fresh pages each faulted in on its own.
    kit::startHeapOnHugePages(std::size_t(16) << 20);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (auto& argument : arguments) {
        if (argument == "--version") {
            KIT_LOG_INFO() << "kickmora 1.0.0";
            return 0;
        }
    }
    std::string error;
    auto options = kit::HostOptions::parse(arguments, error);
    if (!options) {
        KIT_LOG_ERROR() << "kickmora: " << error;
        return 2;
    }
    // A copy of the program moved away from its resources could only open an
    // empty window (or write an empty picture): say where it looked instead.
    if (!manifestPath()) {
        KIT_LOG_ERROR() << "kickmora: no resources in " << kit::Bundle::main().root().string()
                        << "; run it from its build folder or set KICKMORA_RESOURCES to its Resources folder";
        return 2;
    }
    kit::mainRunLoop().adoptCurrentThread();
    // The host sets the device profile, so it comes before the window.
    kit::DesktopHost host(*options);

    // Image views get their pictures from the network through kit/net,
    // which leaves decoding to the drawing layer.
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    registerAppScreens();
    auto& application = kit::Application::shared();
    application.setDelegate(AppDelegate::shared());
    application.launch();
    // Files the program was started with go where a file opened into the
    // app goes: the import screen (at once, or once the tab bar is up).
    kit::DesktopHost::openFiles(options->files);
    const int status = host.run();
    // No worker thread may still run (opening the network libraries, reading
    // media, waiting on the clock) while exit tears the process down.
    kit::shutdown();
    return status;
}
