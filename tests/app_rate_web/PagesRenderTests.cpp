// Each page drawn headless on the phone, notch and pad profiles. The
// pictures go to $KICKMORA_RENDER_OUT when set (to look at), else into the
// test's home.
#include "PagesTest.h"

#include "App/AppDelegate.h"
#include "App/AskPermissonViewController.h"
#include "App/GuideCollectionViewCell.h"
#include "App/RateAppViewController.h"
#include "App/WebViewController.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {
class PagesRenderTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The views can only be turned into pixels once drawing is installed, so this comes before
        // any render call.
        kit::installDrawing();
    }
    void TearDown() override
    {
        PagesTest::TearDown();
        // The constants were last computed for the final profile of the loop, so they are reset
        // once the base tear-down has run.
        resetScreenConstants();
    }
    std::filesystem::path outputFolder()
    {
        const char* out = std::getenv("KICKMORA_RENDER_OUT");
        // The variable wins when set; otherwise the pictures land under the test's own home.
        // Creating a folder that already exists is not an error.
        std::filesystem::path folder = out ? std::filesystem::path(out) : home / "renders";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Renders the controller as the window's root; checks the size and that
    // something besides the background was drawn.
    void render(std::shared_ptr<kit::ViewController> controller, const std::string& name)
    {
        show(controller);
        runFor(0.1);
        // Rendering at the screen's scale gives an image in pixels, so the width check multiplies
        // points by scale: 375 points at scale 2 would be 750 pixels.
        auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
        ASSERT_TRUE(image);
        const auto& profile = kit::Screen::main().profile();
        EXPECT_EQ(image->pixelWidth(), int(profile.size.width * profile.scale));
        // A page showing nothing but its background would have a single colour, so more than three
        // means that content was drawn.
        EXPECT_GT(distinctColours(*image), 3u) << name;
        EXPECT_TRUE(kit::writePNG(*image, outputFolder() / (name + ".png")));
    }
    // Gives a lower bound, not a full count: it looks at every 97th pixel and stops at 16 colours.
    // On a 750-pixel row the ninth sample is index 776, column 26 of the next row, so the samples
    // shift sideways from row to row. Reading through uint32_t needs four bytes per pixel and rows
    // without padding.
    static size_t distinctColours(kit::Image& image)
    {
        std::set<uint32_t> colours;
        auto* pixels = reinterpret_cast<const uint32_t*>(image.data());
        size_t count = size_t(image.pixelWidth()) * image.pixelHeight();
        for (size_t index = 0; index < count && colours.size() < 16; index += 97)
            colours.insert(pixels[index]);
        return colours.size();
    }
};
}

TEST_F(PagesRenderTest, EveryPageOnEveryProfile)
{
    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColorNavigationBar = kit::Color::fromRGB(0x0B3D2E);
    theme.bgColor = kit::Color::fromRGB(0x121212);
    theme.highlightColor = kit::Color::fromRGB(0x4CAF50);
    theme.textColor = kit::Color::white();
    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        SCOPED_TRACE(name);
        // The order matters: the profile is switched first, then the constants are recomputed from
        // it, and only then is a window created for the new screen. The app delegate must be given
        // that window, as it still holds the previous one.
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        window = std::make_shared<kit::Window>();
        appDelegate().setWindow(window);
        window->makeKey();

        auto rate = RateAppViewController::instantiateFromNib();
        // The rating view comes with the loaded view, so loading has to happen before its value is
        // set.
        rate->loadViewIfNeeded();
        rate->ratingView()->setValue(4);
        render(rate, std::string("rate-") + name);

        render(AskPermissonViewController::instantiateFromNib(), std::string("permission-") + name);

        auto web = WebViewController::instantiateFromNib();
        // Set before the first render, which puts the page on screen and so loads its view.
        web->sectionItem = makeItem("Club News", "about:blank", "web");
        render(web, std::string("web-") + name);
        // The same controller is drawn again two seconds later, giving one picture at the start
        // and one after the page has had time to load.
        runFor(2);
        render(web, std::string("web-loaded-") + name);

        auto guideScreen = std::make_shared<kit::ViewController>();
        auto cell = kit::Nib::load<GuideCollectionViewCell>(GuideCollectionViewCell::nibName);
        ASSERT_TRUE(cell);
        // Leaves 20 points free on both sides: on a 375-point screen the cell is 335 wide.
        cell->setFrame({ 20, 120, kit::Screen::main().bounds().width() - 40, 260 });
        cell->configure(makeItem("Follow your team", "", "guide", "solid", "futbol",
            "Live scores, fixtures and tables for every league you follow, in one place."));
        // Differs from the theme's 0x121212, which the cell uses for its own background, so the
        // cell's edges show in the picture.
        guideScreen->view()->setBackgroundColor(kit::Color::fromRGB(0x202020));
        guideScreen->view()->addSubview(cell);
        render(guideScreen, std::string("guide-cell-") + name);
    }
}
