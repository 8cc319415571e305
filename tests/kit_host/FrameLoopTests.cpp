// The host's turns: after ordinary work only where the views changed, only
// a view's part of the window after a quiet change that view named, nothing
// after a turn that changed nothing. Judged by the pixels of the kept
// picture against a whole drawing.
#include "kit/host/FrameLoop.h"

#include "kit/base/RunLoop.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/image/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenUpdates.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/Window.h"

#include "kit/testing/TestEnvironment.h"

#include <cairo.h>

#include <cstring>
#include <functional>

namespace {

constexpr uint32_t red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff;

class FrameLoopTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::installDrawing();
        placeWindow();
    }
    // A fresh key window, green, with the red swatch at `swatchFrame`.
    void placeWindow(kit::Rect swatchFrame = { 100, 100, 50, 50 })
    {
        window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
        window->setBackgroundColor(kit::Color::fromRGB(0x00ff00));
        swatch = std::make_shared<kit::View>(swatchFrame);
        swatch->setBackgroundColor(kit::Color::fromRGB(0xff0000));
        window->addSubview(swatch);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        AppTest::TearDown();
    }
    // A first frame, then the swatch turned blue by a quiet timer that names
    // it, as a video picture names its view: whether the next frame drew it,
    // and what that frame changed (the frame is left in `picture`).
    bool recolourSwatchQuietly(kit::Rect& changed)
    {
        kit::FrameLoop quietLoop;
        if (!quietLoop.runTurn())
            return false;
        quietLoop.drawFrame(2, &changed);
        auto quiet = kit::Timer::scheduledQuiet(0.1, false, [&](kit::Timer&) {
            swatch->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
            kit::ScreenUpdates::contentsChanged(*swatch);
        });
        clock->advance(0.1);
        if (!quietLoop.runTurn())
            return false;
        picture = quietLoop.drawFrame(2, &changed);
        return true;
    }
    // One turn of the loop after `seconds` of the clock: whether it drew, and what changed.
    bool turn(double seconds, kit::Rect& changed)
    {
        clock->advance(seconds);
        if (!loop.runTurn())
            return false;
        picture = loop.drawFrame(2, &changed);
        return true;
    }

    // A dark blur view at `frame`, on the window.
    std::shared_ptr<kit::VisualEffectView> addBlur(kit::Rect frame)
    {
        auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
        blur->setFrame(frame);
        window->addSubview(blur);
        return blur;
    }
    // A screen as big as the window, of one colour, over all on it.
    std::shared_ptr<kit::View> addScreen(uint32_t rgb)
    {
        auto screen = std::make_shared<kit::View>(window->bounds());
        screen->setBackgroundColor(kit::Color::fromRGB(rgb));
        window->addSubview(screen);
        return screen;
    }
    // A view of one colour at `frame` inside `parent`.
    static std::shared_ptr<kit::View> addPart(kit::View& parent, kit::Rect frame, uint32_t rgb)
    {
        auto part = std::make_shared<kit::View>(frame);
        part->setBackgroundColor(kit::Color::fromRGB(rgb));
        parent.addSubview(part);
        return part;
    }
    // A window of stripes under a blurred panel (a blur of a part seen alone
    // differs from the whole's there), and a clear screen over them all.
    struct StripedFeed {
        std::shared_ptr<kit::View> feed;
        std::shared_ptr<kit::View> screen;
    };
    StripedFeed placeStripedFeedUnderABlur()
    {
        placeWindow();
        auto feed = addPart(*window, window->bounds(), 0x3366cc);
        for (int stripe = 0; stripe < 33; ++stripe)
            addPart(*feed, { 0, 20.0 * stripe, 375, 10 }, stripe % 2 ? 0xffcc00 : 0x112233);
        addBlur({ 0, 400, 375, 160 });
        auto screen = std::make_shared<kit::View>(window->bounds());
        window->addSubview(screen);
        return { feed, screen };
    }
    // The loop's first frame, drawn whole; with `keepPixels`, then one drawn
    // by parts, which asks a worker for the pixels of what lies beneath the
    // next move, and the wait until they are ready.
    ::testing::AssertionResult drawFirstFrame(kit::FrameLoop& loop, bool keepPixels = false)
    {
        kit::Rect changed;
        if (!loop.runTurn())
            return ::testing::AssertionFailure() << "no first frame";
        loop.drawFrame(2, &changed);
        if (!keepPixels)
            return ::testing::AssertionSuccess();
        kit::mainQueue().async([&] { swatch->setBackgroundColor(kit::Color::fromRGB(0x0000ff)); });
        if (!loop.runTurn())
            return ::testing::AssertionFailure() << "no frame after the swatch changed";
        loop.drawFrame(2, &changed);
        if (!runUntilDone([&] { return loop.beneathPictureReady(); }))
            return ::testing::AssertionFailure() << "the pixels for what lies beneath never came";
        return ::testing::AssertionSuccess();
    }

    // Whether move frame `frame`, drawn over `changed`, equals a fresh whole
    // drawing of the window; a failure says where it was drawn.
    static bool asAWholeDrawing(const kit::Image& drawn, int frame, kit::Rect changed)
    {
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        if (std::memcmp(drawn.data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()) == 0)
            return true;
        int minX = whole->pixelWidth(), minY = whole->pixelHeight(), maxX = -1, maxY = -1;
        for (int y = 0; y < whole->pixelHeight(); ++y)
            for (int x = 0; x < whole->pixelWidth(); ++x)
                if (drawn.pixel(x, y) != whole->pixel(x, y)) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        ADD_FAILURE() << "frame " << frame << " not as a whole drawing: drawn over " << changed.x() << "," << changed.y()
                      << " " << changed.width() << "x" << changed.height() << ", unlike it in " << minX << "," << minY
                      << " to " << maxX << "," << maxY;
        return false;
    }

    // A small marker moved by ordinary work to each of `places` in turn,
    // each frame drawn by parts at `scale`: how many frames are not the
    // whole drawing to the bit (the first three are reported).
    int markerFramesUnlikeAWholeDrawing(kit::FrameLoop& markerLoop, kit::View& marker, double scale, const std::vector<kit::Point>& places)
    {
        kit::Rect changed;
        int differing = 0;
        for (const kit::Point& place : places) {
            kit::mainQueue().async([&] { marker.setFrame({ place.x, place.y, 5, 5 }); });
            if (!markerLoop.runTurn()) {
                ADD_FAILURE() << "no frame with the marker at " << place.x << "," << place.y;
                return -1;
            }
            picture = markerLoop.drawFrame(scale, &changed);
            if (changed.width() * changed.height() >= picture->pixelWidth() * picture->pixelHeight() / 4) {
                ADD_FAILURE() << "the marker at " << place.x << "," << place.y << " was not drawn by parts";
                return -1;
            }
            kit::FrameLoop fresh;
            auto whole = fresh.drawFrame(scale);
            if (std::memcmp(picture->data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()) != 0
                && ++differing <= 3)
                ADD_FAILURE() << "the marker at " << place.x << "," << place.y << ": the frame drawn over " << changed.x() << ","
                              << changed.y() << " " << changed.width() << "x" << changed.height() << " is not the whole drawing";
        }
        return differing;
    }

    // `frames` move frames a 60th of a second apart, then the one a tenth
    // later where the move has stopped: each the whole drawing's.
    void drawMoveFrames(kit::FrameLoop& loop, int frames)
    {
        kit::Rect changed;
        for (int frame = 0; frame <= frames; ++frame) {
            if (frame > 0)
                clock->advance(frame < frames ? 1.0 / 60 : 0.1);
            ASSERT_TRUE(loop.runTurn()) << "frame " << frame;
            auto drawn = loop.drawFrame(2, &changed);
            if (!asAWholeDrawing(*drawn, frame, changed))
                return;
        }
    }

    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> swatch;
    kit::FrameLoop loop;
    std::shared_ptr<const kit::Image> picture;
};

