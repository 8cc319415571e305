#include "kit/base/FirstFrame.h"
#include "kit/draw/AlphaGroup.h"
#include "kit/draw/CoveredViews.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableIndexView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include "kit/testing/TestEnvironment.h"

#include <cairo.h>

#include <cstring>

namespace {

using kit::Color;
using kit::Rect;
using kit::View;

constexpr uint32_t red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, white = 0xffffffff;

class RendererTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::installDrawing();
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
    }
    std::shared_ptr<View> add(Rect frame, Color background, std::shared_ptr<View> parent = nullptr)
    {
        auto view = std::make_shared<View>(frame);
        view->setBackgroundColor(background);
        (parent ? parent : root)->addSubview(view);
        return view;
    }
    // The root drawn at scale 2 on 200 by 200 pixels, its groups on cairo's
    // own pixels or on the renderer's (`own`), within `part` when given.
    std::shared_ptr<kit::Image> drawRoot(bool own, Rect part = {})
    {
        kit::AlphaGroup::setOwnPixels(own);
        auto image = std::make_shared<kit::Image>(200, 200, 2.0);
        kit::drawIntoPixels(image->data(), 200, 200, image->stride(), [&](cairo_t* cr) {
            kit::GraphicsContext context(cr, 2);
            context.scaleBy(2, 2);
            if (!part.isEmpty())
                context.clipToRect(part);
            kit::Renderer::drawView(*root, context);
        });
        kit::AlphaGroup::setOwnPixels(true);
        return image;
    }
    static int differing(const kit::Image& a, const kit::Image& b)
    {
        int differ = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                differ += a.pixel(x, y) != b.pixel(x, y);
        return differ;
    }
    std::shared_ptr<View> root;
};

TEST_F(RendererTest, TreeColoursAtChosenPixels)
{
    auto card = add({ 10, 10, 60, 60 }, Color::fromRGB(0xff0000));
    card->layer().cornerRadius = 20;
    card->layer().borderWidth = 4;
    card->layer().borderColor = Color::fromRGB(0x0000ff);
    auto hidden = add({ 75, 75, 20, 20 }, Color::fromRGB(0x00ff00));
    hidden->setHidden(true);
    auto faded = add({ 75, 10, 20, 20 }, Color::fromRGB(0x00ff00));
    faded->setAlpha(0.005);
    // A child sticking out of a clipping parent is cut at the parent's edge.
    auto clipper = add({ 10, 75, 20, 20 }, Color::fromRGB(0xffffff));
    clipper->setClipsToBounds(true);
    add({ 10, 0, 40, 20 }, Color::fromRGB(0x00ff00), clipper);

    auto image = kit::Renderer::renderView(*root, 1.0);
    ASSERT_EQ(image->pixelWidth(), 100);
    EXPECT_EQ(image->pixel(2, 2), white);    // root background
    EXPECT_EQ(image->pixel(40, 40), red);    // card background
    EXPECT_EQ(image->pixel(40, 11), blue);   // top border
    EXPECT_EQ(image->pixel(68, 40), blue);   // right border
    EXPECT_EQ(image->pixel(12, 12), white);  // rounded corner cut away
    EXPECT_EQ(image->pixel(85, 85), white);  // hidden view absent
    EXPECT_EQ(image->pixel(85, 20), white);  // all but invisible view absent
    EXPECT_EQ(image->pixel(25, 85), green);  // child inside its clipping parent
    EXPECT_EQ(image->pixel(40, 85), white);  // ... and cut outside it
}

TEST_F(RendererTest, TransformsAlphaAndLayers)
{
    auto moved = add({ 0, 0, 20, 20 }, Color::fromRGB(0x0000ff));
    moved->setTransform(kit::AffineTransform::translation(50, 0));
    auto half = add({ 0, 50, 20, 20 }, Color::fromRGB(0x000000));
    half->setAlpha(0.5);
    auto gradient = std::make_shared<kit::GradientLayer>();
    gradient->frame = { 0, 0, 20, 40 };
    gradient->colors = { Color::fromRGB(0xff0000), Color::fromRGB(0x0000ff) };
    auto host = add({ 70, 50, 20, 40 }, Color::clear());
    host->layer().addSublayer(gradient);
    auto shape = std::make_shared<kit::ShapeLayer>();
    shape->path = kit::BezierPath::rect({ 0, 0, 10, 10 });
    shape->fillColor = Color::fromRGB(0x00ff00);
    auto shapeHost = add({ 30, 80, 10, 10 }, Color::clear());
    shapeHost->layer().addSublayer(shape);
    shape->frame = { 0, 0, 10, 10 };

    auto image = kit::Renderer::renderView(*root, 1.0);
    EXPECT_EQ(image->pixel(10, 10), white);
    EXPECT_EQ(image->pixel(60, 10), blue);
    uint32_t grey = image->pixel(10, 60);
    EXPECT_NEAR(static_cast<int>(grey & 0xff), 128, 2);
    uint32_t top = image->pixel(80, 51), bottom = image->pixel(80, 88);
    EXPECT_GT((top >> 16) & 0xff, 200u);
    EXPECT_GT(bottom & 0xff, 200u);
    EXPECT_EQ(image->pixel(35, 85), green);

    // Custom layer drawing runs in the layer's own space.
    auto drawn = add({ 50, 30, 10, 10 }, Color::clear());
    drawn->layer().drawer = [](kit::GraphicsContext& context, const Rect& bounds) {
        context.setFillColor(Color::fromRGB(0xff0000));
        context.fillRect(bounds);
    };
    image = kit::Renderer::renderView(*root, 1.0);
    EXPECT_EQ(image->pixel(55, 35), red);
    EXPECT_EQ(image->pixel(61, 35), white);
}

