// shared-views-gallery: draws the shared views with the built-in theme on
// the phone, notch phone and pad profiles, one PNG per view and profile, to
// check their look without running the app.
//
// Usage: shared-views-gallery OUTPUT_FOLDER
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/HeaderBackView.h"
#include "Views/HeaderView.h"
#include "Views/LoadingOverlay.h"
#include "Views/MenuSegmentView.h"
#include "Views/NavigationBackView.h"
#include "Views/SectionCollectionReusableView.h"
#include "Views/SectionHeaderView.h"
#include "Views/SharedViewNibs.h"
#include "Views/TimerView.h"
#include "kit/draw/Drawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// A backdrop in the theme's background colour so each view shows as on a screen.
std::shared_ptr<kit::View> backdrop(double height)
{
    // The width comes from the screen profile in force when this runs, so a view must be built
    // after main has set the profile. A backdrop made earlier would keep the previous device's
    // width.
    auto view = std::make_shared<kit::View>(kit::Rect { 0, 0, kit::Screen::main().bounds().width(), height });
    // The theme's background colour is optional; black stands in when the theme sets none.
    view->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::black()));
    return view;
}

// Puts the child on a new backdrop. Only the child's y changes: its x, width and height are kept,
// so it needs its final size before it comes here. `height` is the backdrop's, not the child's.
std::shared_ptr<kit::View> around(std::shared_ptr<kit::View> child, double height, double top = 0)
{
    auto root = backdrop(height);
    kit::Rect frame = child->frame();
    child->setFrame({ frame.origin.x, top, frame.width(), frame.height() });
    root->addSubview(std::move(child));
    return root;
}

// Returns factories rather than finished views, so that main can build a new set under each
// profile. The name becomes part of the file name and must be unique, or a later picture would
// overwrite an earlier one.
std::vector<std::pair<std::string, std::function<std::shared_ptr<kit::View>()>>> views()
{
    return {
        { "HeaderView", [] { return around(std::make_shared<HeaderView>(), 80); } },
        { "HeaderBackView",
            [] {
                auto header = std::make_shared<HeaderBackView>();
                header->lblTitle()->setText("League table");
                header->btnLeft()->setHidden(false);
                return around(header, 80);
            } },
        { "NavigationBackView",
            [] {
                auto bar = std::make_shared<NavigationBackView>();
                bar->lblHeaderTitle()->setText("Playlists");
                return around(bar, 80, 20);
            } },
        { "SectionHeaderView",
            [] {
                auto header = std::make_shared<SectionHeaderView>();
                header->lblSectionTitle()->setText("Latest news");
                return around(header, 46, 8);
            } },
        { "SectionCollectionReusableView",
            [] {
                auto header = kit::Nib::load<SectionCollectionReusableView>("SectionCollectionReusableView");
                // Sized here because around() keeps the child's width and height. With a top of 8
                // and a height of 50 the header ends at 58, leaving 8 of the 66 below it.
                header->setFrame({ 0, 0, kit::Screen::main().bounds().width(), 50 });
                header->lblTitle()->setText("Radio channels");
                header->lblTitle2()->setText("Talk and music, live");
                return around(header, 66, 8);
            } },
        { "MenuSegmentView",
            [] {
                auto menu = std::make_shared<MenuSegmentView>();
                std::vector<PlaylistItem> items(3);
                items[0].title = "Videos";
                items[1].title = "Playlists";
                items[2].title = "Channels";
                menu->setSegmentItems(items);
                // Selected after the items are set, since the index refers to them: 1 is
                // "Playlists".
                menu->menuItems->setSelectedSegmentIndex(1);
                return around(menu, 56);
            } },
        { "MenuSegmentView-many",
            [] {
                auto menu = std::make_shared<MenuSegmentView>();
                std::vector<PlaylistItem> items(2);
                items[0].title = "Live";
                items[1].title = "Fixtures";
                menu->setSegmentItems(items);
                menu->menuItems->setSelectedSegmentIndex(0);
                return around(menu, 56);
            } },
        { "TimerView",
            [] {
                auto panel = std::make_shared<TimerView>();
                panel->setHidden(false);
                return around(panel, 170, 10);
            } },
        { "LoadingOverlay",
            [] {
                auto screen = backdrop(kit::Screen::main().bounds().height());
                // Kept for the program's run, so the picture shows the cover.
                static LoadingCover cover;
                // On the next profile showOverlay runs first, and only then does the assignment
                // drop the cover kept from the previous profile.
                cover = LoadingOverlay::shared().showOverlay(false, *screen);
                return screen;
            } },
        { "LoadingOverlay-dim",
            [] {
                auto screen = backdrop(kit::Screen::main().bounds().height());
                auto header = std::make_shared<HeaderView>();
                // Added before the overlay, so the picture has some content for the dimming to act
                // on.
                screen->addSubview(header);
                static LoadingCover cover;
                cover = LoadingOverlay::shared().showDimOverlay(*screen);
                return screen;
            } },
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shared-views-gallery OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    kit::installDrawing();
    // Without a theme nothing is drawn: the run ends with 1 before the first picture. This has to
    // come before views(), whose backdrops read the settings.
    if (!CMSConfig::applyManifest([] { }))
        return 1;
    // Needed before the loop, because one of the factories loads its view from a nib by name.
    registerSharedViewNibs();
    bool ok = true;
    for (auto& [profileName, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        kit::Screen::setProfile(profile);
        // The order is profile, then constants, then views, so that nothing is built from the
        // previous device's values.
        resetScreenConstants();
        for (auto& [name, make] : views()) {
            auto view = make();
            auto image = kit::Renderer::renderView(*view);
            // For example "HeaderView-phone.png" or "LoadingOverlay-dim-pad.png".
            auto path = out / (name + "-" + profileName + ".png");
            // A missing image is never passed to writePNG. A failure is reported and remembered,
            // and the remaining pictures are still drawn; the exit code then becomes 1.
            if (!image || !kit::writePNG(*image, path)) {
                std::fprintf(stderr, "shared-views-gallery: cannot draw %s\n", path.c_str());
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
