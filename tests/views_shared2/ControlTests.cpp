/*
 * Checks small custom controls by their layer state, and the star rating by the pixels it draws.
 * Borders, gradients and fades are read back from layers after a setter or a layout pass. The fade
 * test steps the clock to see transitions end. The star tests need the icon font and the drawing
 * backend, so they skip without the font and install drawing before they render.
 */
#include "Views/AddBorder.h"
#include "Views/CustomBorderButton.h"
#include "Views/EmptyBorderLabel.h"
#include "Views/FadeImageView.h"
#include "Views/FadeLabel.h"
#include "Views/GradientButton.h"
#include "Views/PulseAnimationView.h"
#include "Views/StarRatingView.h"

#include "kit/draw/Drawing.h"
#include "kit/draw/IconFont.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/UITest.h"

#include <gtest/gtest.h>

namespace {

using ControlTest = kit::testing::UITest;

// Checks that both controls round their ends to half their height, and that a border reaches the
// layer only once it is set.
TEST_F(ControlTest, BorderedControlsAreBorderlessPillsUntilSet)
{
    auto button = std::make_shared<CustomBorderButton>(kit::Rect { 0, 0, 120, 30 });
    button->layoutIfNeeded();
    EXPECT_EQ(button->borderColor(), kit::Color::white());
    EXPECT_DOUBLE_EQ(button->borderWidth(), 2);
    // The button reports a default width of 2, but nothing has been set yet, so the layer still
    // has none.
    EXPECT_DOUBLE_EQ(button->layer().borderWidth, 0);
    EXPECT_DOUBLE_EQ(button->layer().cornerRadius, 15);
    EXPECT_TRUE(button->clipsToBounds());

    auto label = std::make_shared<EmptyBorderLabel>(kit::Rect { 0, 0, 80, 40 });
    label->setBorderWidth(1);
    EXPECT_DOUBLE_EQ(label->layer().borderWidth, 1);
    EXPECT_EQ(label->layer().borderColor, kit::Color::black());
    label->setBorderColor(kit::Color::white());
    EXPECT_EQ(label->layer().borderColor, kit::Color::white());
    label->setFrame({ 0, 0, 80, 24 });
    label->setNeedsLayout();
    // The radius follows the height at layout time: 24 / 2 = 12, where the button above had 30 / 2
    // = 15.
    label->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(label->layer().cornerRadius, 12);
}

TEST_F(ControlTest, GradientShowsOnlyWithBothColours)
{
    auto button = std::make_shared<GradientButton>(kit::Rect { 0, 0, 100, 40 });
    // The gradient must be the first sublayer, which puts it behind the others. The empty check
    // comes first because front() on an empty list is undefined.
    auto shows = [&] { return !button->layer().sublayers().empty() && button->layer().sublayers().front() == button->gradientLayer(); };
    button->setTopGradientColor(kit::Color::white());
    EXPECT_FALSE(shows());
    button->setBottomGradientColor(kit::Color::black());
    EXPECT_TRUE(shows());
    EXPECT_EQ(button->gradientLayer()->frame, (kit::Rect { 0, 0, 100, 40 }));
    EXPECT_EQ(button->gradientLayer()->colors, (std::vector<kit::Color> { kit::Color::white(), kit::Color::black() }));
    button->setTopGradientColor(std::nullopt);
    // Taking away either colour has to remove the layer again, not leave the last gradient
    // showing.
    EXPECT_FALSE(shows());
}

TEST_F(ControlTest, AddBorderPlacesOneLayerPerSide)
{
    struct Case {
        UIButtonBorderSide side;
        kit::Rect frame;
    };
    const Case cases[] = {
        { UIButtonBorderSide::top, { 0, 0, 100, 1 } },
        { UIButtonBorderSide::bottom, { 0, 39, 100, 1 } },
        { UIButtonBorderSide::left, { 0, 0, 1, 40 } },
        { UIButtonBorderSide::right, { 99, 0, 1, 40 } },
    };
    // The view sits at (10, 10) but the expected frames start at 0, so borders are placed in the
    // view's own coordinates. For a 100 by 40 view of line width 1, the bottom line is at 40 - 1 =
    // 39 and the right one at 100 - 1 = 99.
    auto view = std::make_shared<kit::View>(kit::Rect { 10, 10, 100, 40 });
    for (const Case& c : cases)
        addBorder(*view, c.side, kit::Color::white(), 1);
    // Stops here if a layer is missing, since the loop indexes the sublayers. They are expected in
    // the order the sides were added.
    ASSERT_EQ(view->layer().sublayers().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(view->layer().sublayers()[i]->frame, cases[i].frame);
}

TEST_F(ControlTest, FadeAndPauseBehaviour)
{
    auto imageView = std::make_shared<FadeImageView>();
    auto image = std::make_shared<kit::Image>(4, 4);
    // Each change starts a fade from what is shown; none piles up.
    for (int i = 0; i < 1000; ++i)
        imageView->setImage(image);
    EXPECT_EQ(imageView->layer().transitions().size(), 1u);
    imageView->setImage(nullptr);
    EXPECT_LE(imageView->layer().transitions().size(), 1u);
    EXPECT_FALSE(imageView->image());
    // Runs just past the fade's own length, after which the layer must have dropped its
    // transition.
    runFor(imageView->fadeDuration + 0.01);
    EXPECT_TRUE(imageView->layer().transitions().empty());

    auto label = std::make_shared<FadeLabel>();
    for (int i = 0; i < 1000; ++i)
        label->setText(std::to_string(i));
    EXPECT_EQ(label->layer().transitions().size(), 1u);

    // Keeps each reported state in order, so both the number of calls and their values can be
    // checked.
    class Recorder : public PulseAnimationViewDelegate {
    public:
        void didClickedProgressView(bool isPaused) override { states.push_back(isPaused); }
        std::vector<bool> states;
    };
    auto pulse = std::make_shared<PulseAnimationView>();
    // At this point the view has neither a button nor a delegate, so the call has to tolerate both
    // being null.
    pulse->btnPauseClicked(); // no button: nothing happens
    auto recorder = std::make_shared<Recorder>();
    pulse->setDelegate(recorder);
    pulse->imgvAvatar = kit::Button::make();
    pulse->btnPauseClicked();
    pulse->btnPauseClicked();
    // Each click flips the state and reports the new one: paused after the first, running after
    // the second.
    EXPECT_EQ(recorder->states, (std::vector<bool> { true, false }));
    EXPECT_EQ(pulse->imgvAvatar->tag(), 2);
}

// A rating set in code keeps its fraction and is drawn so: three whole
// stars, the fourth lit on its left half only, the fifth outlined.
TEST_F(ControlTest, StarRatingKeepsAndDrawsAFractionalValue)
{
    if (!kit::IconFont::packageFolder())
        GTEST_SKIP() << "the icon font package is not installed";
    kit::installDrawing();
    auto stars = std::make_shared<StarRatingView>(kit::Rect { 0, 0, 150, 30 });
    stars->setBackgroundColor(kit::Color::black());
    stars->setValue(3.5);
    EXPECT_DOUBLE_EQ(stars->value(), 3.5);
    stars->setValue(7.25);
    // Values outside 0 to 5 are held at the nearest end: 7.25 becomes 5 and -1 becomes 0.
    EXPECT_DOUBLE_EQ(stars->value(), 5);
    stars->setValue(-1);
    EXPECT_DOUBLE_EQ(stars->value(), 0);
    stars->setValue(3.5);

    auto picture = kit::Renderer::renderView(*stars, 1.0);
    ASSERT_TRUE(picture);
    // Tinted (amber) pixels inside one star, left or right of its centre:
    // an outlined star is hollow there.
    auto lit = [&](int star, bool leftHalf) {
        int count = 0;
        // Each star is 30 pixels wide with its centre at 15. The left window covers columns 9 to
        // 13 and the right one 16 to 20, leaving the two middle columns out. Five columns by eight
        // rows give at most 40 hits.
        const int x0 = star * 30 + (leftHalf ? 9 : 16);
        for (int y = 12; y < 20; ++y)
            for (int x = x0; x < x0 + 5; ++x) {
                const uint32_t pixel = picture->pixel(x, y);
                // Red is read from bits 16 to 23, green from 8 to 15 and blue from the lowest 8.
                // Amber needs strong red and green with little blue, so the black background never
                // counts.
                count += ((pixel >> 16) & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) > 0x60 && (pixel & 0xFF) < 0x60;
            }
        return count;
    };
    for (int star = 0; star < 3; ++star) {
        EXPECT_GT(lit(star, true), 30) << "star " << star;
        EXPECT_GT(lit(star, false), 30) << "star " << star;
    }
    EXPECT_GT(lit(3, true), 30) << "the fourth star's left half is not lit";
    // Compared with the star's own left half rather than a fixed number, which leaves room for
    // outline pixels: with 40 hits on the left, fewer than 13 are allowed here.
    EXPECT_LT(lit(3, false), lit(3, true) / 3) << "the fourth star is lit whole";
    EXPECT_LT(lit(4, true), lit(0, true) / 3) << "the fifth star is filled";
    EXPECT_LT(lit(4, false), lit(0, false) / 3) << "the fifth star is filled";
}

// A new star colour shows at once, without setting the value again.
TEST_F(ControlTest, StarRatingRedrawsItsStarsInANewColour)
{
    if (!kit::IconFont::packageFolder())
        GTEST_SKIP() << "the icon font package is not installed";
    kit::installDrawing();
    auto stars = std::make_shared<StarRatingView>(kit::Rect { 0, 0, 150, 30 });
    stars->setBackgroundColor(kit::Color::black());
    stars->setValue(5);
    // The colour is set after the value on purpose: if the stars were not redrawn they would still
    // be amber, whose low blue fails the count below.
    stars->setStarColor(kit::Color::fromRGB(0x2040FF));

    auto picture = kit::Renderer::renderView(*stars, 1.0);
    ASSERT_TRUE(picture);
    for (int star = 0; star < 5; ++star) {
        int blue = 0;
        for (int y = 12; y < 20; ++y)
            for (int x = star * 30 + 12; x < star * 30 + 18; ++x) {
                const uint32_t pixel = picture->pixel(x, y);
                // The new colour has blue 0xFF and red 0x20, so it passes both limits. The window
                // is 6 by 8 around the star's centre, 48 pixels, of which more than 20 must match.
                blue += (pixel & 0xFF) > 0x80 && ((pixel >> 16) & 0xFF) < 0x60;
            }
        EXPECT_GT(blue, 20) << "star " << star;
    }
}

} // namespace