TEST_F(FrameLoopTest, AQuietChangeRedrawsOnlyTheViewItNamed)
{
    kit::Rect changed;
    ASSERT_TRUE(turn(0, changed));
    EXPECT_EQ(changed, kit::Rect(0, 0, 750, 1334)) << "the first frame is whole";
    EXPECT_EQ(picture->pixel(250, 250), red);

    // A quiet timer recolours the swatch and names it; the window's own
    // colour changes too, unannounced, outside any turn.
    auto quiet = kit::Timer::scheduledQuiet(0.1, false, [&](kit::Timer&) {
        swatch->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
        kit::ScreenUpdates::contentsChanged(*swatch);
    });
    window->setBackgroundColor(kit::Color::fromRGB(0xffffff));
    ASSERT_TRUE(turn(0.1, changed));
    EXPECT_EQ(changed, kit::Rect(200, 200, 100, 100)) << "the swatch's pixels alone";
    EXPECT_EQ(picture->pixel(250, 250), blue);
    EXPECT_EQ(picture->pixel(400, 400), green) << "the rest of the last frame stays";

    // A quiet timer that changes nothing draws nothing.
    auto idle = kit::Timer::scheduledQuiet(0.1, false, [](kit::Timer&) { });
    EXPECT_FALSE(turn(0.1, changed));

    // Ordinary work draws where the views changed: the window's colour
    // changed, so all of it.
    kit::mainQueue().async([] { });
    ASSERT_TRUE(turn(0, changed));
    EXPECT_EQ(changed, kit::Rect(0, 0, 750, 1334));
    EXPECT_EQ(picture->pixel(400, 400), 0xffffffffu);
    EXPECT_EQ(picture->pixel(250, 250), blue);
}