// A fading view is composited as a group no bigger than where its subtree
// draws: what its subviews draw outside its bounds (moved, turned, with a
// shadow) still shows, faded; a masking one cuts them.
TEST_F(RendererTest, AFadingViewsGroupHoldsEverythingItsSubviewsDraw)
{
    auto fading = add({ 10, 10, 20, 20 }, Color::clear());
    fading->setAlpha(0.5);
    add({ 40, 10, 10, 10 }, Color::black(), fading); // right of its bounds
    auto turned = add({ 0, 50, 10, 10 }, Color::black(), fading);
    turned->setTransform(kit::AffineTransform::translation(0, 20));
    auto shadowed = add({ -8, 0, 6, 6 }, Color::black(), fading);
    shadowed->layer().shadowOpacity = 1;
    shadowed->layer().shadowRadius = 2;
    shadowed->layer().shadowOffset = { 0, 6 };
    auto masking = add({ 60, 60, 10, 10 }, Color::clear());
    masking->setAlpha(0.5);
    masking->layer().masksToBounds = true;
    add({ 15, 0, 10, 10 }, Color::black(), masking);

    auto image = kit::Renderer::renderView(*root, 2.0);
    auto grey = [&](int x, int y) { return static_cast<int>(image->pixel(x * 2, y * 2) & 0xff); };
    EXPECT_NEAR(grey(55, 25), 128, 3) << "outside the bounds, right";
    EXPECT_NEAR(grey(15, 85), 128, 3) << "moved below by its transform";
    EXPECT_NEAR(grey(5, 13), 128, 3) << "left of the bounds";
    EXPECT_LT(grey(5, 19), 250) << "its shadow below it";
    EXPECT_EQ(grey(80, 65), 255) << "cut by the masking parent";
    EXPECT_EQ(grey(35, 40), 255) << "nothing drawn between";
}

// A fading view's group drawn on pixels of its own gives cairo's own
// group's picture to the bit: moved and scaled by fractions as a shrinking
// player is, nested, with text, a blur and a fading layer inside, under a
// rounded mask (cairo's group then), turned, and in a part of the window;
// from the second case on, on pixels an earlier group drew on and gave back.
TEST_F(RendererTest, AFadingViewsOwnGroupIsCairosGroupToTheBit)
{
    struct Case {
        const char* name;
        std::function<void(View& fading)> change;
        Rect part; // the part of the window drawn (empty: all of it)
    };
    auto nothing = [](View&) {};
    const Case cases[] = {
        { "plain", nothing, {} },
        { "moved and scaled by fractions",
            [](View& v) { v.setTransform(kit::AffineTransform { 0.731, 0, 0, 0.6173, 3.37, -2.71 }); }, {} },
        { "in a part of the window", nothing, { 13.25, 7.5, 51.5, 60.75 } },
        { "nested", [this](View& v) {
              auto inner = add({ 4.5, 30.25, 40, 20 }, Color::rgba(0, 0.5, 1, 0.8), v.sharedView());
              inner->setAlpha(0.37);
              add({ 10, 5, 30, 30 }, Color::fromRGB(0xff8800), inner);
          }, {} },
        { "with a blur inside", [](View& v) {
              auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
              blur->setFrame({ 5, 20, 50, 30 });
              v.addSubview(blur);
          }, {} },
        { "with a fading layer", [](View& v) {
              auto layer = std::make_shared<kit::GradientLayer>();
              layer->frame = { 2, 40, 50, 15.5 };
              layer->colors = { Color::fromRGB(0x00ff00), Color::fromRGB(0x0000ff) };
              layer->opacity = 0.45;
              v.layer().addSublayer(layer);
          }, {} },
        { "under a rounded mask", [this](View& v) {
              auto parent = v.superview();
              parent->layer().cornerRadius = 12;
              parent->layer().masksToBounds = true;
          }, {} },
        { "turned", [](View& v) { v.setTransform(kit::AffineTransform::rotation(0.21)); }, {} },
    };
    const int before = kit::AlphaGroup::ownGroupsOpened();
    for (const auto& one : cases) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::fromRGB(0x336699));
        auto holder = add({ 3.5, 4.25, 90, 90 }, Color::fromRGB(0xeeeeee));
        auto fading = add({ 6.3, 5.7, 70.2, 72.9 }, Color::rgba(1, 1, 1, 0.9), holder);
        fading->setAlpha(0.61);
        add({ 10, 10, 40, 25 }, Color::fromRGB(0xcc0000), fading);
        add({ 30.5, 20.5, 40, 25 }, Color::rgba(0, 0.6, 0, 0.7), fading); // overlapping: the group shows
        auto label = std::make_shared<kit::Label>(Rect { 4, 50, 65, 18 });
        label->setText("Up Next: Derby day");
        fading->addSubview(label);
        one.change(*fading);
        root->layoutIfNeeded();

        auto cairos = drawRoot(false, one.part), own = drawRoot(true, one.part);
        EXPECT_EQ(differing(*cairos, *own), 0) << one.name;
        EXPECT_NE(own->pixel(60, 60), cairos->pixel(0, 0)) << one.name << ": something is drawn";
    }
    EXPECT_GE(kit::AlphaGroup::ownGroupsOpened() - before, 6) << "most groups are drawn on pixels of their own";
}

