/*
 * Checks when a label lays its text out again, by counting the layouts built while a small view
 * tree is drawn, and checks that clipped drawing gives the same pixels as unclipped drawing. The
 * fixture puts one label of 40 rows inside a clipping view of 200 by 100. The counting tests
 * change the label or hand it a finished layout, then draw the tree twice: one build means the
 * text was laid out anew, none means the layout was reused.
 */
#include "kit/draw/ControlLooks.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/draw/TextLayout.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include "kit/testing/TestEnvironment.h"

#include <functional>
#include <thread>

namespace {

using kit::Color;
using kit::Label;
using kit::Rect;
using kit::TextLayout;

std::string rows(int count)
{
    std::string text;
    for (int row = 1; row <= count; ++row)
        text += "Row " + std::to_string(row) + " of a long match report\n";
    return text;
}

class TextLayoutCacheTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::installDrawing();
        root = std::make_shared<kit::View>(Rect { 0, 0, 200, 100 });
        root->setBackgroundColor(Color::white());
        root->setClipsToBounds(true);
        label = std::make_shared<Label>(Rect { 0, 0, 200, 100 });
        label->setNumberOfLines(0);
        label->setFont(kit::Font::named("OpenSans-Regular", 15));
        label->setText(rows(40));
        root->addSubview(label);
    }
    // Layouts built while drawing the tree twice.
    std::uint64_t buildsForTwoDraws()
    {
        // The counter is read through the class and may already be above zero, so only the
        // difference counts. The draws use scales 1 and 2, so a single build also shows that one
        // layout serves both scales.
        auto before = TextLayout::layoutsBuilt();
        kit::Renderer::renderView(*root, 1.0);
        kit::Renderer::renderView(*root, 2.0);
        return TextLayout::layoutsBuilt() - before;
    }
    std::shared_ptr<kit::View> root;
    std::shared_ptr<Label> label;
};

TEST_F(TextLayoutCacheTest, ALabelLaysItsTextOutOnceUntilWhatShapesItChanges)
{
    EXPECT_EQ(buildsForTwoDraws(), 1u);
    EXPECT_EQ(buildsForTwoDraws(), 0u);
    const struct {
        const char* change;
        std::function<void(Label&)> apply;
    } changes[] = {
        { "text", [](Label& l) { l.setText(rows(41)); } },
        { "font", [](Label& l) { l.setFont(kit::Font::named("OpenSans-Bold", 15)); } },
        { "font size", [](Label& l) { l.setFont(kit::Font::named("OpenSans-Bold", 16)); } },
        { "width", [](Label& l) { l.setFrame({ 0, 0, 150, 100 }); } },
        { "lines", [](Label& l) { l.setNumberOfLines(3); } },
        { "alignment", [](Label& l) { l.setTextAlignment(kit::TextAlignment::Center); } },
    };
    // Changes add up on the same label: the font size row finds the bold font already set, so only
    // 15 to 16 differs. The loop leaves the width at 150, which the taller frame below keeps.
    for (const auto& change : changes) {
        change.apply(*label);
        EXPECT_EQ(buildsForTwoDraws(), 1u) << change.change;
    }
    // A taller frame keeps the lines as they are.
    label->setFrame({ 0, 0, 150, 300 });
    EXPECT_EQ(buildsForTwoDraws(), 0u);
}

TEST_F(TextLayoutCacheTest, ALayoutPreparedOnAnotherThreadIsDrawnWithoutLayingOutAgain)
{
    label->setTextColor(Color::fromRGB(0x0000ff));
    TextLayout prepared(label->text(), kit::labelTextStyle(*label));
    // The thread works on the layout by reference; joining at once ends its use before the label
    // gets it. The width is the label's own.
    std::thread([&] { prepared.prepare(label->bounds().width()); }).join();
    kit::useTextLayout(*label, prepared);
    EXPECT_EQ(buildsForTwoDraws(), 0u);

    // One that no longer shows the label's text is not used.
    kit::useTextLayout(*label, TextLayout("Something else", kit::labelTextStyle(*label)));
    EXPECT_EQ(buildsForTwoDraws(), 1u);
}

// A tall label scrolled inside a small clipping view draws only the lines
// in view, and draws them exactly as drawing the whole label does.
TEST_F(TextLayoutCacheTest, ClippedDrawingShowsTheVisibleLinesAsTheWholeDrawingDoes)
{
    label->setText(rows(400));
    label->setTextColor(Color::fromRGB(0x000000));
    const double height = label->sizeThatFits({ 200, 0 }).height;
    ASSERT_GT(height, 4000);
    label->setFrame({ 0, 0, 200, height });
    label->setBackgroundColor(Color::white());
    auto whole = kit::Renderer::renderView(*label, 1.0);

    // Window row y shows label row y + 3000, so rows 3000 to 3099 are compared, inside the height
    // of over 4000 asserted above.
    const int scrolled = 3000;
    label->setFrame({ 0, -scrolled, 200, height });
    auto window = kit::Renderer::renderView(*root, 1.0);
    int ink = 0, differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t shown = window->pixel(x, y);
            // The low byte is blue: near 0 in black text, 255 on white.
            ink += (shown & 0xff) < 128;
            differing += shown != whole->pixel(x, y + scrolled);
        }
    EXPECT_GT(ink, 200); // lines of text are in view
    EXPECT_EQ(differing, 0);
}

} // namespace
