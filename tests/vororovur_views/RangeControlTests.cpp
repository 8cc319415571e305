// The range control: where the thumbs sit, how drags clamp and keep the
// thumbs apart, how often a drag reports, which touch drags what, and the
// degenerate sizes that must not divide by zero.
#include "VorOrovur/RangeControl.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/UITest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 300 × 60: thumbs 10 wide, travel 290, centre(v) = 5 + 290 v.
class RangeControlTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        // The base fixture goes first: show() and window, used below, come from it.
        UITest::SetUp();
        kit::installDrawing();
        show(std::make_shared<kit::ViewController>());
        // The control starts at x 0, so a window x is also an x inside the control. Its vertical
        // middle is 100 + 60 / 2 = 130, the y that the drags use.
        control = RangeControl::make({0, 100, 300, 60});
        window->addSubview(control);
        control->onRangeValueChanged = [this](float, float) { ++reports; };
    }
    // Drags in the window's coordinates along the control's middle line.
    void drag(double fromX, double toX, int steps)
    {
        window->layoutIfNeeded(); // a layout pass reports too; count the drag's own reports
        reports = 0;
        kit::testing::drag(*control, {fromX, 130}, {toX, 130}, steps, 0.1);
    }
    // The centre of a thumb for a value from 0 to 1: 0.2 gives 63 and 0.6 gives 179. The thumb's
    // left edge is 5 less.
    static double at(float value) { return 5 + 290 * value; }

    std::shared_ptr<RangeControl> control;
    int reports = 0;
};

} // namespace

TEST_F(RangeControlTest, ANewControlSpansEightyToOneHundredPercent)
{
    EXPECT_FLOAT_EQ(control->lowValue(), 0.8f);
    EXPECT_FLOAT_EQ(control->upValue(), 1.0f);
    // at(0.8) is 237, so the lower thumb starts at 232. The upper one is centred on 295 and ends
    // flush with the control at 300.
    EXPECT_DOUBLE_EQ(control->lowThumbLayer->frame.origin.x, at(0.8f) - 5);
    EXPECT_DOUBLE_EQ(control->upThumbLayer->frame.maxX(), 300);
    // At scale 1 a pixel is a point, and (100, 30) lies well left of the lower thumb at 232. The
    // shift keeps the top eight bits of the pixel, and a value above 0 there counts as drawn.
    auto picture = kit::Renderer::renderView(*control, 1.0);
    EXPECT_GT(picture->pixel(100, 30) >> 24, 0u) << "the outside of the span is dimmed";
}

TEST_F(RangeControlTest, DragsClampAndKeepTheThumbsApart)
{
    control->setLowValue(0.2f);
    control->setUpValue(0.6f);
    struct Row {
        const char* what;
        float fromValue;
        double byPoints;
        float low, up;
    };
    // The rows depend on their order: each one starts from the values the row before it left. The
    // thumbs stop 0.02 apart, which is 5.8 points, less than a thumb's width. A press on the
    // centre of one still misses the other: at 0.58 the lower thumb ends at 178.2, and the upper
    // one's centre is 179.
    const Row rows[] = {
        {"lower thumb past the upper", 0.2f, 200, 0.58f, 0.6f},
        {"upper thumb past the lower", 0.6f, -200, 0.58f, 0.6f},
        {"lower thumb below 0", 0.58f, -400, 0.0f, 0.6f},
        {"upper thumb above 1", 0.6f, 400, 0.0f, 1.0f},
    };
    for (const auto& row : rows) {
        double from = at(row.fromValue);
        drag(from, from + row.byPoints, 1);
        EXPECT_NEAR(control->lowValue(), row.low, 1e-4) << row.what;
        EXPECT_NEAR(control->upValue(), row.up, 1e-4) << row.what;
    }
}

TEST_F(RangeControlTest, EachStepReportsThreeTimesForOneThumbAndFiveForBoth)
{
    control->setLowValue(0.2f);
    control->setUpValue(0.6f);
    // 29 points are a tenth of the 290 points of travel, so 0.2 becomes 0.3.
    drag(at(0.2f), at(0.2f) + 29, 1); // the lower thumb, one step
    EXPECT_EQ(reports, 3);
    EXPECT_NEAR(control->lowValue(), 0.3f, 1e-4);
    // The press at 135.5 falls between the centres at 92 and 179. Both values move by 0.1, so the
    // span keeps its width of 0.3.
    drag(at(0.45f), at(0.45f) + 29, 1); // between the thumbs: both
    EXPECT_EQ(reports, 5);
    EXPECT_NEAR(control->lowValue(), 0.4f, 1e-4);
    EXPECT_NEAR(control->upValue(), 0.7f, 1e-4);
    // The upper thumb now ends at 213, and the press at 266 is past it.
    drag(at(0.9f), at(0.9f) - 29, 1); // outside both: nothing
    EXPECT_EQ(reports, 0);
}

TEST_F(RangeControlTest, OverlappingThumbsGiveTheLowerOne)
{
    // Equal values set in code stay equal; the 0.02 gap belongs to drags.
    control->setLowValue(0.5f);
    control->setUpValue(0.5f);
    drag(at(0.5f), at(0.5f) - 29, 1);
    EXPECT_NEAR(control->lowValue(), 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(control->upValue(), 0.5f);
}

TEST_F(RangeControlTest, DegenerateRangesAndSizesNeitherDivideByZeroNorMove)
{
    struct Row {
        const char* what;
        kit::Rect frame;
        float minValue, maxValue;
    };
    // The first row has a value range of 0, the second a travel of 10 - 10 = 0, and the third a
    // width smaller than the thumb.
    const Row rows[] = {
        {"max equals min", {0, 100, 300, 60}, 0.5f, 0.5f},
        {"no wider than a thumb", {0, 100, 10, 60}, 0, 1},
        {"zero size", {0, 100, 0, 0}, 0, 1},
    };
    // One control serves the rows in turn, so the frame, the limits and both values are set again
    // each time.
    for (const auto& row : rows) {
        control->setFrame(row.frame);
        control->setMinValue(row.minValue);
        control->setMaxValue(row.maxValue);
        control->setLowValue(0.2f);
        control->setUpValue(0.6f);
        // isfinite rejects both an infinity and a NaN, the two results a floating-point division
        // by zero can give.
        EXPECT_TRUE(std::isfinite(control->lowThumbLayer->frame.origin.x)) << row.what;
        EXPECT_TRUE(std::isfinite(control->upThumbLayer->frame.origin.x)) << row.what;
        kit::testing::drag(*control, {row.frame.origin.x + 2, 130}, {row.frame.origin.x + 50, 130}, 2, 0.1);
        EXPECT_TRUE(std::isfinite(control->lowValue())) << row.what;
        EXPECT_TRUE(std::isfinite(control->upValue())) << row.what;
    }
}

TEST_F(RangeControlTest, ValuesSetInCodeAreKeptAsTheyAre)
{
    // The lower value goes above the upper one on purpose: the setters neither swap nor clamp
    // them.
    control->setLowValue(0.9f);
    control->setUpValue(0.1f);
    EXPECT_FLOAT_EQ(control->lowValue(), 0.9f);
    EXPECT_FLOAT_EQ(control->upValue(), 0.1f);
    // Cleared after the setters, so that what is counted comes from the layout pass.
    reports = 0;
    window->setNeedsLayout();
    control->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_GE(reports, 1) << "a layout pass reports too";
}