// Pixels kept warm for groups are the first group's of a fade: whatever
// they held before (an old frame's picture) must not show through, and a
// group nested in one that has them takes others.
TEST_F(RendererTest, AGroupOnPixelsKeptWarmShowsNothingTheyHeldBefore)
{
    root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    root->setBackgroundColor(Color::fromRGB(0x336699));
    auto fading = add({ 5.5, 6.25, 80, 70 }, Color::rgba(1, 1, 1, 0.3));
    fading->setAlpha(0.6);
    add({ 10, 10, 40, 25 }, Color::fromRGB(0xcc0000), fading);
    auto inner = add({ 20, 30, 50, 30 }, Color::rgba(0, 0.5, 1, 0.5), fading);
    inner->setAlpha(0.4);
    add({ 5, 5, 30, 15 }, Color::fromRGB(0x00cc00), inner);
    root->layoutIfNeeded();

    // Groups given back earlier are let go: the next group takes the warm pixels.
    kit::AlphaGroup::frameEnded();
    kit::AlphaGroup::frameEnded();
    auto old = std::make_shared<kit::Image>(200, 200, 1.0);
    const uint32_t red = 0xffff0000u;
    for (int i = 0; i < 200 * 200; ++i)
        std::memcpy(old->data() + size_t(i) * 4, &red, 4);
    const uint8_t* kept = old->data(); // the warm pixels are held there until let go
    kit::AlphaGroup::keepWarm(std::move(old));
    auto cairos = drawRoot(false), own = drawRoot(true);
    uint32_t first = 0;
    std::memcpy(&first, kept, 4);
    EXPECT_NE(first, red) << "the warm pixels held a group";
    EXPECT_EQ(differing(*cairos, *own), 0);
    kit::AlphaGroup::keepWarm(nullptr);
    kit::AlphaGroup::frameEnded();
    kit::AlphaGroup::frameEnded();
}

TEST_F(RendererTest, LabelDrawsInsideItsFrameAndMeasuresWithPango)
{
    auto label = std::make_shared<kit::Label>(Rect { 10, 30, 80, 30 });
    label->setText("Score");
    label->setFont(kit::Font::named("OpenSans-Bold", 20));
    label->setTextColor(Color::fromRGB(0xff0000));
    root->addSubview(label);
    auto image = kit::Renderer::renderView(*root, 2.0);
    int inside = 0, outside = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            uint32_t p = image->pixel(x, y);
            bool reddish = ((p >> 16) & 0xff) > 200 && (p & 0xff) < 100;
            if (!reddish)
                continue;
            bool inFrame = x >= 20 && x < 180 && y >= 60 && y < 120;
            (inFrame ? inside : outside)++;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // sizeThatFits measures with the real font: bold is wider than regular,
    // twice the size is about twice as wide, and the height is one line.
    kit::Size bold = label->sizeThatFits({ 0, 0 });
    label->setFont(kit::Font::named("OpenSans-Regular", 20));
    kit::Size regular = label->sizeThatFits({ 0, 0 });
    label->setFont(kit::Font::named("OpenSans-Regular", 40));
    kit::Size large = label->sizeThatFits({ 0, 0 });
    EXPECT_GT(bold.width, regular.width);
    EXPECT_NEAR(large.width, regular.width * 2, 3);
    EXPECT_GE(regular.height, 20);
    EXPECT_LT(regular.height, 40);
}

TEST_F(RendererTest, TemplateImagesTakeTheTint)
{
    auto picture = std::make_shared<kit::Image>(2, 2);
    std::fill(picture->data(), picture->data() + 16, 0xff); // opaque white
    auto view = std::make_shared<kit::ImageView>(picture->withRenderingMode(kit::Image::RenderingMode::AlwaysTemplate));
    view->setFrame({ 0, 0, 20, 20 });
    view->setTintColor(Color::fromRGB(0x00ff00));
    root->addSubview(view);
    auto plain = std::make_shared<kit::ImageView>(picture);
    plain->setFrame({ 40, 0, 20, 20 });
    root->setBackgroundColor(Color::black());
    root->addSubview(plain);
    auto image = kit::Renderer::renderView(*root, 1.0);
    EXPECT_EQ(image->pixel(10, 10), green);
    EXPECT_EQ(image->pixel(50, 10), white);
}

TEST_F(RendererTest, RenderAtScaleTwoHasTwicePixels)
{
    auto image = kit::Renderer::renderView(*root, 2.0);
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->pixelHeight(), 200);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(image->width(), 100);
    // Scale 0 is the screen's (2 on the default phone).
    EXPECT_EQ(kit::Renderer::renderView(*root)->pixelWidth(), 200);
}

TEST_F(RendererTest, ControlsDrawTheirLooksInsideTheirFrames)
{
    root->setFrame({ 0, 0, 200, 260 });
    auto toggle = std::make_shared<kit::Switch>();
    toggle->setFrame({ 10, 10, 51, 31 });
    toggle->setOn(true);
    auto slider = std::make_shared<kit::Slider>(Rect { 10, 50, 180, 31 });
    slider->setValue(0.5);
    auto segments = std::make_shared<kit::SegmentedControl>(std::vector<std::string> { "Live", "Table" });
    segments->setFrame({ 10, 90, 180, 28 });
    segments->setSelectedSegmentIndex(0);
    auto pages = std::make_shared<kit::PageControl>(Rect { 10, 125, 180, 20 });
    pages->setNumberOfPages(3);
    pages->setCurrentPage(1);
    pages->currentPageIndicatorTintColor = Color::fromRGB(0xff0000);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::Gray);
    spinner->setFrame({ 10, 150, 20, 20 });
    spinner->startAnimating();
    auto field = std::make_shared<kit::TextField>(Rect { 40, 150, 150, 30 });
    field->placeholder = "Search";
    field->borderStyle = kit::TextBorderStyle::RoundedRect;
    auto button = kit::Button::withTitle("Play");
    button->setTitleColor(Color::fromRGB(0x0000ff));
    button->setFrame({ 10, 190, 80, 30 });
    for (std::shared_ptr<View> v : std::initializer_list<std::shared_ptr<View>> { toggle, slider, segments, pages, spinner, field, button })
        root->addSubview(v);

    auto image = kit::Renderer::renderView(*root, 1.0);
    auto countWhere = [&](Rect area, auto predicate) {
        int count = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x)
                count += predicate(image->pixel(x, y)) ? 1 : 0;
        return count;
    };
    auto notWhite = [](uint32_t p) { return p != white; };
    auto isGreenish = [](uint32_t p) { return ((p >> 8) & 0xff) > 180 && ((p >> 16) & 0xff) < 120; };
    auto isRed = [](uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 80 && (p & 0xff) < 80; };
    auto isBlue = [](uint32_t p) { return (p & 0xff) > 200 && ((p >> 16) & 0xff) < 80; };
    EXPECT_GT(countWhere({ 10, 10, 51, 31 }, isGreenish), 200);  // a switch that is on
    EXPECT_GT(countWhere({ 10, 50, 180, 31 }, notWhite), 100);   // track and knob
    EXPECT_GT(countWhere({ 10, 90, 90, 28 }, notWhite), 1000);   // the selected segment filled
    EXPECT_EQ(countWhere({ 10, 125, 180, 20 }, isRed), countWhere({ 90, 125, 20, 20 }, isRed)); // current dot in the middle
    EXPECT_GT(countWhere({ 90, 125, 20, 20 }, isRed), 10);
    EXPECT_GT(countWhere({ 10, 150, 20, 20 }, notWhite), 20);    // spinner spokes
    EXPECT_GT(countWhere({ 40, 150, 150, 30 }, notWhite), 50);   // border and placeholder
    EXPECT_GT(countWhere({ 10, 190, 80, 30 }, isBlue), 20);      // the button's title
    EXPECT_EQ(countWhere({ 0, 230, 200, 30 }, notWhite), 0);     // nothing spills below
}

