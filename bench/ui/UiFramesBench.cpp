// Frames per second of the desktop host while the side menu slides and a
// table scrolls. A phone screen holds a 60-row table; a 260-point menu with
// its own table slides in and out (0.3 s each way, then a short rest) while
// the table scrolls a few points every frame. Each frame is what the host's
// window loop does between events: a turn of the main run loop and a full
// render of the key window at the screen's scale (the upload to the window's
// texture is left out, so it runs headless). Reports frames per second over
// the run and while the menu moves. A program to run by hand, not a test:
//   bench_ui_frames [seconds] [--device phone|notch|pad]
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/host/DesktopHost.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Rows : public kit::TableViewDataSource {
public:
    explicit Rows(std::string prefix)
        : m_prefix(std::move(prefix))
    {
    }
    int numberOfRows(kit::TableView&, int) override { return 60; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, kit::IndexPath path) override
    {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText(m_prefix + " " + std::to_string(path.row + 1));
        cell->textLabel()->setTextColor(kit::Color::white());
        cell->setBackgroundColor(kit::Color::clear());
        return cell;
    }

private:
    std::string m_prefix;
};

std::shared_ptr<kit::TableView> makeTable(const kit::Rect& frame, const std::shared_ptr<Rows>& rows, kit::Color background)
{
    auto table = std::make_shared<kit::TableView>(frame, kit::TableView::Style::Plain);
    table->registerClass<kit::TableViewCell>("row");
    table->setDataSource(rows);
    table->setBackgroundColor(background);
    return table;
}

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = kit::HostOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double runSeconds = 5;
    if (!arguments.empty() && arguments[0].rfind("--", 0) != 0)
        runSeconds = std::max(1.0, std::atof(arguments[0].c_str()));
    options->screenshot = "unused.png"; // headless: no window is opened
    kit::DesktopHost host(*options);
    kit::mainRunLoop().adoptCurrentThread();

    kit::Rect screen = kit::Screen::main().bounds();
    auto window = std::make_shared<kit::Window>(screen);
    auto root = std::make_shared<kit::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto rows = std::make_shared<Rows>("Match");
    auto menuRows = std::make_shared<Rows>("Menu item");
    auto table = makeTable(root->view()->bounds(), rows, kit::Color::fromRGB(0x111111));
    root->view()->addSubview(table);
    const double menuWidth = 260;
    auto menu = makeTable({ -menuWidth, 0, menuWidth, screen.height() }, menuRows, kit::Color::fromRGB(0x222222));
    root->view()->addSubview(menu);
    window->layoutIfNeeded();

    const double scale = kit::Screen::main().scale();
    bool menuOpen = false;
    double nextToggle = 0;
    int frames = 0, movingFrames = 0;
    double movingTime = 0;
    const double start = seconds();
    double last = start;
    while (last - start < runSeconds) {
        if (last - start >= nextToggle) {
            menuOpen = !menuOpen;
            kit::View::animate(0.3, 0, kit::AnimationOptions::CurveEaseOut,
                [&] { menu->setFrame({ menuOpen ? 0 : -menuWidth, 0, menuWidth, screen.height() }); });
            nextToggle += 0.5;
        }
        bool moving = kit::animationsRunning();
        kit::Point offset = table->contentOffset();
        double maxY = std::max(0.0, table->contentSize().height - table->bounds().height());
        table->setContentOffset({ 0, offset.y + 6 > maxY ? 0 : offset.y + 6 });
        kit::mainRunLoop().runOnce(0);
        auto frame = kit::DesktopHost::renderFrame(scale);
        if (!frame)
            return 1;
        double now = seconds();
        ++frames;
        if (moving) {
            ++movingFrames;
            movingTime += now - last;
        }
        last = now;
    }
    double total = last - start;
    std::printf("device %s, %.0fx%.0f points at scale %.0f, %.1f s\n", options->device.c_str(), screen.width(),
        screen.height(), scale, total);
    std::printf("frames per second: %.1f overall, %.1f while the menu slides (%d frames)\n", frames / total,
        movingTime > 0 ? movingFrames / movingTime : 0.0, movingFrames);
    return 0;
}