// A picture of one colour.
std::shared_ptr<kit::Image> filled(uint32_t colour)
{
    auto image = std::make_shared<kit::Image>(4, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(image->data() + y * image->stride() + x * 4, &colour, 4);
    return image;
}

// Ordinary work (a block on the main queue) changes one kind of thing a
// view draws with; the next frame draws only where the views changed, and
// is the whole drawing to the bit. A kind the record of the views missed
// leaves the old pixels there.
TEST_F(FrameLoopTest, OrdinaryWorkRedrawsWhereTheViewsChangedAsAWholeDrawing)
{
    struct Scene {
        std::shared_ptr<kit::View> panel, child;
        std::shared_ptr<kit::Label> label;
        std::shared_ptr<kit::ImageView> image;
        std::shared_ptr<kit::ProgressView> progress;
        std::shared_ptr<kit::GradientLayer> gradient;
    };
    struct Row {
        const char* what;
        std::function<void(Scene&, kit::Window&)> change;
        bool whole = false; // the change reaches every pixel
    };
    const Row rows[] = {
        { "a background colour", [](Scene& s, kit::Window&) { s.child->setBackgroundColor(kit::Color::fromRGB(0xffcc00)); } },
        { "a move", [](Scene& s, kit::Window&) { s.child->setCenter({ 60, 90 }); } },
        { "a turn", [](Scene& s, kit::Window&) { s.child->setTransform(kit::AffineTransform::rotation(0.3)); } },
        { "hidden", [](Scene& s, kit::Window&) { s.child->setHidden(true); } },
        { "an ancestor's fade", [](Scene& s, kit::Window&) { s.panel->setAlpha(0.5); } },
        { "an ancestor's clip", [](Scene& s, kit::Window&) { s.panel->setClipsToBounds(true); } },
        { "a layer's corners and border", [](Scene& s, kit::Window&) {
             s.child->layer().cornerRadius = 12;
             s.child->layer().borderWidth = 3;
         } },
        { "a layer's shadow", [](Scene& s, kit::Window&) { s.child->layer().shadowOpacity = 0.8; } },
        { "a sublayer's colours", [](Scene& s, kit::Window&) {
             s.gradient->colors = { kit::Color::fromRGB(0xff00ff), kit::Color::fromRGB(0xffffff) };
         } },
        { "a label's text", [](Scene& s, kit::Window&) { s.label->setText("Full time"); } },
        { "a label's colour", [](Scene& s, kit::Window&) { s.label->setTextColor(kit::Color::fromRGB(0xcc0000)); } },
        { "a picture", [](Scene& s, kit::Window&) { s.image->setImage(filled(0xff00cc00)); } },
        { "a tint the view takes from above", [](Scene& s, kit::Window&) { s.panel->setTintColor(kit::Color::fromRGB(0x00cccc)); } },
        { "a progress", [](Scene& s, kit::Window&) { s.progress->setProgress(0.8); } },
        { "a view added", [](Scene& s, kit::Window&) {
             auto added = std::make_shared<kit::View>(kit::Rect { 20, 60, 30, 30 });
             added->setBackgroundColor(kit::Color::fromRGB(0x663399));
             s.panel->addSubview(added);
         } },
        { "a view removed", [](Scene& s, kit::Window&) { s.child->removeFromSuperview(); } },
        { "the order of views", [](Scene& s, kit::Window&) { s.panel->sendSubviewToBack(s.child.get()); } },
        { "the window's colour", [](Scene&, kit::Window& window) { window.setBackgroundColor(kit::Color::fromRGB(0x101010)); },
            true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow();
        Scene scene;
        scene.panel = std::make_shared<kit::View>(kit::Rect { 40, 400, 200, 150 });
        scene.panel->setBackgroundColor(kit::Color::fromRGB(0xffffff));
        window->addSubview(scene.panel);
        scene.label = std::make_shared<kit::Label>(kit::Rect { 10, 10, 180, 30 });
        scene.label->setText("Kick-off tonight at the old ground");
        scene.panel->addSubview(scene.label);
        // Over the label's end and past the panel's corner.
        scene.child = std::make_shared<kit::View>(kit::Rect { 150, 20, 80, 150 });
        scene.child->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
        scene.panel->addSubview(scene.child);
        scene.image = std::make_shared<kit::ImageView>(kit::Rect { 10, 50, 40, 40 });
        scene.image->setImage(filled(0xffcc0000));
        scene.panel->addSubview(scene.image);
        scene.progress = std::make_shared<kit::ProgressView>(kit::Rect { 10, 120, 120, 4 });
        scene.progress->setProgress(0.3);
        scene.panel->addSubview(scene.progress);
        scene.gradient = std::make_shared<kit::GradientLayer>();
        scene.gradient->frame = { 0, 0, 50, 25 };
        scene.gradient->colors = { kit::Color::fromRGB(0x00ff00), kit::Color::fromRGB(0x0000ff) };
        swatch->layer().addSublayer(scene.gradient);

        kit::FrameLoop rowLoop;
        kit::Rect changed;
        ASSERT_TRUE(rowLoop.runTurn());
        auto before = rowLoop.drawFrame(2, &changed);
        const std::vector<uint8_t> first(before->data(), before->data() + size_t(before->stride()) * before->pixelHeight());
        kit::mainQueue().async([&] { row.change(scene, *window); });
        ASSERT_TRUE(rowLoop.runTurn());
        picture = rowLoop.drawFrame(2, &changed);
        const size_t bytes = size_t(picture->stride()) * picture->pixelHeight();
        EXPECT_NE(std::memcmp(picture->data(), first.data(), bytes), 0) << "the change shows";
        if (row.whole)
            EXPECT_EQ(changed, kit::Rect(0, 0, 750, 1334));
        else
            EXPECT_LT(changed.width() * changed.height(), 750 * 1334 / 4) << "drawn where it changed, not whole";
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        EXPECT_EQ(std::memcmp(picture->data(), whole->data(), bytes), 0) << "the frame is the whole drawing";

        // Work that changes nothing draws nothing.
        kit::mainQueue().async([] { });
        ASSERT_TRUE(rowLoop.runTurn());
        rowLoop.drawFrame(2, &changed);
        EXPECT_TRUE(changed.isEmpty()) << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
    }
}

// A picture of noise, `width` by `height` pixels, as a whole drawing shows
// any difference in where its pixels are sampled: opaque, or varying only in
// alpha for a template.
std::shared_ptr<kit::Image> noise(int width, int height, bool alphaOnly)
{
    auto image = std::make_shared<kit::Image>(width, height, 1);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525 + 1013904223;
            const uint32_t colour = alphaOnly ? (seed >> 24) << 24 : 0xff000000 | (seed >> 8);
            std::memcpy(image->data() + y * image->stride() + x * 4, &colour, 4);
        }
    return alphaOnly ? image->withRenderingMode(kit::Image::RenderingMode::AlwaysTemplate) : image;
}

// A picture drawn smaller or larger than its pixels, or a gradient, with a
// small view over it that moves by ordinary work (a spinner over a
// thumbnail, a corner player): the parts drawn again cut the picture
// wherever the small view was and is, and every frame is the whole drawing
// to the bit.
TEST_F(FrameLoopTest, APictureOrAGradientCutByTheChangedPartsIsAsAWholeDrawing)
{
    struct Row {
        const char* what;
        int width, height; // the picture's pixels; none: a gradient
        kit::Rect frame;   // the view's
        kit::ContentMode mode = kit::ContentMode::ScaleToFill;
        bool tinted = false;
        double scale = 2; // the window's pixels a point
        kit::Point from {}, to {}; // the gradient's ends
    };
    const Row rows[] = {
        { "shrunk", 480, 270, { 13.5, 300.25, 119, 67 } },
        { "shrunk on a window at a pixel a point", 480, 270, { 13, 300, 238, 134 }, kit::ContentMode::ScaleToFill, false, 1 },
        { "grown", 90, 50, { 20.25, 300.5, 150.5, 83 } },
        { "filled, cut by its view", 480, 270, { 20, 300, 100, 100 }, kit::ContentMode::ScaleAspectFill },
        { "a template, tinted", 480, 270, { 13.5, 300.25, 119, 67 }, kit::ContentMode::ScaleToFill, true },
        { "a gradient across", 0, 0, { 13.5, 300.25, 219, 67 }, kit::ContentMode::ScaleToFill, false, 2, { 0, 0 }, { 1, 1 } },
        { "a gradient across at a pixel a point", 0, 0, { 13, 300, 238, 134 }, kit::ContentMode::ScaleToFill, false, 1, { 0, 0.3 },
            { 1, 0.6 } },
        { "a gradient down", 0, 0, { 13.5, 300.25, 219, 67 }, kit::ContentMode::ScaleToFill, false, 2, { 0.5, 0 }, { 0.5, 1 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow();
        std::shared_ptr<kit::View> shown;
        if (row.width > 0) {
            auto image = std::make_shared<kit::ImageView>(row.frame);
            image->setImage(noise(row.width, row.height, row.tinted));
            image->setContentMode(row.mode);
            image->setClipsToBounds(true);
            image->setTintColor(kit::Color::fromRGB(0xffcc00));
            shown = image;
        } else {
            shown = std::make_shared<kit::View>(row.frame);
            auto gradient = std::make_shared<kit::GradientLayer>();
            gradient->frame = shown->bounds();
            gradient->colors = { kit::Color::fromRGB(0x1a8c33), kit::Color::fromRGB(0xe61a80, 0.8), kit::Color::fromRGB(0x334df2) };
            gradient->locations = { 0, 0.37, 1 };
            gradient->startPoint = row.from;
            gradient->endPoint = row.to;
            shown->layer().addSublayer(gradient);
        }
        window->addSubview(shown);
        // Translucent, so the picture is drawn under all of its part too.
        auto marker = std::make_shared<kit::View>(kit::Rect { 0, 0, 5, 5 });
        marker->setBackgroundColor(kit::Color::fromRGB(0x3366cc, 0.5));
        window->addSubview(marker);

        kit::FrameLoop rowLoop;
        ASSERT_TRUE(rowLoop.runTurn());
        rowLoop.drawFrame(row.scale);
        // Across the picture in steps off whole pixels, so its parts begin
        // at many columns and rows of it.
        std::vector<kit::Point> places;
        for (double y = row.frame.minY() - 2; y < row.frame.maxY(); y += 23.3)
            for (double x = row.frame.minX() - 2; x < row.frame.maxX(); x += 19.7)
                places.push_back({ x, y });
        EXPECT_EQ(markerFramesUnlikeAWholeDrawing(rowLoop, *marker, row.scale, places), 0);
    }
}

// A disc with a small view moving along its sides (a spinner beside a round
// button): the parts drawn again cut the disc's edge where it runs nearly
// upright, wherever the part's edge meets it, and every frame is the whole
// drawing to the bit (a part drawn alone once came out a grey level off at
// its edge columns there).
TEST_F(FrameLoopTest, ADiscsSideCutByTheChangedPartsIsAsAWholeDrawing)
{
    const kit::Rect disc { 13.5, 300.25, 130, 130 };
    auto round = std::make_shared<kit::View>(disc);
    round->setBackgroundColor(kit::Color::white());
    round->layer().cornerRadius = 65;
    window->addSubview(round);
    auto marker = std::make_shared<kit::View>(kit::Rect { 0, 0, 5, 5 });
    marker->setBackgroundColor(kit::Color::fromRGB(0x3366cc, 0.5));
    window->addSubview(marker);
    kit::FrameLoop partLoop;
    ASSERT_TRUE(partLoop.runTurn());
    partLoop.drawFrame(2);
    std::vector<kit::Point> places;
    for (double side : { disc.minX(), disc.maxX() })
        for (double y = disc.midY() - 30; y < disc.midY() + 30; y += 7.3)
            for (double x = side - 9; x < side + 4; x += 0.7)
                places.push_back({ x, y });
    EXPECT_EQ(markerFramesUnlikeAWholeDrawing(partLoop, *marker, 2, places), 0);
}

// A named view under another one: its part is drawn with what lies over it,
// also when that hides all of it (a video under a screen put over it).
TEST_F(FrameLoopTest, AViewsPartIsDrawnWithWhatLiesOverIt)
{
    struct Row {
        const char* what;
        kit::Rect over;
        kit::Point inside; // pixels, in the swatch
        uint32_t seen;     // there
    };
    const Row rows[] = {
        { "a view over part of it", { 120, 120, 10, 10 }, { 210, 210 }, blue },
        { "a view over all of it", { 90, 90, 70, 70 }, { 210, 210 }, 0xff3366cc },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow();
        auto over = std::make_shared<kit::View>(row.over);
        over->setBackgroundColor(kit::Color::fromRGB(0x3366cc));
        window->addSubview(over);
        kit::Rect changed;
        ASSERT_TRUE(recolourSwatchQuietly(changed));
        EXPECT_EQ(changed, kit::Rect(200, 200, 100, 100)) << "the swatch's pixels alone";
        EXPECT_EQ(picture->pixel(int(row.inside.x), int(row.inside.y)), row.seen);
        EXPECT_EQ(picture->pixel(250, 250), 0xff3366ccu) << "the view over it is drawn again on top";
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        EXPECT_EQ(std::memcmp(picture->data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()), 0)
            << "the frame is the whole drawing";
    }
}

// A view named inside a screen that a screen presented later covers: its
// part shows the screen over it, as a whole drawing does, never a hole.
TEST_F(FrameLoopTest, AViewNamedInsideACoveredScreenShowsTheScreenOverIt)
{
    swatch->removeFromSuperview();
    auto screen = std::make_shared<kit::View>(window->bounds());
    screen->addSubview(swatch);
    window->addSubview(screen);
    addScreen(0x3366cc);
    kit::Rect changed;
    ASSERT_TRUE(recolourSwatchQuietly(changed));
    EXPECT_EQ(picture->pixel(250, 250), 0xff3366ccu);
    kit::FrameLoop fresh;
    auto whole = fresh.drawFrame(2);
    EXPECT_EQ(std::memcmp(picture->data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()), 0)
        << "the frame is the whole drawing";
}

// A named view that does not sit on whole pixels: the pixels along its
// edges, which it covers in part, blend its new look with what lies beneath
// as a whole drawing does, not its old one.
TEST_F(FrameLoopTest, ANamedViewOffWholePixelsRedrawsTheEdgesItCoversInPart)
{
    const kit::Rect frames[] = { { 100.25, 100.25, 50, 50 }, { 100, 100.25, 50, 50 }, { 100.25, 100, 50.5, 50 } };
    for (const auto& frame : frames) {
        SCOPED_TRACE(::testing::Message() << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height());
        placeWindow(frame);
        kit::Rect changed;
        ASSERT_TRUE(recolourSwatchQuietly(changed));
        EXPECT_LE(changed.width() * changed.height(), 102.0 * 102.0) << "the swatch's pixels alone";
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        int differing = 0;
        for (int y = 0; y < whole->pixelHeight(); ++y)
            for (int x = 0; x < whole->pixelWidth(); ++x)
                differing += picture->pixel(x, y) != whole->pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels unlike the whole drawing";
    }
}

// A screen that places a mark at its right end, counting its layouts.
class MarkedScreen : public kit::View {
public:
    using kit::View::View;
    void layoutSubviews() override
    {
        ++layouts;
        mark->setFrame({ bounds().width() - 60, 10, 50, 50 });
    }
    int layouts = 0;
    std::shared_ptr<kit::View> mark = std::make_shared<kit::View>();
};

// A screen under a view that covers the whole window (a full-screen player)
// is not laid out while covered, however it changes beneath it; what lies
// over the cover is; once the cover goes, the screen shows laid out anew.
TEST_F(FrameLoopTest, AScreenUnderAWholeWindowCoverIsLaidOutOnceItShows)
{
    auto screen = std::make_shared<MarkedScreen>(window->bounds());
    screen->setBackgroundColor(kit::Color::fromRGB(0xffffff));
    screen->mark->setBackgroundColor(kit::Color::fromRGB(0xff0000));
    screen->addSubview(screen->mark);
    window->addSubview(screen);
    auto cover = std::make_shared<kit::View>(window->bounds());
    cover->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
    window->addSubview(cover);
    auto over = std::make_shared<MarkedScreen>(kit::Rect { 0, 500, 375, 100 });
    over->setBackgroundColor(kit::Color::fromRGB(0x00ff00));
    over->mark->setBackgroundColor(kit::Color::fromRGB(0xff0000));
    over->addSubview(over->mark);
    window->addSubview(over);
    kit::Rect changed;
    ASSERT_TRUE(turn(0, changed));
    const int screenLayouts = screen->layouts, overLayouts = over->layouts;

    // The screen narrows beneath the cover (a bar beside it hides), and so
    // does the view over the cover.
    kit::mainQueue().async([&] {
        screen->setFrame({ 0, 0, 300, 667 });
        screen->setNeedsLayout();
        over->setFrame({ 0, 500, 300, 100 });
        over->setNeedsLayout();
    });
    ASSERT_TRUE(turn(0, changed));
    EXPECT_EQ(screen->layouts, screenLayouts) << "the covered screen waits";
    EXPECT_EQ(over->layouts, overLayouts + 1) << "what lies over the cover is laid out";
    EXPECT_EQ(picture->pixel(100, 100), blue) << "the cover shows";
    EXPECT_EQ(picture->pixel(2 * 245, 2 * 520), red) << "the mark over the cover at its new place";

    kit::mainQueue().async([&] { cover->removeFromSuperview(); });
    ASSERT_TRUE(turn(0, changed));
    EXPECT_EQ(screen->layouts, screenLayouts + 1) << "laid out once it shows";
    EXPECT_EQ(picture->pixel(2 * 265, 2 * 35), red) << "the screen's mark at its new place";
    EXPECT_EQ(picture->pixel(2 * 340, 2 * 35), green) << "the window beside the narrowed screen";
}

// A hidden screen is not laid out while hidden, however it changes (what
// it holds is not measured for nothing); once shown it is laid out anew and
// shows so. On the window, and over a view that covers the whole window,
// where only what lies in front of that view is laid out.
TEST_F(FrameLoopTest, AHiddenScreenIsLaidOutOnceItShows)
{
    for (bool overACover : { false, true }) {
        SCOPED_TRACE(overACover ? "over a whole-window cover" : "on the window");
        placeWindow();
        if (overACover)
            addScreen(0x0000ff);
        auto screen = std::make_shared<MarkedScreen>(kit::Rect { 0, 100, 375, 200 });
        screen->setBackgroundColor(kit::Color::fromRGB(0xffffff));
        screen->mark->setBackgroundColor(kit::Color::fromRGB(0xff0000));
        screen->addSubview(screen->mark);
        screen->setHidden(true);
        window->addSubview(screen);
        kit::FrameLoop shown;
        auto frame = [&] {
            clock->advance(0);
            if (!shown.runTurn())
                return false;
            picture = shown.drawFrame(2);
            return true;
        };
        ASSERT_TRUE(frame());
        // It narrows while hidden (a bar beside it came).
        kit::mainQueue().async([&] {
            screen->setFrame({ 0, 100, 300, 200 });
            screen->setNeedsLayout();
        });
        frame();
        EXPECT_EQ(screen->layouts, 0) << "laid out while hidden";

        kit::mainQueue().async([&] { screen->setHidden(false); });
        ASSERT_TRUE(frame());
        EXPECT_EQ(screen->layouts, 1) << "laid out once it shows";
        EXPECT_EQ(picture->pixel(2 * 265, 2 * 135), red) << "the mark at the narrowed screen's end";
        EXPECT_NE(picture->pixel(2 * 340, 2 * 135), red) << "no mark where the wide screen ended";
    }
}

// Slow to draw, as a page of pictures is on a loaded machine: the clock
// runs on while a frame is drawn.
class SlowToDraw : public kit::View {
public:
    SlowToDraw(kit::Rect frame, kit::ManualClock& clock, double seconds) : kit::View(frame), m_clock(clock), m_seconds(seconds) { }
    bool hasCustomDrawing() const override { return true; }
    void draw(kit::GraphicsContext&, const kit::Rect&) override { m_clock.advance(m_seconds); }

private:
    kit::ManualClock& m_clock;
    double m_seconds;
};

// A tab's underline slides to the next tab over a page that is slow to
// draw, the first of its frames drawn whole: however far the clock runs
// while frames are drawn, the frames drawn by parts leave no piece of the
// underline behind.
TEST_F(FrameLoopTest, AMoveDrawnWhileTheClockRunsOnLeavesNothingBehind)
{
    for (double drawing : { 0.004, 0.03, 0.08 }) {
        SCOPED_TRACE(::testing::Message() << drawing << " s to draw the page");
        placeWindow();
        auto underline = addPart(*window, { 125, 228, 125, 3 }, 0x00aa44);
        window->addSubview(std::make_shared<SlowToDraw>(kit::Rect { 0, 240, 375, 300 }, *clock, drawing));
        kit::FrameLoop moving(0);
        ASSERT_TRUE(drawFirstFrame(moving));
        kit::mainQueue().async([&] {
            kit::View::animate(0.25, [&] { underline->setFrame({ 250, 228, 125, 3 }); });
            moving.setNeedsFrame();
        });
        kit::Rect changed;
        std::shared_ptr<const kit::Image> drawn;
        int frame = 0;
        for (; frame < 40 && (frame == 0 || kit::animationsRunning()); ++frame) {
            if (frame > 0)
                clock->advance(1.0 / 60);
            ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
            drawn = moving.drawFrame(2, &changed);
        }
        clock->advance(0.1);
        if (moving.runTurn())
            drawn = moving.drawFrame(2, &changed);
        ASSERT_FALSE(kit::animationsRunning());
        EXPECT_TRUE(asAWholeDrawing(*drawn, frame, changed));
    }
}

// While a screen shrinks to a corner over a feed (a fading part inside it,
// a blur panel, a spinner and text beneath), each frame draws only what it covered
// and covers, and every frame's picture is the whole drawing's, pixel for
// pixel.
TEST_F(FrameLoopTest, AMovingScreenRedrawsWhereItWasAndIsAndTheFrameIsAsAWholeDrawing)
{
    for (int row = 0; row < 6; ++row) {
        auto label = std::make_shared<kit::Label>(kit::Rect { 10, 20 + 100.0 * row, 355, 60 });
        label->setText("Row " + std::to_string(row) + " of the feed beneath");
        label->setBackgroundColor(kit::Color::fromRGB(row % 2 ? 0xffffff : 0xeeeeee));
        window->addSubview(label);
    }
    addBlur({ 0, 560, 375, 107 });
    // Turns with the clock, beside where the screen goes.
    auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::WhiteLarge);
    spinner->setCenter({ 340, 400 });
    spinner->startAnimating();
    window->addSubview(spinner);
    auto screen = addScreen(0x202020);
    auto details = addPart(*screen, { 0, 220, 375, 447 }, 0x3366cc);

    kit::FrameLoop moving(0); // a frame on every turn the clock moved
    kit::Rect changed;
    ASSERT_TRUE(drawFirstFrame(moving));
    kit::mainQueue().async([&] {
        screen->setBackgroundColor(kit::Color::clear());
        kit::View::animate(0.3, [&] {
            details->setAlpha(0);
            screen->setTransform(kit::AffineTransform { 0.5, 0, 0, 0.5, 80, -160 });
        });
    });
    ASSERT_TRUE(moving.runTurn());
    moving.drawFrame(2, &changed);
    EXPECT_EQ(changed, kit::Rect(0, 0, 750, 1334)) << "the turn that starts it draws all";

    auto sameAsWhole = [&](const std::string& when) {
        auto drawn = moving.drawFrame(2, &changed);
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        return std::memcmp(drawn->data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()) == 0
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << when << ": drawn over " << changed.x() << "," << changed.y() << " "
                                            << changed.width() << "x" << changed.height();
    };
    int small = 0;
    for (int frame = 0; frame < 17; ++frame) {
        clock->advance(1.0 / 60);
        ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
        ASSERT_TRUE(sameAsWhole("frame " + std::to_string(frame)));
        small += changed.width() * changed.height() < 0.6 * 750 * 1334;
    }
    EXPECT_GE(small, 4) << "frames drew less than the window once it had shrunk";
    clock->advance(0.1);
    ASSERT_TRUE(moving.runTurn());
    EXPECT_TRUE(sameAsWhole("at the end"));
}

// Moves whose areas overlap (a fading part reaching past the window's edge,
// panels crossing) are drawn once where they overlap, and a view named by a
// quiet change on every frame is drawn with them: each frame's picture is
// the whole drawing's, pixel for pixel, the named view's colour included.
TEST_F(FrameLoopTest, OverlappingMovesAndANamedViewBesideThemAreDrawnAsAWholeDrawing)
{
    struct Row {
        const char* what;
        kit::Rect swatch; // the named view, beneath what moves
        std::function<void(kit::Window&)> start; // places the views and starts the moves
    };
    auto panel = [](kit::Window& window, kit::Rect frame, uint32_t colour) {
        auto view = std::make_shared<kit::View>(frame);
        view->setBackgroundColor(kit::Color::fromRGB(colour));
        window.addSubview(view);
        return view;
    };
    const Row rows[] = {
        { "a fading part past the window's edges inside a shrinking screen", { 100, 100, 50, 50 },
            [&](kit::Window& window) {
                auto screen = panel(window, window.bounds(), 0x202020);
                auto wide = std::make_shared<kit::View>(kit::Rect { -60, 300, 495, 200 });
                wide->setBackgroundColor(kit::Color::fromRGB(0x3366cc));
                screen->addSubview(wide);
                screen->setBackgroundColor(kit::Color::clear());
                kit::View::animate(0.3, [screen, wide] {
                    wide->setAlpha(0);
                    screen->setTransform(kit::AffineTransform { 0.5, 0, 0, 0.5, 80, -160 });
                });
            } },
        { "two panels crossing over the named view", { 120, 260, 120, 40 },
            [&](kit::Window& window) {
                auto first = panel(window, { 0, 100, 250, 250 }, 0x3366cc);
                auto second = panel(window, { 100, 200, 250, 250 }, 0xcc6633);
                kit::View::animate(0.3, [first, second] {
                    first->setTransform(kit::AffineTransform::translation(100, 150));
                    second->setTransform(kit::AffineTransform::translation(-80, 100));
                });
            } },
        { "two panels far apart, the named view half under one", { 50, 560, 100, 40 },
            [&](kit::Window& window) {
                auto top = panel(window, { 0, 0, 100, 100 }, 0x3366cc);
                auto bottom = panel(window, { 100, 500, 150, 150 }, 0xcc6633);
                kit::View::animate(0.3, [top, bottom] {
                    top->setTransform(kit::AffineTransform::translation(200, 0));
                    bottom->setTransform(kit::AffineTransform::translation(80, -10));
                });
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow(row.swatch);
        kit::FrameLoop moving(0); // a frame on every turn the clock moved
        kit::Rect changed;
        ASSERT_TRUE(moving.runTurn());
        moving.drawFrame(2, &changed);
        kit::mainQueue().async([&] { row.start(*window); });
        ASSERT_TRUE(moving.runTurn());
        moving.drawFrame(2, &changed);
        // A new colour on every frame, named as a video's new picture is.
        int shade = 0;
        auto recolour = kit::Timer::scheduledQuiet(1.0 / 60, true, [&](kit::Timer&) {
            swatch->setBackgroundColor(kit::Color::fromRGB(0xff0000 | uint32_t(shade = (shade + 15) % 256)));
            kit::ScreenUpdates::contentsChanged(*swatch);
        });
        for (int frame = 0; frame < 20; ++frame) {
            // As the host looks before each turn (it would wait, in real
            // time, only once nothing moves).
            if (kit::animationsRunning())
                moving.waitForWork();
            clock->advance(1.0 / 60);
            ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
            auto drawn = moving.drawFrame(2, &changed);
            if (!asAWholeDrawing(*drawn, frame, changed))
                break;
        }
    }
}

// While a screen shrinks to a corner, what lies beneath it is kept as a
// picture and drawn again only where it changed. Ordinary work mid-move
// changes something beneath (text, a colour, a view come, gone or brought
// over the screen) or a quiet change names a view there: every frame
// before and after is the whole drawing's, pixel for pixel, so the kept
// picture never shows what lay there before.
TEST_F(FrameLoopTest, WhatLiesBeneathAMovingScreenShowsEveryChangeMadeWhileItMoves)
{
    struct Feed {
        std::vector<std::shared_ptr<kit::Label>> rows;
        std::shared_ptr<kit::View> screen;
    };
    struct Row {
        const char* what;
        std::function<void(kit::Window&, Feed&)> change;
        bool quiet = false; // made by a quiet timer, else by a block on the main queue
    };
    const Row rows[] = {
        { "a row's text", [](kit::Window&, Feed& feed) { feed.rows[4]->setText("Row 4 told anew, longer than it was"); } },
        { "a row's colour",
            [](kit::Window&, Feed& feed) { feed.rows[5]->setBackgroundColor(kit::Color::fromRGB(0xffcc00)); } },
        { "a view come beneath",
            [](kit::Window& window, Feed& feed) {
                auto badge = std::make_shared<kit::View>(kit::Rect { 40, 380, 200, 150 });
                badge->setBackgroundColor(kit::Color::fromRGB(0x00aa88));
                window.insertSubview(badge, 2);
                (void)feed;
            } },
        { "a row gone", [](kit::Window&, Feed& feed) { feed.rows[3]->removeFromSuperview(); } },
        { "a row brought over the screen, clear",
            [](kit::Window& window, Feed& feed) {
                feed.rows[2]->setBackgroundColor(kit::Color::clear());
                window.bringSubviewToFront(feed.rows[2].get());
            } },
        { "a row named by a quiet change",
            [](kit::Window&, Feed& feed) {
                feed.rows[5]->setBackgroundColor(kit::Color::fromRGB(0x8800ff));
                kit::ScreenUpdates::contentsChanged(*feed.rows[5]);
            },
            true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow();
        Feed feed;
        for (int index = 0; index < 6; ++index) {
            auto label = std::make_shared<kit::Label>(kit::Rect { 10, 20 + 100.0 * index, 355, 60 });
            label->setText("Row " + std::to_string(index) + " of the feed beneath");
            label->setBackgroundColor(kit::Color::fromRGB(index % 2 ? 0xffffff : 0xeeeeee));
            window->addSubview(label);
            feed.rows.push_back(label);
        }
        // Turns with the clock beneath: drawn again on every frame.
        auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::Gray);
        spinner->setCenter({ 300, 450 });
        spinner->startAnimating();
        window->addSubview(spinner);
        feed.screen = std::make_shared<kit::View>(window->bounds());
        feed.screen->setBackgroundColor(kit::Color::fromRGB(0x202020));
        auto details = addPart(*feed.screen, { 0, 220, 375, 447 }, 0x3366cc);
        // Opaque over the first rows as the move begins, as a video's picture is.
        addPart(*feed.screen, { 0, 0, 375, 220 }, 0x000000);
        window->addSubview(feed.screen);

        kit::FrameLoop moving(0); // a frame on every turn the clock moved
        kit::Rect changed;
        ASSERT_TRUE(drawFirstFrame(moving));
        kit::mainQueue().async([&] {
            feed.screen->setBackgroundColor(kit::Color::clear());
            kit::View::animate(0.5, [&] {
                details->setAlpha(0);
                feed.screen->setTransform(kit::AffineTransform { 0.5, 0, 0, 0.5, 80, 160 });
            });
        });
        ASSERT_TRUE(moving.runTurn());
        moving.drawFrame(2, &changed);
        // Its picture is made on a worker for the frames after the first.
        ASSERT_TRUE(runUntilDone([&] { return moving.beneathPictureReady(); }));
        std::unique_ptr<kit::Timer> quiet;
        for (int frame = 0; frame < 16; ++frame) {
            if (frame == 6 && row.quiet)
                quiet = kit::Timer::scheduledQuiet(0, false, [&](kit::Timer&) { row.change(*window, feed); });
            else if (frame == 6)
                kit::mainQueue().async([&] { row.change(*window, feed); });
            clock->advance(1.0 / 60);
            ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
            auto drawn = moving.drawFrame(2, &changed);
            if (frame < 6) {
                ASSERT_TRUE(moving.beneathPictureReady()) << "frame " << frame << ": what lies beneath is kept";
            }
            if (!asAWholeDrawing(*drawn, frame, changed))
                break;
        }
    }
}

// The pixels that held what lay beneath one move are kept for the next, so
// the next move's first frame draws over them at once rather than waiting
// for fresh ones. What changed beneath between the moves shows in every
// frame of the second, pixel for pixel as in a whole drawing: nothing of
// the first move's picture is left in them.
TEST_F(FrameLoopTest, ASecondMoveShowsWhatChangedBeneathSinceTheFirstOnThePixelsItKept)
{
    std::vector<std::shared_ptr<kit::Label>> rows;
    for (int index = 0; index < 5; ++index) {
        auto label = std::make_shared<kit::Label>(kit::Rect { 10, 20 + 120.0 * index, 355, 80 });
        label->setText("Row " + std::to_string(index) + " before the first move");
        label->setBackgroundColor(kit::Color::fromRGB(index % 2 ? 0xffffff : 0xeeeeee));
        window->addSubview(label);
        rows.push_back(label);
    }
    auto screen = addScreen(0x3366cc);

    kit::FrameLoop moving(0); // a frame on every turn the clock moved
    kit::Rect changed;
    // A frame drawn by parts asks a worker for the pixels ahead of any move.
    ASSERT_TRUE(drawFirstFrame(moving, true));

    auto move = [&](const char* what, kit::AffineTransform to) {
        SCOPED_TRACE(what);
        kit::mainQueue().async([&] { kit::View::animate(0.25, [&] { screen->setTransform(to); }); });
        // Twelve frames while it moves, then the one where it stops.
        drawMoveFrames(moving, 12);
    };
    move("shrinking to a corner", kit::AffineTransform { 0.4, 0, 0, 0.4, 100, 180 });
    ASSERT_TRUE(moving.beneathPictureReady()) << "the pixels are kept once the move is over";
    // Between the moves, rows beneath change: the kept pixels still show them as they were.
    kit::mainQueue().async([&] {
        rows[1]->setText("Row 1 told anew between the moves, longer than it was");
        rows[3]->setBackgroundColor(kit::Color::fromRGB(0xffcc00));
    });
    ASSERT_TRUE(moving.runTurn());
    moving.drawFrame(2, &changed);
    move("growing back", kit::AffineTransform {});
}

// A playing picture inside a screen that shrinks onto a blurred bar keeps
// being named on every frame, as a video's new pictures are. Where the
// screen moves is drawn with all the bar's blur reads, the picture with
// it, so the frames stay drawn by parts once the screen has shrunk, each
// the whole drawing's pixel for pixel.
TEST_F(FrameLoopTest, APictureNamedInsideAScreenMovingOntoABlurIsDrawnWithTheMove)
{
    addBlur({ 0, 560, 375, 107 });
    auto screen = addScreen(0x202020);
    auto playing = addPart(*screen, { 0, 447, 375, 220 }, 0x000000);

    kit::FrameLoop moving(0); // a frame on every turn the clock moved
    kit::Rect changed;
    ASSERT_TRUE(drawFirstFrame(moving, true));

    int shade = 0;
    auto newPicture = kit::Timer::scheduledQuiet(1.0 / 60, true, [&](kit::Timer&) {
        playing->setBackgroundColor(kit::Color::fromRGB(uint32_t(shade = (shade + 15) % 256) << 8));
        kit::ScreenUpdates::contentsChanged(*playing);
    });
    kit::mainQueue().async([&] {
        screen->setBackgroundColor(kit::Color::clear());
        kit::View::animate(0.25, [&] { screen->setTransform(kit::AffineTransform { 0.5, 0, 0, 0.5, 80, 160 }); });
    });
    for (int frame = 0; frame <= 16; ++frame) {
        if (frame > 0)
            clock->advance(1.0 / 60);
        ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
        auto drawn = moving.drawFrame(2, &changed);
        if (!asAWholeDrawing(*drawn, frame, changed))
            break;
        EXPECT_TRUE(frame < 4 || changed != kit::Rect(0, 0, 750, 1334)) << "frame " << frame << " drawn whole";
    }
}

// A view changes between two blur views, one reaching far above the
// window (a tile scrolled partly off its top, off whole points) and one past
// its bottom: the area to draw grows to all both blurs read at once, the
// frame is drawn (the loop does not go on growing it for ever, an ulp short
// of the lower reach) and is the whole drawing's, pixel for pixel.
TEST_F(FrameLoopTest, AnAreaOffWholePointsGrowsOnceToAllABlurReads)
{
    addBlur({ 0, -250.37, 375, 300 });
    addBlur({ 0, 560, 375, 107 });
    auto row = addPart(*window, { 0, 100, 375, 420 }, 0x3366cc);

    kit::Rect changed;
    ASSERT_TRUE(turn(0, changed));
    kit::mainQueue().async([&] { row->setBackgroundColor(kit::Color::fromRGB(0xffcc00)); });
    ASSERT_TRUE(turn(0.1, changed));
    EXPECT_TRUE(asAWholeDrawing(*picture, 1, changed));
}

// A view that changes off the window beyond a blurred bar's corner, as the
// parked player does on every frame, draws nothing: only the window's part
// of a change is drawn, and off the window it reaches no blur.
TEST_F(FrameLoopTest, AChangeOffTheWindowBesideABlurDrawsNothing)
{
    addBlur({ 0, 560, 375, 107 });
    auto parked = addPart(*window, { -100, 680, 90, 50 }, 0x000000);

    kit::Rect changed;
    ASSERT_TRUE(turn(0, changed));
    for (int step = 1; step <= 3; ++step) {
        kit::mainQueue().async([&, step] { parked->setBackgroundColor(kit::Color::fromRGB(uint32_t(step * 40) << 8)); });
        ASSERT_TRUE(turn(0.1, changed)) << "step " << step;
        EXPECT_TRUE(changed.isEmpty()) << "step " << step << " drew " << changed.x() << "," << changed.y() << " "
                                       << changed.width() << "x" << changed.height();
        if (!asAWholeDrawing(*picture, step, changed))
            break;
    }
}

// A picture drawn by its own code that names every change of it (as a
// video's view does), opaque on black.
class NamedPicture final : public kit::View {
public:
    explicit NamedPicture(kit::Rect frame) : View(frame)
    {
        setBackgroundColor(kit::Color::black());
        setOpaque(true);
    }
    void show(uint32_t rgb)
    {
        m_rgb = rgb;
        kit::ScreenUpdates::contentsChanged(*this);
    }
    void draw(kit::GraphicsContext& context, const kit::Rect&) override
    {
        cairo_t* cr = context.cairo();
        cairo_set_source_rgb(cr, (m_rgb >> 16 & 0xff) / 255.0, (m_rgb >> 8 & 0xff) / 255.0, (m_rgb & 0xff) / 255.0);
        cairo_rectangle(cr, 4, 4, bounds().width() - 8, bounds().height() - 8);
        cairo_fill(cr);
    }
    bool hasCustomDrawing() const override { return true; }
    bool namesItsDrawingChanges() const override { return true; }

private:
    uint32_t m_rgb = 0x996633;
};

// A corner player over a blurred feed: a screen on top holds an opaque
// picture drawn by its own code over part of a blurred panel, with its
// time label, while the picture goes on naming new pictures. A blur reads
// only what is drawn before it: a label on that screen that ticks where
// the blur does not show there (over the picture, or beside the panel)
// draws its own part, not all the blur reads; a label over the panel where
// it shows, or a change beneath the panel, draws all of it again. Every
// frame is the whole drawing's, pixel for pixel.
TEST_F(FrameLoopTest, ATickingLabelOverACornerPictureLeavesTheBlurBeneathBe)
{
    struct Row {
        const char* what;
        kit::Rect label;   // on the screen on top, unless `beneath`
        bool beneath;      // in a view drawn before the blur
        bool blurDrawn;    // the frame draws all the blur reads
        int parked = 0;    // views off the window on the screen above that change with it
        bool dim = false;  // a shade over all the player, which changes too
    };
    const Row rows[] = {
        { "a label over the picture, over the blur it hides", { 200, 460, 60, 16 }, false, false },
        { "a label beside the blur, drawn after it", { 185, 570, 60, 16 }, false, false },
        { "a label over the blur where it shows", { 20, 450, 60, 16 }, false, true },
        { "a label beside the blur, drawn before it", { 185, 570, 60, 16 }, true, true },
        { "the same, with views changing off the window above", { 185, 570, 60, 16 }, true, true, 8 },
        { "a shade over all the player, its edges on whole pixels", { 200, 460, 60, 16 }, false, false, 0, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto [feed, screen] = placeStripedFeedUnderABlur();
        // The player clips what it holds to the picture's bounds.
        const kit::Rect cornerFrame { 180, 380, 180, 110 };
        auto player = std::make_shared<kit::View>(cornerFrame);
        player->setClipsToBounds(true);
        screen->addSubview(player);
        auto corner = std::make_shared<NamedPicture>(kit::Rect { 0, 0, 180, 110 });
        player->addSubview(corner);
        auto shade = std::make_shared<kit::View>(player->bounds());
        shade->setBackgroundColor(kit::Color::fromRGB(0x000000).withAlpha(0.1));
        if (row.dim)
            player->addSubview(shade);
        auto label = std::make_shared<kit::Label>(row.label);
        label->setText("0:01");
        label->setTextColor(kit::Color::fromRGB(0xffffff));
        (row.beneath ? *feed : *screen).addSubview(label);
        std::vector<std::shared_ptr<kit::View>> parked;
        for (int i = 0; i < row.parked; ++i)
            parked.push_back(addPart(*screen, { -100, 40.0 * i, 90, 30 }, 0x000000));

        kit::FrameLoop rowLoop;
        kit::Rect changed;
        ASSERT_TRUE(rowLoop.runTurn());
        rowLoop.drawFrame(2, &changed);
        for (int second = 2; second <= 4; ++second) {
            SCOPED_TRACE(second);
            // A new picture named, then the label's tick by ordinary work.
            auto quiet = kit::Timer::scheduledQuiet(0.5, false, [&](kit::Timer&) { corner->show(0x101010 * uint32_t(second)); });
            clock->advance(0.5);
            ASSERT_TRUE(rowLoop.runTurn());
            auto drawn = rowLoop.drawFrame(2, &changed);
            EXPECT_EQ(changed, kit::Rect(360, 760, 360, 220)) << "the picture's pixels alone";
            if (!asAWholeDrawing(*drawn, second * 2, changed))
                break;
            kit::mainQueue().async([&, second] {
                label->setText("0:0" + std::to_string(second));
                shade->setBackgroundColor(kit::Color::fromRGB(0x000000).withAlpha(0.1 * second));
                for (auto& view : parked)
                    view->setBackgroundColor(kit::Color::fromRGB(uint32_t(second * 40) << 8));
            });
            clock->advance(0.5);
            ASSERT_TRUE(rowLoop.runTurn());
            drawn = rowLoop.drawFrame(2, &changed);
            const bool allTheBlurReads = changed.minY() <= 2 * (400 - 62) && changed.maxY() >= 2 * (560 + 62)
                && changed.width() == 750;
            EXPECT_EQ(allTheBlurReads, row.blurDrawn)
                << "drawn " << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
            if (!asAWholeDrawing(*drawn, second * 2 + 1, changed))
                break;
        }
    }
}

// A corner player's controls fade over a striped feed under a blurred
// panel (in place, or while the player slides up off it): what lies
// beneath is drawn only where the moving views reach, with all the blur
// there reads, as they reach it, and each frame in place draws only the player's
// part, the blur beneath left as the picture of it holds it. Every frame
// is the whole drawing's, pixel for pixel.
TEST_F(FrameLoopTest, ControlsFadingOnACornerPlayerDrawOnlyThePlayersPartOverTheBlurredFeed)
{
    for (bool slides : { false, true }) {
        SCOPED_TRACE(slides ? "sliding up off the panel" : "in place");
        auto screen = placeStripedFeedUnderABlur().screen;
        auto player = std::make_shared<kit::View>(kit::Rect { 180, 380, 180, 110 });
        screen->addSubview(player);
        player->addSubview(std::make_shared<NamedPicture>(kit::Rect { 0, 0, 180, 110 }));
        // The controls: a time label and a dimmed bar, drawn a little past the picture.
        auto controls = std::make_shared<kit::View>(player->bounds());
        player->addSubview(controls);
        addPart(*controls, { 0, 80, 180, 30 }, 0x000000)->setAlpha(0.5);
        auto time = std::make_shared<kit::Label>(kit::Rect { 6, 86, 60, 16 });
        time->setText("0:05");
        time->setTextColor(kit::Color::fromRGB(0xffffff));
        controls->addSubview(time);

        kit::FrameLoop moving(0); // a frame on every turn the clock moved
        ASSERT_TRUE(drawFirstFrame(moving, true));
        kit::mainQueue().async([&] {
            kit::View::animate(0.3, [&] {
                controls->setAlpha(0);
                if (slides)
                    player->setTransform(kit::AffineTransform::translation(-170, -300));
            });
        });
        kit::Rect changed;
        for (int frame = 0; frame <= 18; ++frame) {
            if (frame > 0)
                clock->advance(frame < 18 ? 1.0 / 60 : 0.1);
            ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
            auto drawn = moving.drawFrame(2, &changed);
            if (!asAWholeDrawing(*drawn, frame, changed))
                break;
            // The player's pixels, its controls' reach past them and a pixel more.
            if (!slides) {
                EXPECT_TRUE(kit::Rect(342, 742, 396, 256).intersection(changed) == changed)
                    << "frame " << frame << " drawn over " << changed.x() << "," << changed.y() << " " << changed.width()
                    << "x" << changed.height();
            }
        }
    }
}

// A small mark beneath a blurred panel changes colour while a screen over
// the feed shrinks to a corner: as the screen moves, or while it still
// covers the whole window before it moves. The blur's pixels around the
// mark are the blur of what lies beneath them now (none kept from before
// serves): every frame of the move is the whole drawing's, pixel for pixel.
TEST_F(FrameLoopTest, AMarkChangedBeneathABlurAsAScreenMovesAwayIsAsAWholeDrawing)
{
    struct Row {
        const char* what;
        bool covered; // changed while the screen covers the whole window
    };
    const Row rows[] = { { "changed as the screen moves", false },
        { "changed while the screen covers the window", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow();
        auto feed = addPart(*window, window->bounds(), 0x3366cc);
        for (int stripe = 0; stripe < 33; ++stripe)
            addPart(*feed, { 0, 20.0 * stripe, 375, 10 }, stripe % 2 ? 0xffcc00 : 0x112233);
        auto mark = addPart(*feed, { 170, 466, 24, 12 }, 0xff0000);
        addBlur({ 0, 300, 375, 300 });
        auto screen = std::make_shared<kit::View>(window->bounds());
        screen->setBackgroundColor(kit::Color::fromRGB(0x202020));
        if (!row.covered)
            window->addSubview(screen);

        kit::FrameLoop moving(0); // a frame on every turn the clock moved
        ASSERT_TRUE(drawFirstFrame(moving, true));
        kit::Rect changed;
        if (row.covered) {
            kit::mainQueue().async([&] { window->addSubview(screen); });
            ASSERT_TRUE(moving.runTurn());
            moving.drawFrame(2, &changed);
            kit::mainQueue().async([&] { mark->setBackgroundColor(kit::Color::fromRGB(0xffffff)); });
            ASSERT_TRUE(moving.runTurn());
            moving.drawFrame(2, &changed);
        }
        kit::mainQueue().async([&] {
            kit::View::animate(0.25, [&] { screen->setTransform(kit::AffineTransform { 0.4, 0, 0, 0.4, 100, 180 }); });
        });
        for (int frame = 0; frame <= 12; ++frame) {
            if (frame == 4 && !row.covered)
                kit::mainQueue().async([&] { mark->setBackgroundColor(kit::Color::fromRGB(0xffffff)); });
            if (frame > 0)
                clock->advance(frame < 12 ? 1.0 / 60 : 0.1);
            ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
            auto drawn = moving.drawFrame(2, &changed);
            if (!asAWholeDrawing(*drawn, frame, changed))
                break;
        }
    }
}

// A screen comes over the whole window, the feed beneath changes while it
// covers it (text, a colour, a row hidden, a view come, one named by a
// quiet change, another as the move starts), then the screen shrinks to a corner. The frame from before the
// screen came is kept for what lies beneath the move: every frame of the
// move is the whole drawing's, pixel for pixel, so nothing the feed showed
// before the changes is left in it, nor the screen parked off the window,
// nor the banner over it.
TEST_F(FrameLoopTest, AScreenComeOverTheWindowMovesAwayOverTheFeedAsItIsNow)
{
    struct Row {
        const char* what;
        bool parked; // the screen waits off the window, under a banner, and is placed over it
    };
    const Row rows[] = { { "a screen added over the window", false },
        { "a screen parked off the window brought over it, under a banner", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        placeWindow();
        std::vector<std::shared_ptr<kit::Label>> feed;
        for (int index = 0; index < 5; ++index) {
            auto label = std::make_shared<kit::Label>(kit::Rect { 10, 20 + 120.0 * index, 355, 80 });
            label->setText("Row " + std::to_string(index) + " before the screen came");
            label->setBackgroundColor(kit::Color::fromRGB(index % 2 ? 0xffffff : 0xeeeeee));
            window->addSubview(label);
            feed.push_back(label);
        }
        // Its pixels change in place: no record of the views tells it, only the naming.
        auto tile = filled(0xffff0000);
        auto tileView = std::make_shared<kit::ImageView>(kit::Rect { 250, 505, 100, 60 });
        tileView->setImage(tile);
        window->addSubview(tileView);
        auto lateTile = filled(0xffff0000);
        auto lateView = std::make_shared<kit::ImageView>(kit::Rect { 20, 468, 60, 24 });
        lateView->setImage(lateTile);
        window->addSubview(lateView);
        auto bar = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Light);
        bar->setFrame({ 0, 600, 375, 67 });
        window->addSubview(bar);
        auto screen = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
        screen->setBackgroundColor(kit::Color::fromRGB(0x3366cc));
        std::shared_ptr<kit::View> banner;
        if (row.parked) {
            screen->setFrame({ 0, 700, 375, 667 });
            window->addSubview(screen);
            banner = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 30 });
            banner->setBackgroundColor(kit::Color::fromRGB(0xcc3366, 0.5));
            window->addSubview(banner);
        }

        kit::FrameLoop moving(0); // a frame on every turn the clock moved
        kit::Rect changed;
        ASSERT_TRUE(moving.runTurn());
        moving.drawFrame(2, &changed);
        kit::mainQueue().async([&] { swatch->setBackgroundColor(kit::Color::fromRGB(0x0000ff)); });
        ASSERT_TRUE(moving.runTurn());
        moving.drawFrame(2, &changed);
        ASSERT_TRUE(runUntilDone([&] { return moving.beneathPictureReady(); }));

        kit::mainQueue().async([&] {
            if (row.parked)
                screen->setFrame({ 0, 0, 375, 667 });
            else
                window->addSubview(screen);
        });
        ASSERT_TRUE(moving.runTurn());
        auto drawn = moving.drawFrame(2, &changed);
        ASSERT_TRUE(asAWholeDrawing(*drawn, -1, changed));
        // Beneath it, the feed changes.
        kit::mainQueue().async([&] {
            feed[1]->setText("Row 1 told anew under the screen, longer than it was");
            feed[2]->setBackgroundColor(kit::Color::fromRGB(0xffcc00));
            feed[3]->setHidden(true);
            auto come = std::make_shared<kit::View>(kit::Rect { 190, 40, 150, 200 });
            come->setBackgroundColor(kit::Color::fromRGB(0x00aa88));
            feed[2]->addSubview(come);
        });
        ASSERT_TRUE(moving.runTurn());
        moving.drawFrame(2, &changed);
        auto quiet = kit::Timer::scheduledQuiet(0.1, false, [&](kit::Timer&) {
            const uint32_t purple = 0xff8800ff;
            for (int y = 0; y < tile->pixelHeight(); ++y)
                for (int x = 0; x < tile->pixelWidth(); ++x)
                    std::memcpy(tile->data() + y * tile->stride() + x * 4, &purple, 4);
            kit::ScreenUpdates::contentsChanged(*tileView);
        });
        clock->advance(0.1);
        if (moving.runTurn())
            moving.drawFrame(2, &changed);

        // The move starts on the turn another tile's pixels change.
        kit::mainQueue().async([&] {
            screen->setBackgroundColor(kit::Color::clear());
            kit::View::animate(0.25, [&] { screen->setTransform(kit::AffineTransform { 0.4, 0, 0, 0.4, 100, 180 }); });
            const uint32_t teal = 0xff008080;
            for (int y = 0; y < lateTile->pixelHeight(); ++y)
                for (int x = 0; x < lateTile->pixelWidth(); ++x)
                    std::memcpy(lateTile->data() + y * lateTile->stride() + x * 4, &teal, 4);
            kit::ScreenUpdates::contentsChanged(*lateView);
        });
        for (int frame = 0; frame <= 12; ++frame) {
            if (frame > 0)
                clock->advance(frame < 12 ? 1.0 / 60 : 0.1);
            ASSERT_TRUE(moving.runTurn()) << "frame " << frame;
            drawn = moving.drawFrame(2, &changed);
            if (!asAWholeDrawing(*drawn, frame, changed))
                break;
        }
    }
}

} // namespace