TEST_F(RendererTest, DarkBlurDarkensAndBlursWhatIsBeneath)
{
    // Stripes one point wide under the blur become an even dark grey.
    for (int x = 0; x < 100; x += 2)
        add({ double(x), 0, 1, 100 }, Color::black());
    auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
    blur->setFrame({ 50, 0, 50, 100 });
    root->addSubview(blur);
    auto image = kit::Renderer::renderView(*root, 1.0);
    EXPECT_EQ(image->pixel(10, 50), 0xff000000u);
    EXPECT_EQ(image->pixel(11, 50), white);
    uint32_t a = image->pixel(70, 50), b = image->pixel(71, 50);
    EXPECT_NEAR(int(a & 0xff), int(b & 0xff), 12);
    EXPECT_LT(int(a & 0xff), 100);
}

// A blur drawn again over the same backdrop gives the same picture (the kept
// result), a changed backdrop a new one; drawn inside a clip (one view's
// part of the window drawn again) it writes nothing outside the clip.
TEST_F(RendererTest, DarkBlurFollowsItsBackdropAndStaysInsideTheClip)
{
    std::vector<std::shared_ptr<View>> stripes;
    for (int x = 0; x < 100; x += 2)
        stripes.push_back(add({ double(x), 0, 1, 100 }, Color::black()));
    auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
    blur->setFrame({ 50, 0, 50, 100 });
    root->addSubview(blur);
    auto first = kit::Renderer::renderView(*root, 1.0);
    auto again = kit::Renderer::renderView(*root, 1.0);
    EXPECT_EQ(std::memcmp(first->data(), again->data(), size_t(first->stride()) * first->pixelHeight()), 0);
    for (auto& stripe : stripes)
        stripe->setBackgroundColor(Color::white());
    auto changed = kit::Renderer::renderView(*root, 1.0);
    EXPECT_GT(int(changed->pixel(70, 50) & 0xff), int(first->pixel(70, 50) & 0xff) + 20) << "the backdrop went white";

    // The white backdrop's picture, drawn again over the striped one inside a
    // clip that holds the blur view.
    auto clipped = std::make_shared<kit::Image>(*first);
    kit::drawIntoPixels(clipped->data(), 100, 100, clipped->stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1.0);
        context.clipToRect({ 40, 0, 60, 100 });
        kit::Renderer::drawViewContents(*root, context);
    });
    EXPECT_EQ(clipped->pixel(75, 30), changed->pixel(75, 30)) << "inside the clip: the new picture";
    EXPECT_EQ(clipped->pixel(45, 30), changed->pixel(45, 30));
    EXPECT_EQ(clipped->pixel(20, 30), first->pixel(20, 30)) << "left of the clip: untouched";

    // A clip that cuts the blur view: its part outside stays as it was.
    auto cut = std::make_shared<kit::Image>(*first);
    kit::drawIntoPixels(cut->data(), 100, 100, cut->stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1.0);
        context.clipToRect({ 40, 0, 60, 50 });
        kit::Renderer::drawViewContents(*root, context);
    });
    for (int y : { 55, 75, 95 })
        EXPECT_EQ(cut->pixel(75, y), first->pixel(75, y)) << "below the clip, at " << y;
}

