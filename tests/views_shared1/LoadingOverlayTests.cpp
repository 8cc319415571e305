/*
 * Tests the single shared loading overlay: where its cover and indicator are placed, how they are
 * coloured and who may take them away. A show call puts two views into the given view and returns
 * a LoadingCover that stands for that one show. A later show takes the overlay over, and the
 * earlier covers lose their hold on it. The tests keep the returned cover in a local, because
 * dropping it would hide the overlay again.
 */
#include "SharedViewsTest.h"

#include "Core/CMSConfig.h"
#include "Views/LoadingOverlay.h"
#include "kit/ui/Screen.h"

namespace {

class LoadingOverlayTest : public SharedViewsTest {
protected:
    // The same object serves the whole run; the fixture hides it and clears its view pointers
    // between tests.
    LoadingOverlay& overlay = LoadingOverlay::shared();
    std::shared_ptr<kit::View> screen = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
};

// Takes the profile by value, so the changes stay in the returned copy. The version is 13.0 unless
// given; one case lowers it to 10.3 to see the inset ignored.
kit::DeviceProfile withTopInset(kit::DeviceProfile profile, double top, std::string version = "13.0")
{
    profile.safeAreaInsets.top = top;
    profile.systemVersion = std::move(version);
    return profile;
}

TEST_F(LoadingOverlayTest, CoverBelowTheBarsStartsUnderTheWindowsSafeArea)
{
    auto cover = overlay.showOverlay(false, *screen);
    // The cover was asked to start below the bars, yet its top is 0, as the window is made key
    // further down.
    EXPECT_EQ(overlay.viewBg->frame(), (kit::Rect { 0, 0, 375, 667 })) << "no window";

    window->makeKey();
    struct Case {
        kit::DeviceProfile profile;
        double coverTop;
    };
    // The cover top is the inset plus 44: 44 + 44 = 88 and 20 + 44 = 64. With an inset of 0, or on
    // system 10.3, it is 64 as well, as if the inset were 20.
    for (const auto& [profile, coverTop] : std::vector<Case> {
             { withTopInset(kit::DeviceProfile::notchPhone(), 44), 88 },
             { withTopInset(kit::DeviceProfile::phone(), 20), 64 },
             { withTopInset(kit::DeviceProfile::phone(), 0), 64 },
             { withTopInset(kit::DeviceProfile::notchPhone(), 44, "10.3"), 64 },
         }) {
        useProfile(profile);
        // The new show runs before the previous cover is released by the assignment, and that
        // release must not hide it.
        cover = overlay.showOverlay(false, *screen);
        kit::Rect bounds = kit::Screen::main().bounds();
        // The height is what the top leaves over: a top of 64 on a 667 point screen gives 603.
        EXPECT_EQ(overlay.viewBg->frame(), (kit::Rect { 0, coverTop, bounds.width(), bounds.height() - coverTop }));
        // The indicator is centred on the whole screen, not on the shortened cover.
        EXPECT_EQ(overlay.overlayView->center(), (kit::Point { bounds.width() / 2, bounds.height() / 2 }));
    }
    cover = overlay.showOverlay(true, *screen);
    EXPECT_EQ(overlay.viewBg->frame().origin.y, 0) << "from the top";
}

TEST_F(LoadingOverlayTest, CoverTakesTheThemeBackgroundAndTheIndicatorItsHighlight)
{
    CMSConfig::settings().themeStyle.bgColor = kit::Color::black();
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::rgba(0, 1, 0);
    auto cover = overlay.showOverlay(true, *screen);
    EXPECT_EQ(overlay.viewBg->backgroundColor(), kit::Color::black());
    EXPECT_EQ(overlay.overlayView->color, kit::Color::rgba(0, 1, 0));
    EXPECT_TRUE(overlay.overlayView->isAnimating());
    EXPECT_EQ(overlay.overlayView->frame().size, (kit::Size { 60, 60 }));
    EXPECT_EQ(screen->subviews().back(), overlay.overlayView) << "the indicator is above the cover";
}

TEST_F(LoadingOverlayTest, InViewFormCoversTheViewAndCentresInIt)
{
    auto panel = std::make_shared<kit::View>(kit::Rect { 10, 300, 300, 200 });
    auto cover = overlay.showOverlayInView(*panel);
    // The cover uses the panel's own coordinates, so the panel's offset of 10, 300 does not
    // appear; the centre is 300 / 2, 200 / 2.
    EXPECT_EQ(overlay.viewBg->frame(), (kit::Rect { 0, 0, 300, 200 }));
    EXPECT_EQ(overlay.overlayView->center(), (kit::Point { 150, 100 }));
}

TEST_F(LoadingOverlayTest, DimFormIsAHalfTransparentScreenWithAWhiteIndicator)
{
    useProfile(kit::DeviceProfile::pad());
    auto cover = overlay.showDimOverlay(*screen);
    EXPECT_EQ(overlay.viewBg->frame(), (kit::Rect { 0, 0, 768, 1024 }));
    auto dim = overlay.viewBg->backgroundColor();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->alpha, 0.5);
    // 0x44 is 68, so red is about 0.267; the tolerance absorbs rounding.
    EXPECT_NEAR(dim->red, 0x44 / 255.0, 1e-9);
    EXPECT_EQ(overlay.overlayView->color, kit::Color::white());
    EXPECT_EQ(overlay.overlayView->frame().size, (kit::Size { 100, 100 })) << "pad size";
}

