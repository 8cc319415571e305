// The waveform player view: a known tone's shape is drawn, the played part
// takes the progress colour, and a tap or drag seeks.
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/testing/ui/UITest.h"

#include "../kit_media/MediaFixtures.h"

using namespace kit;

namespace {

// Pixels hold the alpha in the top byte, then red, green and blue. That is why the tests shift a
// pixel right by 24 to ask whether anything was drawn at all. The two values match the colours
// SetUp gives the view.
constexpr uint32_t grey = 0xff808080, red = 0xffff0000;

class WaveformPlayerViewTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        installDrawing();
        // One second of loud tone, then one second of silence.
        burst = kit::testing::makeBurst("burst.wav", 1.0, 2.0);
        // The view is 60 high and starts at y 100, so its middle lies at y 130 in the window, the
        // height the taps and drags below use.
        view = WaveformPlayerView::make(Rect{0, 100, 244, 60}, burst, Color::gray(), Color::rgba(1, 0, 0));
        show(std::make_shared<ViewController>());
        window->addSubview(view);
        // The waveform arrives some time after the view is made. A fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(runUntilDone([&] { return view->hasWaveform(); }));
    }
    // The colour drawn a little above the waveform's middle line (where a
    // silent file draws its hairline) at a fraction of its width.
    uint32_t colourAt(double fraction)
    {
        // At scale 1.0 one point is one pixel, so positions in the waveform's rectangle index the
        // picture directly. Row 18 counts from the view's own top, 12 above its middle at 30.
        auto picture = Renderer::renderView(*view, 1.0);
        Rect area = view->waveformRect();
        return picture->pixel(static_cast<int>(area.origin.x + fraction * area.size.width), 18);
    }
    Point windowPoint(double fraction)
    {
        Rect area = view->waveformRect();
        return {area.origin.x + fraction * area.size.width, 130};
    }

    std::string burst;
    std::shared_ptr<WaveformPlayerView> view;
};

} // namespace

TEST_F(WaveformPlayerViewTest, DrawsTheToneWhereItIsLoudAndNothingWhereItIsSilent)
{
    EXPECT_DOUBLE_EQ(view->duration(), 2.0);
    // Over two seconds, 0.25 and 0.45 fall at 0.5 s and 0.9 s, inside the tone, and 0.75 falls at
    // 1.5 s, in the silence.
    EXPECT_EQ(colourAt(0.25), grey);
    EXPECT_EQ(colourAt(0.45), grey);
    EXPECT_EQ(colourAt(0.75) >> 24, 0u) << "silence draws nothing";
}

TEST_F(WaveformPlayerViewTest, PlayedPartTakesTheProgressColourAndTheControlPlays)
{
    // A drag that ends where it began serves as a tap.
    kit::testing::drag(*view, {20, 130}, {20, 130}, 1, 0);
    EXPECT_TRUE(view->isPlaying()) << "the leading control starts playback";
    runFor(0.5);
    EXPECT_DOUBLE_EQ(view->currentTime(), 0.5);
    // Half a second of two is a quarter of the width: 0.1 lies in the played part and 0.4 beyond
    // it, both where the tone is loud enough to draw.
    EXPECT_EQ(colourAt(0.1), red);
    EXPECT_EQ(colourAt(0.4), grey);
    kit::testing::drag(*view, {20, 130}, {20, 130}, 1, 0);
    EXPECT_FALSE(view->isPlaying());
}

TEST_F(WaveformPlayerViewTest, TapAndDragSeek)
{
    struct Row {
        double from, to, expected;
    };
    // The expected time is the end fraction times two seconds: 0.75 gives 1.5. An end at 1.4, past
    // the right edge, is held at the full 2.0. The start does not matter, and the rows share one
    // view.
    for (const auto& row : {Row{0.5, 0.5, 1.0}, Row{0.1, 0.75, 1.5}, Row{0.5, 1.4, 2.0}}) {
        kit::testing::drag(*view, windowPoint(row.from), windowPoint(row.to), 4, 0.1);
        EXPECT_NEAR(view->currentTime(), row.expected, 0.02) << row.from << " → " << row.to;
    }
    EXPECT_FALSE(view->isPlaying()) << "seeking alone does not play";
}

TEST_F(WaveformPlayerViewTest, ReusedForAnotherFileFromItsStart)
{
    view->play();
    runFor(0.5);
    std::string other = kit::testing::makeTone("other.wav", 3.0);
    view->setAsset(other);
    EXPECT_FALSE(view->isPlaying()) << "the first file stops";
    EXPECT_FALSE(view->hasWaveform());
    EXPECT_DOUBLE_EQ(view->currentTime(), 0.0);
    ASSERT_TRUE(runUntilDone([&] { return view->hasWaveform(); }));
    EXPECT_DOUBLE_EQ(view->duration(), 3.0);
    // The burst file is silent at this fraction, so grey here can only come from the new file.
    EXPECT_EQ(colourAt(0.75), grey) << "the new file's waveform replaces the old";

    view->resetWaveform();
    EXPECT_FALSE(view->hasWaveform());
    EXPECT_EQ(colourAt(0.25) >> 24, 0u);
}

TEST_F(WaveformPlayerViewTest, ALatePictureOfAnEarlierFileIsDropped)
{
    std::string first = kit::testing::makeTone("first.wav", 1.0);
    std::string second = kit::testing::makeTone("second.wav", 1.0, 440, 44100, 1, 0.0);
    view->setAsset(first);
    view->setAsset(second); // silent: its picture is empty
    runFor(0);
    ASSERT_TRUE(runUntilDone([&] { return view->hasWaveform(); }));
    // The extra time gives a late picture of the first file the chance to arrive, which would
    // colour the pixel checked next.
    runFor(0.1);
    EXPECT_EQ(colourAt(0.5) >> 24, 0u) << "the first file's picture never shows";
}