// A blur cut by the clip (a part of the window drawn again, a little past
// what it keeps) shows inside the clip, farther than the blur's spread from
// its sides, the blur of what lies beneath it now: over the backdrop a
// whole drawing kept (that result serves the part), and over one changed
// inside the clip since (it does not).
TEST_F(RendererTest, ABlurCutByTheClipShowsWhatLiesBeneathItNowInsideTheClip)
{
    root->setFrame({ 0, 0, 400, 300 });
    // Squares as wide as the blur spreads, so its picture is not one even grey.
    std::vector<std::shared_ptr<View>> squares;
    for (int y = 0; y < 300; y += 40)
        for (int x = (y / 40 % 2) * 40; x < 400; x += 80)
            squares.push_back(add({ double(x), double(y), 40, 40 }, Color::fromRGB(0x2050d0)));
    auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
    blur->setFrame(root->bounds());
    root->addSubview(blur);
    auto before = kit::Renderer::renderView(*root, 1.0);
    const Rect clip { 100, 50, 250, 200 };
    const Rect inside = clip.insetBy(3 * blur->blurRadius() + 2, 3 * blur->blurRadius() + 2);
    struct Row {
        const char* what;
        std::function<void()> change;
        bool changes; // the blur inside the clip is not what it was
    };
    const Row rows[] = {
        { "over the backdrop drawn whole before", [] { }, false },
        { "over squares recoloured inside the clip since",
            [&] {
                for (auto& square : squares)
                    if (square->frame().x() >= 160 && square->frame().x() < 280)
                        square->setBackgroundColor(Color::fromRGB(0xd02050));
            },
            true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        auto part = std::make_shared<kit::Image>(*before);
        kit::drawIntoPixels(part->data(), 400, 300, part->stride(), [&](cairo_t* cr) {
            kit::GraphicsContext context(cr, 1.0);
            context.clipToRect(clip);
            kit::Renderer::drawViewContents(*root, context);
        });
        auto whole = kit::Renderer::renderView(*root, 1.0);
        int differ = 0;
        for (int y = int(inside.minY()); y < int(inside.maxY()); ++y)
            for (int x = int(inside.minX()); x < int(inside.maxX()); ++x)
                differ += part->pixel(x, y) != whole->pixel(x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(part->pixel(220, 150) != before->pixel(220, 150), row.changes);
    }
}

// Blurs of one size over like backdrops give like pictures wherever they
// lie, and a blur over another backdrop of that size gives its own: tiles
// over one pattern, a tile over a crossed pattern, drawn after that tile
// alone.
TEST_F(RendererTest, LikeBlursShowTheirOwnBackdropsWhereverTheyLie)
{
    root->setFrame({ 0, 0, 300, 100 });
    auto stripes = [&](double left, bool across) {
        for (int at = 0; at < 100; at += 3)
            add(across ? Rect { left, double(at), 100, 1 } : Rect { left + at, 0, 1, 100 }, Color::fromRGB(0x2050d0));
    };
    auto blurAt = [&](double left) {
        auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
        blur->setFrame({ left + 23, 4, 47, 91 });
        root->addSubview(blur);
    };
    stripes(200, true);
    blurAt(200);
    auto crossedAlone = kit::Renderer::renderView(*root, 1.0);
    stripes(0, false);
    stripes(100, false);
    blurAt(0);
    blurAt(100);
    auto all = kit::Renderer::renderView(*root, 1.0);
    int differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(all->pixel(x + 100, y), all->pixel(x, y)) << "the second tile at " << x << "," << y;
            ASSERT_EQ(all->pixel(x + 200, y), crossedAlone->pixel(x + 200, y)) << "the crossed tile at " << x << "," << y;
            differ += x >= 23 && x < 70 && y >= 4 && y < 95 && all->pixel(x + 200, y) != all->pixel(x, y);
        }
    EXPECT_GT(differ, 47 * 91 / 2) << "the crossed tile shows its own backdrop, not the first tile's";
}

// Before the first frame is drawn a blur is not kept, and draws just what
// it draws after: the launch's picture, then the same scene once the first
// frame is out (blurred afresh), then again (from the kept result).
TEST_F(RendererTest, ABlurDrawnBeforeTheFirstFrameIsTheBlurDrawnAfter)
{
    // A blur wholly in view is blurred where it lies before the first
    // frame; one its parent cuts reads past what it may write, so it must
    // not be, or the pixels outside the parent would be blurred too.
    // Stripes of its own colour each, so no result kept from another
    // drawing serves it.
    struct Case {
        const char* name;
        bool cutByParent;
        uint32_t stripes;
    };
    for (const Case& c : { Case { "wholly in view", false, 0xd02050 }, Case { "cut by its parent", true, 0x20d050 } }) {
        SCOPED_TRACE(c.name);
        root = std::make_shared<View>(Rect { 0, 0, 120, 100 });
        root->setBackgroundColor(Color::white());
        for (int at = 0; at < 120; at += 4)
            add({ double(at), 0, 2, 100 }, Color::fromRGB(c.stripes));
        auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Light);
        if (c.cutByParent) {
            auto parent = std::make_shared<View>(Rect { 30, 20, 50, 40 });
            parent->setClipsToBounds(true);
            root->addSubview(parent);
            blur->setFrame({ -17, -13, 83, 61 });
            parent->addSubview(blur);
        } else {
            blur->setFrame({ 13, 7, 83, 61 });
            root->addSubview(blur);
        }
        kit::firstFrame().expect();
        auto launch = kit::Renderer::renderView(*root, 2.0);
        kit::firstFrame().drawn();
        auto after = kit::Renderer::renderView(*root, 2.0);
        auto kept = kit::Renderer::renderView(*root, 2.0);
        const size_t bytes = size_t(launch->stride()) * size_t(launch->pixelHeight());
        EXPECT_EQ(std::memcmp(launch->data(), after->data(), bytes), 0);
        EXPECT_EQ(std::memcmp(launch->data(), kept->data(), bytes), 0);
        EXPECT_NE(launch->pixel(100, 100), after->pixel(100, 190)) << "the blur shows: its pixels are not the stripes beside it";
    }
}

} // namespace

