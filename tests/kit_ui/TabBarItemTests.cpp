// How the bar draws its items: the picture above the title on a phone and
// beside it on the pad, and plain pictures tinted like their titles.
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Button.h"
#include "kit/ui/MoreListController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"

#include <string>
#include <vector>

namespace {

using namespace kit;

class TabBarItemTest : public kit::testing::UITest {
protected:
    // Three tabs whose pictures are plain white squares, as bundle pictures
    // load (no rendering mode asked for).
    void build(const DeviceProfile& profile)
    {
        // The profile goes first, so that the window and the bar are created and laid out under
        // it.
        Screen::setProfile(profile);
        window = std::make_shared<Window>();
        std::vector<std::shared_ptr<ViewController>> navigations;
        for (int i = 0; i < 3; ++i) {
            auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
            auto picture = std::make_shared<Image>(40, 40, 2.0);
            // The stride times the pixel height covers the whole buffer. Bytes of 0xff make opaque
            // white, so any other colour seen in a picture's place comes from tinting.
            std::fill(picture->data(), picture->data() + picture->stride() * picture->pixelHeight(), 0xff);
            navigation->tabBarItem().title = "Tab " + std::to_string(i);
            navigation->tabBarItem().image = picture;
            navigation->tabBarItem().selectedImage = picture;
            navigations.push_back(navigation);
        }
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers(navigations);
        // The two tints and the bar's background all differ, so a sampled pixel tells which of
        // them was used.
        tabs->tabBar()->setTintColor(Color::rgba(0, 0.8, 0));
        tabs->tabBar()->unselectedItemTintColor = Color::rgba(0.5, 0.5, 0.5);
        tabs->tabBar()->barTintColor = Color::black();
        show(tabs);
        window->layoutIfNeeded();
    }

    std::shared_ptr<TabBarController> tabs;
};

TEST_F(TabBarItemTest, APhoneStacksThePictureOverTheTitleAndThePadPutsThemSideBySide)
{
    for (const auto& profile : { DeviceProfile::phone(), DeviceProfile::notchPhone(), DeviceProfile::pad() }) {
        SCOPED_TRACE(profile.size.width);
        build(profile);
        for (const auto& button : tabs->tabBar()->itemButtons()) {
            Rect picture = button->imageView()->frame(), title = button->titleLabel()->frame();
            // A title squeezed to no width would slip through the position checks below, so it is
            // ruled out first.
            ASSERT_GT(title.width(), 0);
            Rect room = button->bounds();
            for (const Rect& part : { picture, title })
                EXPECT_TRUE(part.minX() >= room.minX() && part.maxX() <= room.maxX() && part.minY() >= room.minY() && part.maxY() <= room.maxY());
            // On the pad the picture ends before the title starts and their middles line up within
            // 1. On the phones the picture ends above the title and both are centred in the button
            // within 0.5. Edges may touch in either layout.
            if (Screen::main().isPad()) {
                EXPECT_LE(picture.maxX(), title.minX());
                EXPECT_NEAR(picture.midY(), title.midY(), 1);
            } else {
                EXPECT_LE(picture.maxY(), title.minY());
                EXPECT_NEAR(picture.midX(), button->bounds().midX(), 0.5);
                EXPECT_NEAR(title.midX(), button->bounds().midX(), 0.5);
            }
        }
    }
}

TEST_F(TabBarItemTest, APlainPictureIsDrawnInTheItemsTint)
{
    build(DeviceProfile::phone());
    // At scale 1 a point is one pixel, so window coordinates can be used directly to index the
    // rendered image.
    auto image = Renderer::renderView(*window, 1.0);
    // Samples the middle of an item's picture and masks off the alpha. It captures image by
    // reference, so after the second rendering the same lambda reads the new drawing.
    auto centreOf = [&](int index) {
        const auto& picture = tabs->tabBar()->itemButtons()[static_cast<size_t>(index)]->imageView();
        Rect frame = picture->convert(picture->bounds(), window.get());
        return image->pixel(static_cast<int>(frame.midX()), static_cast<int>(frame.midY())) & 0xffffff;
    };
    // The tint's green of 0.8 is 0.8 * 255 = 204, or 0xcc. The unselected 0.5 is 127.5, which
    // rounds to 128, or 0x80, in each channel.
    EXPECT_EQ(centreOf(0), 0x00cc00u) << "the selected tab's picture takes the tint";
    EXPECT_EQ(centreOf(1), 0x808080u) << "the others take the unselected tint";

    // A picture that asks for its own colours keeps them.
    auto original = std::make_shared<Image>(40, 40, 2.0);
    std::fill(original->data(), original->data() + original->stride() * original->pixelHeight(), 0xff);
    // Tab 1 is not selected and has just been sampled as 0x808080, so white in the same place
    // shows that the rendering mode, and not the selection, decided the colour.
    tabs->viewControllers()[1]->tabBarItem().image = ImagePtr(original->withRenderingMode(Image::RenderingMode::AlwaysOriginal));
    tabs->tabBar()->setNeedsLayout();
    window->layoutIfNeeded();
    // The earlier image is a finished drawing and does not follow the bar, so the window has to be
    // rendered again.
    image = Renderer::renderView(*window, 1.0);
    EXPECT_EQ(centreOf(1), 0xffffffu);
}

TEST_F(TabBarItemTest, TheMoreListDrawsPicturesAsTheBarDoes)
{
    Screen::setProfile(DeviceProfile::phone());
    window = std::make_shared<Window>();
    std::vector<std::shared_ptr<ViewController>> navigations;
    // Seven tabs are more than the phone's bar shows, so its last button opens the More list. That
    // list starts at tab 4, which puts plain tab 5 in row 1 and tab 6, the one with its own
    // colours, in row 2.
    for (int i = 0; i < 7; ++i) {
        auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
        // The pixels are left unset because this test looks only at rendering modes and never at
        // colours.
        auto picture = std::make_shared<Image>(40, 40, 2.0);
        navigation->tabBarItem().title = "Tab " + std::to_string(i);
        navigation->tabBarItem().image = i == 6 ? ImagePtr(picture->withRenderingMode(Image::RenderingMode::AlwaysOriginal)) : picture;
        navigations.push_back(navigation);
    }
    tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers(navigations);
    show(tabs);
    window->layoutIfNeeded();
    ASSERT_TRUE(kit::testing::tap(*tabs->tabBar()->itemButtons().back()));
    runFor(1);
    auto list = std::dynamic_pointer_cast<MoreListController>(tabs->moreNavigationController()->viewControllers().front());
    ASSERT_TRUE(list);
    auto plain = list->tableView()->cellForRow({ 0, 1 });
    auto original = list->tableView()->cellForRow({ 0, 2 });
    // Stops before the calls below would follow a missing cell or picture.
    ASSERT_TRUE(plain && original && plain->imageView()->image() && original->imageView()->image());
    // The picture was given no rendering mode, yet the list holds it as a template, which is what
    // lets it take a tint as in the bar.
    EXPECT_EQ(plain->imageView()->image()->renderingMode(), Image::RenderingMode::AlwaysTemplate);
    EXPECT_EQ(original->imageView()->image()->renderingMode(), Image::RenderingMode::AlwaysOriginal) << "it keeps its own colours";
}

} // namespace
