// The kickmora program: the desktop window (or a headless screenshot run)
// over the main run loop. Until the app shell arrives it shows an empty
// screen.
#include "kit/base/RunLoop.h"
#include "kit/host/DesktopHost.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (auto& argument : arguments) {
        if (argument == "--version") {
            std::puts("kickmora 1.0.0");
            return 0;
        }
    }
    std::string error;
    auto options = kit::HostOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "kickmora: %s\n", error.c_str());
        return 2;
    }
    kit::mainRunLoop().adoptCurrentThread();
    kit::DesktopHost host(*options);

    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::black());
    window->makeKeyAndVisible();
    kit::Application::shared().launch();
    return host.run();
}