namespace {
class IndexedRows : public kit::TableViewDataSource {
public:
    int numberOfSections(kit::TableView&) override { return 5; }
    int numberOfRows(kit::TableView&, int) override { return 8; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override
    {
        return std::make_shared<kit::TableViewCell>(kit::TableViewCell::Style::Default, "");
    }
    std::vector<std::string> sectionIndexTitles(kit::TableView&) override { return { "A", "B", "C", "D", "E" }; }
};
// A view painted over by an opaque view drawn after it is not drawn at all
// (its drawing would be lost), with the picture exactly as before; a cover
// that lets any of it through (translucent, rounded, faded, turned, too
// small, a blur between reading it) leaves it drawn.
TEST_F(RendererTest, AViewPaintedOverOpaquelyIsNotDrawnAndOneThatShowsIs)
{
    enum class Where { Sibling, InFrontOfItsParent, Behind };
    struct Case {
        const char* name;
        Rect cover;
        std::function<void(View& cover)> change;
        Where where;
        bool blurBetween;
        bool drawn;
        kit::Point shows; // where it shows through (none: nowhere)
    };
    auto nothing = [](View&) {};
    const kit::Point none { -1, -1 };
    const Case cases[] = {
        { "an opaque later sibling", { 10, 10, 60, 60 }, nothing, Where::Sibling, false, false, none },
        { "a later view in front of its parent", { 10, 10, 60, 60 }, nothing, Where::InFrontOfItsParent, false, false,
            none },
        { "an opaque cover at fractional pixels", { 10.3, 10.6, 59.4, 59.1 }, nothing, Where::Sibling, false, false,
            none },
        { "an earlier sibling", { 10, 10, 60, 60 }, nothing, Where::Behind, false, true, { 40, 40 } },
        { "a translucent background", { 10, 10, 60, 60 },
            [](View& v) { v.setBackgroundColor(Color::rgba(0, 0, 1, 0.5)); }, Where::Sibling, false, true, { 40, 40 } },
        { "rounded corners", { 10, 10, 60, 60 }, [](View& v) { v.layer().cornerRadius = 30; }, Where::Sibling, false,
            true, none },
        { "a fading cover", { 10, 10, 60, 60 }, [](View& v) { v.setAlpha(0.5); }, Where::Sibling, false, true,
            { 40, 40 } },
        { "a hidden cover", { 10, 10, 60, 60 }, [](View& v) { v.setHidden(true); }, Where::Sibling, false, true,
            { 40, 40 } },
        { "a turned cover", { 10, 10, 60, 60 },
            [](View& v) { v.setTransform(kit::AffineTransform::rotation(0.3)); }, Where::Sibling, false, true, none },
        { "a cover missing half a pixel of its reach", { 22.5, 22.5, 35, 35 }, nothing, Where::Sibling, false, true,
            { 22, 40 } },
        { "a blur between reading it", { 10, 10, 60, 60 }, nothing, Where::Sibling, true, true, none },
    };
    for (const auto& one : cases) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
        // Paints all it may (its bounds and the spill past them), so a pixel
        // of it left showing tells.
        int draws = 0;
        auto container = add({ 0, 0, 100, 100 }, Color::clear());
        auto beneath = add({ 30, 30, 20, 20 }, Color::clear(), container);
        beneath->layer().drawer = [&](kit::GraphicsContext& context, const Rect& bounds) {
            ++draws;
            context.setFillColor(Color::fromRGB(0xff0000));
            context.fillRect(bounds.insetBy(-8, -8));
        };
        if (one.blurBetween) {
            auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
            blur->setFrame({ 0, 40, 100, 50 });
            container->addSubview(blur);
        }
        auto cover = std::make_shared<View>(one.cover);
        cover->setBackgroundColor(Color::fromRGB(0x0000ff));
        one.change(*cover);
        if (one.where == Where::Sibling)
            container->addSubview(cover);
        else if (one.where == Where::InFrontOfItsParent)
            root->addSubview(cover);
        else
            container->insertSubview(cover, 0);

        auto image = kit::Renderer::renderView(*root, 1.0);
        EXPECT_EQ(draws, one.drawn ? 1 : 0) << one.name;
        if (one.shows.x >= 0) {
            EXPECT_GT(image->pixel(int(one.shows.x), int(one.shows.y)) >> 16 & 0xff, 0u) << one.name << ": its red shows";
        }
        if (!one.drawn) {
            EXPECT_EQ(image->pixel(40, 40), blue) << one.name;
            EXPECT_EQ(image->pixel(22, 40), blue) << one.name;
        }
    }
}

// Under a shrinking or growing transform an opaque cover's edge pixels
// are partly painted, so what lies beneath still shows there; its fill
// is left out only on the whole pixels the cover paints over. The picture
// is the one both fills drawn whole give, pixel for pixel.
TEST_F(RendererTest, ABackgroundUnderACoverAtFractionalPixelsKeepsItsEdges)
{
    struct Case {
        double scale;
        Rect frame;
    };
    const Case cases[] = {
        { 0.937, { 10.3, 20.6, 70.2, 40.9 } },
        { 1.213, { 12, 15, 60, 50 } },
        { 0.5, { 11.25, 9.75, 55.5, 61.5 } },
        { 1, { 20.5, 20.5, 40, 40 } },
        { 0.8123, { 3.37, 7.91, 91.13, 83.77 } },
        { 1.97412, { 30.1, 33.3, 40.4, 30.7 } },
        { 0.333, { 0.1, 0.2, 99.7, 99.6 } },
        { 1.5, { 17, 13, 66, 71 } },
    };
    for (const auto& one : cases) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
        auto container = add({ 0, 0, 100, 100 }, Color::clear());
        container->setTransform(kit::AffineTransform::scale(one.scale, one.scale));
        add(one.frame, Color::fromRGB(0xff0000), container);
        add(one.frame, Color::fromRGB(0x0000ff), container);
        auto image = kit::Renderer::renderView(*root, 1.0);

        // Both fills drawn whole, as the renderer places them.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, 50, 50);
        cairo_scale(cr, one.scale, one.scale);
        cairo_translate(cr, -50, -50);
        for (double r : { 1.0, 0.0 }) {
            cairo_rectangle(cr, one.frame.x(), one.frame.y(), one.frame.width(), one.frame.height());
            cairo_set_source_rgb(cr, r, 0, 1 - r);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                uint32_t expected;
                std::memcpy(&expected, data + y * stride + x * 4, 4);
                differing += image->pixel(x, y) != expected;
            }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        EXPECT_EQ(differing, 0) << "scale " << one.scale;
    }
}

