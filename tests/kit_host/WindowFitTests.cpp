// A desktop window resized to any size shows the screen with its aspect
// kept (a 480×800 window over a 375×667 phone scaled ×1.28 across and ×1.20
// down before, stretching text), centred, and a click lands on the screen
// point drawn under it.
#include "kit/host/WindowFit.h"

#include <gtest/gtest.h>

using kit::Point;
using kit::Size;
using kit::WindowFit;

TEST(WindowFitTest, ThePictureKeepsTheScreensAspectCentredInAnyWindow)
{
    struct Case {
        Size screen, window;
        double scale;
        double x, y; // the picture's top-left in the window
    };
    const Case cases[] = {
        { { 375, 667 }, { 375, 667 }, 1, 0, 0 }, // as made
        { { 375, 667 }, { 750, 1334 }, 2, 0, 0 }, // a whole multiple
        { { 375, 667 }, { 480, 800 }, 800 / 667.0, 15, 0 }, // wider: bars beside
        { { 375, 667 }, { 375, 900 }, 1, 0, 116 }, // taller: bars above and below
        { { 768, 1024 }, { 600, 600 }, 600 / 1024.0, 75, 0 }, // a pad squeezed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width << "x" << c.window.height);
        const WindowFit fit = WindowFit::of(c.screen, c.window);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_NEAR(fit.picture.width() / c.screen.width, fit.picture.height() / c.screen.height, 1e-9)
            << "the same scale across and down";
        EXPECT_LE(fit.picture.maxX(), c.window.width + 1e-9);
        EXPECT_LE(fit.picture.maxY(), c.window.height + 1e-9);
        EXPECT_NEAR(fit.picture.minX(), c.x, 1);
        EXPECT_NEAR(fit.picture.minY(), c.y, 1);

        // The picture's corners and centre are the screen's.
        const auto same = [](Point a, Point b) { return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6; };
        EXPECT_TRUE(same(fit.toScreen({ fit.picture.minX(), fit.picture.minY() }), { 0, 0 }));
        EXPECT_TRUE(same(fit.toScreen({ fit.picture.maxX(), fit.picture.maxY() }), { c.screen.width, c.screen.height }));
        EXPECT_TRUE(same(fit.toScreen({ fit.picture.midX(), fit.picture.midY() }), { c.screen.width / 2, c.screen.height / 2 }));
    }
}

TEST(WindowFitTest, AnEmptyWindowOrScreenFitsNothing)
{
    const WindowFit fit = WindowFit::of({ 375, 667 }, { 0, 0 });
    EXPECT_EQ(fit.scale, 1);
    EXPECT_EQ(fit.picture.width(), 0);
}