TEST_F(LoadingOverlayTest, ShowingAgainMovesTheOneOverlayAndHidingIsHarmless)
{
    // Hiding before a show, while both view pointers are still null, must do nothing.
    overlay.hideOverlayView();
    auto other = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
    auto first = overlay.showOverlay(false, *screen);
    auto second = overlay.showDimOverlay(*other);
    EXPECT_TRUE(screen->subviews().empty());
    // The cover and the indicator are the two subviews.
    EXPECT_EQ(other->subviews().size(), 2u);

    auto indicator = overlay.overlayView;
    overlay.hideOverlayView();
    overlay.hideOverlayView();
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_EQ(overlay.overlayView, indicator) << "kept until the next show";
}

TEST_F(LoadingOverlayTest, OnlyTheHolderOfTheCoverOnScreenTakesItAway)
{
    auto other = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
    auto first = overlay.showOverlay(false, *screen);
    EXPECT_TRUE(first.isShowing());
    auto second = overlay.showDimOverlay(*other);
    EXPECT_FALSE(first.isShowing()) << "replaced by the later show";

    // The first screen's answer (or its going away) leaves the second one covered.
    first.hide();
    { LoadingCover dropped = std::move(first); }
    // By now first has been hidden and destroyed, both after it lost the overlay.
    EXPECT_TRUE(second.isShowing());
    EXPECT_EQ(other->subviews().size(), 2u);

    // The holder of the cover on screen takes it away, by hide() or by going.
    LoadingCover moved = std::move(second);
    // After the move second holds nothing, so hide may still be called on it but has no effect.
    second.hide();
    EXPECT_TRUE(moved.isShowing()) << "a moved-from cover hides nothing";
    { LoadingCover gone = std::move(moved); }
    // Destroying the current holder hides the overlay without a call to hide.
    EXPECT_TRUE(other->subviews().empty());

    auto third = overlay.showOverlayInView(*screen);
    auto fourth = overlay.showOverlayInView(*other);
    // The old value of third belongs to a show that fourth has replaced, so releasing it here must
    // not take down the new cover.
    third = overlay.showOverlay(true, *screen);
    EXPECT_FALSE(fourth.isShowing());
    EXPECT_TRUE(third.isShowing());
    fourth.hide();
    EXPECT_EQ(screen->subviews().size(), 2u);
}

} // namespace