// A window's ground is painted only where its drawing leaves some of it
// showing: the picture is the ground painted whole and the drawing over it,
// whatever the pixels held before (here green), for a screen that paints
// every pixel and for one that lets the ground through (translucent,
// rounded, too small, hidden, clear under a blur that reads it).
TEST_F(RendererTest, AGroundShowsWhereTheDrawingLeavesItAsIfPaintedWhole)
{
    struct Case {
        const char* name;
        std::function<void(View& root)> make;
    };
    const Case cases[] = {
        { "an opaque screen", [](View&) {} },
        { "a translucent screen", [](View& root) { root.setBackgroundColor(Color::rgba(0, 0, 1, 0.5)); } },
        { "rounded corners", [](View& root) { root.layer().cornerRadius = 20; } },
        { "a screen short of the window", [](View& root) { root.setFrame({ 10.5, 10, 80, 80 }); } },
        { "a hidden screen", [](View& root) { root.setHidden(true); } },
        { "a blur over a clear screen",
            [](View& root) {
                root.setBackgroundColor(Color::clear());
                auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
                blur->setFrame({ 0, 0, 100, 50 });
                root.addSubview(blur);
            } },
    };
    for (const auto& one : cases) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
        add({ 20, 20, 30, 30 }, Color::fromRGB(0xff0000));
        one.make(*root);
        auto draw = [&](bool wholeGround) {
            auto image = std::make_shared<kit::Image>(200, 200, 2.0);
            kit::drawIntoPixels(image->data(), 200, 200, image->stride(), [&](cairo_t* cr) {
                cairo_set_source_rgb(cr, 0, 1, 0);
                cairo_paint(cr);
                kit::GraphicsContext context(cr, 2);
                context.scaleBy(2, 2);
                if (wholeGround) {
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    cairo_paint(cr);
                    kit::Renderer::drawView(*root, context);
                } else {
                    kit::Renderer::drawView(*root, context, Color::black());
                }
            });
            return image;
        };
        auto whole = draw(true), drawn = draw(false);
        EXPECT_EQ(differing(*whole, *drawn), 0) << one.name;
    }
}

// A plain view that only fills its background draws nowhere past its
// bounds, so an opaque view of its very frame drawn after it (a screen's
// view inside its container's) leaves it out; one that draws more (a
// border, a shadow, a sublayer, a drawing of its own, a look) may spill
// past them and is drawn. The picture is the same either way.
TEST_F(RendererTest, APlainFillUnderAnOpaqueViewOfItsFrameIsLeftOut)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<View>()> make;
        bool leftOut;
    };
    const Case cases[] = {
        { "a plain view", [] { return std::make_shared<View>(); }, true },
        { "a border",
            [] {
                auto view = std::make_shared<View>();
                view->layer().borderWidth = 2;
                view->layer().borderColor = Color::fromRGB(0x00ff00);
                return view;
            },
            false },
        { "a shadow",
            [] {
                auto view = std::make_shared<View>();
                view->layer().shadowOpacity = 1;
                return view;
            },
            false },
        { "a sublayer",
            [] {
                auto view = std::make_shared<View>();
                view->layer().addSublayer(std::make_shared<kit::ShapeLayer>());
                return view;
            },
            false },
        { "a drawing of its layer's",
            [] {
                auto view = std::make_shared<View>();
                view->layer().drawer = [](kit::GraphicsContext&, const Rect&) {};
                return view;
            },
            false },
        { "a label", [] { return std::static_pointer_cast<View>(std::make_shared<kit::Label>()); }, false },
    };
    for (const auto& one : cases) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
        auto beneath = one.make();
        beneath->setFrame({ 10, 20, 60, 50 });
        beneath->setBackgroundColor(Color::fromRGB(0xff0000));
        root->addSubview(beneath);
        auto screen = std::make_shared<View>(beneath->bounds());
        screen->setBackgroundColor(Color::fromRGB(0x0000ff));
        beneath->addSubview(screen);

        auto image = std::make_shared<kit::Image>(200, 200, 2.0);
        kit::CoveredViews::Skip skip = kit::CoveredViews::Skip::None;
        kit::drawIntoPixels(image->data(), 200, 200, image->stride(), [&](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            skip = kit::CoveredViews::find(*root, cr, true).skipOf(*beneath);
        });
        EXPECT_EQ(skip == kit::CoveredViews::Skip::Body, one.leftOut) << one.name;
        auto drawn = kit::Renderer::renderView(*root, 2.0);
        EXPECT_EQ(drawn->pixel(20, 40), one.name == std::string("a border") ? green : blue) << one.name;
        EXPECT_EQ(drawn->pixel(80, 80), blue) << one.name;
    }
}

