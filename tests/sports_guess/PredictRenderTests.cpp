// The guess screen and the prediction card drawn headless on the phone,
// notch and pad profiles. The pictures go to $KICKMORA_RENDER_OUT when set
// (to look at), else into the test's home.
#include "GuessTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/PredictScoreView.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

class PredictRenderTest : public GuessTest {
protected:
    void SetUp() override
    {
        GuessTest::SetUp();
        kit::installDrawing();
    }
    // The test recomputes the screen constants for several profiles, so they are reset once more
    // after the base teardown; otherwise the pad's values could reach the next test.
    void TearDown() override
    {
        GuessTest::TearDown();
        resetScreenConstants();
    }
    std::filesystem::path outputFolder()
    {
        const char* out = std::getenv("KICKMORA_RENDER_OUT");
        std::filesystem::path folder = out ? std::filesystem::path(out) : home / "renders";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Shows the screen, gives its animations 1.5 seconds, and draws the whole window at the
    // screen's scale. The picture must be as wide as the profile in pixels and hold at least
    // minimumColours different colours, so a blank drawing, which has one, fails.
    void render(std::shared_ptr<kit::ViewController> screen, const std::string& name, size_t minimumColours = 4)
    {
        showPushed(std::move(screen));
        runFor(1.5);
        window->layoutIfNeeded();
        auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
        ASSERT_TRUE(image);
        const auto& profile = kit::Screen::main().profile();
        EXPECT_EQ(image->pixelWidth(), int(profile.size.width * profile.scale));
        std::set<uint32_t> colours;
        // Pixels are read as 32-bit values one after another, which relies on four bytes per pixel
        // and no padding between rows.
        auto* pixels = reinterpret_cast<const uint32_t*>(image->data());
        size_t count = size_t(image->pixelWidth()) * image->pixelHeight();
        // Every 97th pixel is enough to tell a drawn screen from a blank one, and the loop ends
        // early once 16 colours are found. A minimum above 16 could therefore fail on any picture.
        for (size_t index = 0; index < count && colours.size() < 16; index += 97)
            colours.insert(pixels[index]);
        EXPECT_GE(colours.size(), minimumColours) << name;
        EXPECT_TRUE(kit::writePNG(*image, outputFolder() / (name + ".png")));
    }
};

TEST_F(PredictRenderTest, ScreensOnEveryProfile)
{
    // The app's look: the dark theme, navigation bars hidden.
    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColorNavigationBar = kit::Color::fromRGB(0x0B3D2E);
    theme.bgColor = kit::Color::fromRGB(0x121212);
    theme.highlightColor = kit::Color::fromRGB(0x4CAF50);
    theme.textColor = kit::Color::white();
    theme.textColorNavigationBar = kit::Color::white();
    kit::NavigationBarAppearance::global().hidden = true;
    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        SCOPED_TRACE(name);
        // The order matters: the profile first, then the constants that follow from it, then a new
        // window. render compares the window's picture with the profile's width, so a window left
        // from the round before would not fit.
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        window = std::make_shared<kit::Window>();
        window->makeKey();

        auto fresh = GuessScoreNumberViewController::instantiateFromNib();
        // 93784 seconds are 1 day, 2 h, 3 min and 4 s, so the drawn countdown includes the day
        // part. The separate id keeps this screen free of the guess saved for m1 further down.
        fresh->currMatch = makeMatch(93784);
        fresh->currMatch->matchId = "fresh";
        render(fresh, std::string("guess-") + name);

        // This match is m1. On the first profile it has no guess yet; on the later ones the screen
        // opens with the guess saved by the round before.
        auto saved = GuessScoreNumberViewController::instantiateFromNib();
        saved->currMatch = makeMatch(3700);
        saved->currMatch->isAddedNoti = true;
        render(saved, std::string("guess-saved-") + name);
        saved->btnPlus1()->sendActions(kit::ControlEvent::TouchUpInside);
        saved->btnPlus1()->sendActions(kit::ControlEvent::TouchUpInside);
        saved->btnContinue()->sendActions(kit::ControlEvent::TouchUpInside);
        // The same controller is drawn a second time, now in the state the save has left it in.
        render(saved, std::string("guess-predicted-") + name);

        // The id is m1 again, so the card can set the guess just saved against the final score of
        // 2 : 0.
        auto played = makeMatch(-7200);
        played->status = "Played";
        played->fs_A = "2";
        played->fs_B = "0";
        auto card = SharePredictScoreVC::instantiate();
        card->currMatch = played;
        render(card, std::string("card-") + name);
        auto png = card->cardPNG();
        ASSERT_TRUE(png);
        // The card's bytes are decoded and written out again, which proves that they form a
        // readable picture.
        auto picture = kit::decodeImage(*png, profile.scale);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(kit::writePNG(*picture, outputFolder() / (std::string("card-picture-") + name + ".png")));

        auto fixture = makeMatch(3600);
        fixture->matchId = "nothing";
        auto empty = SharePredictScoreVC::instantiate();
        empty->currMatch = fixture;
        render(empty, std::string("card-no-guess-") + name);

        auto panelScreen = std::make_shared<kit::ViewController>();
        panelScreen->view()->addSubview(std::make_shared<PredictScoreView>());
        panelScreen->view()->setBackgroundColor(kit::Color::fromRGB(0x505050));
        // A lone panel on a plain grey ground may hold few colours, hence the lower minimum of 2.
        render(panelScreen, std::string("panel-") + name, 2);
    }
}

} // namespace