// A see-through background filled on whole pixels over one colour (its
// parent's fill, with nothing drawn there since) is filled as the colour
// the two make, opaquely: the picture is the one all the fills drawn in
// turn give, pixel for pixel. One cut in part at its edges, over something
// else drawn first or over a parent that draws more is filled as it is.
TEST_F(RendererTest, ASeeThroughFillOverOneColourIsFilledAsTheColourTheyMake)
{
    struct Case {
        const char* name;
        Color parent;
        Rect child;
        Rect sibling; // drawn before the child, in the parent; none when empty
        bool parentDrawsMore;
        bool solid;
    };
    const Color screen = Color::fromRGB(0x1c1c1c);
    const Color list = Color::rgba(0.11, 0.11, 0.11, 0.9);
    const Rect whole { 0, 16, 80, 64 };
    const Case cases[] = {
        { "over its parent's fill", screen, whole, {}, false, true },
        { "over a see-through parent over the root", Color::rgba(0.2, 0.6, 0.9, 0.37), whole, {}, false, true },
        { "on half points, whole pixels at scale 2", screen, { 0.5, 16.5, 79.5, 63 }, {}, false, true },
        { "beside an earlier sibling", screen, whole, { 0, 0, 10, 10 }, false, true },
        { "at a fractional frame", screen, { 0.25, 16, 80, 64 }, {}, false, false },
        { "over an earlier sibling", screen, whole, { 20, 30, 10, 10 }, false, false },
        { "over a parent that draws more", screen, whole, {}, true, false },
    };
    const Rect parentFrame { 10, 10, 80, 80 };
    const Rect drawnByParent { 5, 40, 30, 30 };
    const Color blue = Color::fromRGB(0x2040e0), orange = Color::fromRGB(0xf08020);
    for (const auto& one : cases) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
        auto parent = add(parentFrame, one.parent);
        if (one.parentDrawsMore)
            parent->layer().drawer = [&](kit::GraphicsContext& context, const Rect&) {
                context.setFillColor(orange);
                context.fillRect(drawnByParent);
            };
        if (!one.sibling.isEmpty())
            add(one.sibling, blue, parent);
        auto child = add(one.child, list, parent);

        std::optional<Color> solid;
        auto drawn = std::make_shared<kit::Image>(200, 200, 2.0);
        kit::drawIntoPixels(drawn->data(), 200, 200, drawn->stride(), [&](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            solid = kit::CoveredViews::find(*root, cr, true).solidOf(*child);
            kit::GraphicsContext context(cr, 2);
            kit::Renderer::drawView(*root, context);
        });
        EXPECT_EQ(solid.has_value(), one.solid) << one.name;

        // Every fill drawn whole, in turn.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        auto fill = [&](const Rect& r, const Color& c) {
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
            cairo_fill(cr);
        };
        fill({ 0, 0, 100, 100 }, Color::white());
        fill(parentFrame, one.parent);
        if (one.parentDrawsMore)
            fill(drawnByParent.offsetBy(10, 10), orange);
        if (!one.sibling.isEmpty())
            fill(one.sibling.offsetBy(10, 10), blue);
        fill(one.child.offsetBy(10, 10), list);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                uint32_t expected;
                std::memcpy(&expected, data + y * stride + x * 4, 4);
                differing += drawn->pixel(x, y) != expected;
            }
        cairo_surface_destroy(surface);
        EXPECT_EQ(differing, 0) << one.name;
    }
}

// A view whose own drawing its subviews paint over draws its subviews and
// border only; a subview that leaves an edge of it showing leaves it drawn.
TEST_F(RendererTest, AViewsOwnDrawingUnderAnOpaqueSubviewIsLeftOut)
{
    for (double inset : { -10.0, 0.0 }) {
        root = std::make_shared<View>(Rect { 0, 0, 100, 100 });
        root->setBackgroundColor(Color::white());
        int draws = 0;
        auto parent = add({ 30, 30, 40, 40 }, Color::fromRGB(0xff0000));
        parent->layer().drawer = [&](kit::GraphicsContext&, const Rect&) { ++draws; };
        parent->layer().borderWidth = 2;
        parent->layer().borderColor = Color::fromRGB(0x00ff00);
        add({ inset, inset, 40 - 2 * inset, 40 - 2 * inset }, Color::fromRGB(0x0000ff), parent);

        auto image = kit::Renderer::renderView(*root, 2.0);
        const bool covered = inset < 0;
        EXPECT_EQ(draws, covered ? 0 : 1) << "inset " << inset;
        EXPECT_EQ(image->pixel(100, 100), blue) << "inset " << inset;
        EXPECT_EQ(image->pixel(61, 100), green) << "the border is drawn over the subview, inset " << inset;
    }
}

} // namespace

TEST_F(RendererTest, ATablesSectionIndexIsDrawnAtItsRightEdgeWhereverItScrolls)
{
    root->setFrame({ 0, 0, 200, 300 });
    auto rows = std::make_shared<IndexedRows>();
    auto table = std::make_shared<kit::TableView>(Rect { 0, 0, 200, 300 }, kit::TableView::Style::Plain);
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    table->sectionIndexColor = Color::fromRGB(0xff0000);
    table->setDataSource(rows);
    root->addSubview(table);
    table->layoutIfNeeded();

    auto isRed = [](uint32_t p) { return ((p >> 16) & 0xff) > 160 && ((p >> 8) & 0xff) < 140 && (p & 0xff) < 140; };
    for (double offset : { 0.0, 700.0 }) {
        table->setContentOffset({ 0, offset }, false);
        table->layoutIfNeeded();
        auto image = kit::Renderer::renderView(*root, 1.0);
        int inStrip = 0, elsewhere = 0;
        int titleRows = 0;
        for (int y = 0; y < 300; ++y) {
            bool rowHasRed = false;
            for (int x = 0; x < 200; ++x) {
                bool red = isRed(image->pixel(x, y));
                (x >= 200 - int(kit::TableIndexView::width) ? inStrip : elsewhere) += red ? 1 : 0;
                rowHasRed = rowHasRed || (red && x >= 185);
            }
            titleRows += rowHasRed ? 1 : 0;
        }
        EXPECT_GT(inStrip, 40) << "five letters at offset " << offset;
        EXPECT_EQ(elsewhere, 0) << "nothing of the index outside its strip at offset " << offset;
        // Five lines of 14 points centred in 300: the letters lie between 115 and 185.
        EXPECT_GT(titleRows, 25);
        EXPECT_LE(titleRows, 70);
    }
}

// A left title inset moves the title right by half of it (an optical nudge
// for a play glyph) without cutting a title that fits the room left.
TEST_F(RendererTest, ATitleInsetMovesTheTitleWithoutCuttingIt)
{
    auto button = kit::Button::withTitle("MM");
    button->titleLabel()->setFont(kit::Font::system(20));
    button->setFrame({ 20, 20, 60, 60 });
    root->addSubview(button);
    double natural = button->titleLabel()->sizeThatFits({ 0, 0 }).width;
    ASSERT_GT(natural, 10);
    ASSERT_LE(natural, 50);

    button->layoutIfNeeded();
    Rect plain = button->titleLabel()->frame();
    button->titleEdgeInsets = { 0, 10, 0, 0 };
    button->setNeedsLayout();
    button->layoutIfNeeded();
    Rect nudged = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(nudged.width(), natural) << "the whole title still shows";
    EXPECT_DOUBLE_EQ(nudged.midX(), plain.midX() + 5);
    EXPECT_DOUBLE_EQ(nudged.midY(), plain.midY());
}
