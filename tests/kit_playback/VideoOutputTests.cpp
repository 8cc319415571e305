#include "kit/draw/Renderer.h"
#include "kit/playback/PlayerVideoOutput.h"
#include "kit/playback/PlayerView.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/ui/ScreenUpdates.h"
#include "kit/ui/Window.h"

#include "../kit_media/MediaFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace kit;

namespace {

// A 30 fps clip whose every picture has a colour of its own, so a pixel
// says which picture is on screen.
class NumberedPictures {
public:
    static constexpr int kPictures = 45;

    static std::string makeClip(const std::string& name)
    {
        std::vector<kit::testing::ColourFrame> frames;
        for (int index = 0; index < kPictures; ++index)
            frames.push_back({index / 30.0, colourOf(index)});
        return kit::testing::makeColourVideo(name, 32, 32, frames, kPictures / 30.0);
    }

    static uint32_t colourOf(int index)
    {
        const uint32_t levels[4] = {0, 85, 170, 255};
        return 0xFF000000u | levels[index % 4] << 16 | levels[index / 4 % 4] << 8 | levels[index / 16 % 4];
    }

    static int indexOf(uint32_t pixel)
    {
        auto level = [](uint32_t value) { return int((value + 42) / 85); };
        return level(pixel >> 16 & 0xff) + 4 * level(pixel >> 8 & 0xff) + 16 * level(pixel & 0xff);
    }
};

class VideoOutputTest : public kit::testing::AppTest {
protected:
    // Plays the numbered clip to its end, drawing the view every 1/60 s of the
    // clock, and gives the pictures never drawn.
    std::vector<int> picturesNeverShown(const PlayerPtr& player, PlayerView& view)
    {
        PlayerVideoOutput decoded(player); // sees how far the item's thread has decoded
        player->play();
        std::set<int> shown;
        while (player->rate() != 0) {
            // The item's thread runs in real time, the clock does not: let it
            // keep ahead. Taking the picture due tells it the position, as the
            // player's own reports would while the clock moves, so it decodes
            // on even when the view does not look.
            const MediaTime now = player->currentTime();
            if (!runUntilDone([&] {
                    decoded.pixelBuffer(now);
                    return decoded.nextPictureTime(now) || now.seconds() > (NumberedPictures::kPictures - 1) / 30.0;
                })) {
                ADD_FAILURE() << "the item's thread stopped decoding at " << now.seconds();
                break;
            }
            runFor(1.0 / 60);
            shown.insert(NumberedPictures::indexOf(Renderer::renderView(view, 1.0)->pixel(16, 16)));
        }
        std::vector<int> missing;
        for (int index = 0; index < NumberedPictures::kPictures; ++index)
            if (!shown.contains(index))
                missing.push_back(index);
        return missing;
    }
};

uint32_t centrePixel(const PixelBufferPtr& buffer)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, buffer->data() + (buffer->height() / 2) * buffer->stride() + (buffer->width() / 2) * 4, 4);
    return pixel;
}

// Near enough to a colour after H.264's rounding.
bool looksLike(uint32_t pixel, uint32_t argb)
{
    for (int shift : {0, 8, 16}) {
        int a = (pixel >> shift) & 0xff;
        int b = (argb >> shift) & 0xff;
        if (std::abs(a - b) > 24)
            return false;
    }
    return true;
}

TEST_F(VideoOutputTest, FramesFollowThePlayerTime)
{
    std::string video = kit::testing::makeColourVideo("colours.mp4", 64, 48,
        {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}, {2.0, 0xFF0000FF}}, 3.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    PlayerVideoOutput output(player);
    EXPECT_FALSE(output.currentPixelBuffer());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    ASSERT_EQ(player->status(), Player::Status::ReadyToPlay);

    struct Step {
        double seconds;
        uint32_t colour;
    };
    // Forward, then back (a fresh start), then ahead again.
    // Pictures are decoded on the item's thread: the first one after a seek is the right one.
    for (auto [seconds, colour] : {Step{0.5, 0xFFFF0000}, Step{1.5, 0xFF00FF00}, Step{2.5, 0xFF0000FF},
             Step{0.2, 0xFFFF0000}, Step{2.9, 0xFF0000FF}}) {
        player->seek(MediaTime::fromSeconds(seconds, 600));
        PixelBufferPtr frame;
        ASSERT_TRUE(runUntilDone([&] { return (frame = output.currentPixelBuffer()) != nullptr; })) << seconds;
        EXPECT_EQ(frame->width(), 64);
        EXPECT_TRUE(looksLike(centrePixel(frame), colour)) << seconds << " " << std::hex << centrePixel(frame);
    }
    EXPECT_FALSE(output.hasNewPixelBuffer(MediaTime::fromSeconds(2.95, 600)));
}

TEST_F(VideoOutputTest, ViewFitsThePictureAndFollowsPlayback)
{
    std::string video = kit::testing::makeColourVideo("wide.mp4", 64, 32, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    view->setPlayer(player);
    // The view turns at the display rate; the player stands still meanwhile.
    auto showsSoon = [&](uint32_t colour) {
        return runUntilDone([&] {
            runFor(1.0 / 30);
            return view->displayedFrame() && looksLike(centrePixel(view->displayedFrame()), colour);
        });
    };
    ASSERT_TRUE(showsSoon(0xFFFF0000));
    Rect rect = view->videoRect();
    EXPECT_DOUBLE_EQ(rect.size.width, 200);
    EXPECT_DOUBLE_EQ(rect.size.height, 100);
    EXPECT_DOUBLE_EQ(rect.origin.y, 50);
    view->setVideoGravity(PlayerView::Gravity::ResizeAspectFill);
    EXPECT_DOUBLE_EQ(view->videoRect().size.height, 200);
    player->play();
    runFor(1.5);
    player->pause();
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1.5);
    EXPECT_TRUE(showsSoon(0xFF00FF00));
}

// What the user sees: the clip's colour inside the picture's rectangle, black in the bars around it.
TEST_F(VideoOutputTest, TheViewDrawsThePictureOnBlack)
{
    std::string video = kit::testing::makeColourVideo("drawn.mp4", 64, 32, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    view->setPlayer(player);
    auto drawnAt = [&](double x, double y) { return Renderer::renderView(*view, 1.0)->pixel(int(x), int(y)); };
    auto showsSoon = [&](uint32_t colour) {
        return runUntilDone([&] {
            runFor(1.0 / 30);
            return looksLike(drawnAt(100, 100), colour);
        });
    };
    ASSERT_TRUE(showsSoon(0xFFFF0000)) << std::hex << drawnAt(100, 100);
    EXPECT_TRUE(looksLike(drawnAt(10, 60), 0xFFFF0000)) << "the picture spans the width";
    EXPECT_TRUE(looksLike(drawnAt(100, 20), 0xFF000000)) << "above the picture: black";
    EXPECT_TRUE(looksLike(drawnAt(100, 180), 0xFF000000)) << "below the picture: black";
    player->seek(MediaTime::fromSeconds(1.5, 600));
    EXPECT_TRUE(showsSoon(0xFF00FF00)) << std::hex << drawnAt(100, 100);
}

// The host draws a player's view again only when the view names a change of
// what it draws (ScreenUpdates), not on every frame other views changed in:
// a new player or none, a new picture, another way of fitting it are each
// named, and the view drawn then shows it; a look that finds nothing new
// names nothing.
TEST_F(VideoOutputTest, TheViewNamesEveryChangeOfWhatItDraws)
{
    std::string video = kit::testing::makeColourVideo("named.mp4", 64, 32, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto window = std::make_shared<Window>(Rect(0, 0, 200, 200));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    window->addSubview(view);
    auto named = [&] {
        auto views = ScreenUpdates::take();
        return std::find(views.begin(), views.end(), view) != views.end();
    };
    auto drawnAt = [&](double x, double y) { return Renderer::renderView(*view, 1.0)->pixel(int(x), int(y)); };
    (void)named();

    view->setPlayer(player);
    EXPECT_TRUE(named()) << "a new player";
    // Drawn, the view asks for pictures at its size: the one it has comes again at that size.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        return looksLike(drawnAt(100, 100), 0xFFFF0000) && view->displayedFrame()->width() == 200;
    }));
    EXPECT_TRUE(looksLike(drawnAt(100, 20), 0xFF000000)) << "fitted: black above the picture";
    (void)named();

    runFor(1);
    EXPECT_FALSE(named()) << "a still player with nothing new";

    view->setVideoGravity(PlayerView::Gravity::ResizeAspectFill);
    EXPECT_TRUE(named()) << "filled instead of fitted";
    EXPECT_TRUE(looksLike(drawnAt(100, 20), 0xFFFF0000)) << std::hex << drawnAt(100, 20);

    player->seek(MediaTime::fromSeconds(1.5, 600));
    ASSERT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        return looksLike(drawnAt(100, 100), 0xFF00FF00);
    }));
    EXPECT_TRUE(named()) << "the picture after a seek";

    view->setPlayer(nullptr);
    EXPECT_TRUE(named()) << "no player";
    EXPECT_TRUE(looksLike(drawnAt(100, 100), 0xFF000000)) << std::hex << drawnAt(100, 100);
}

// The view learns the picture's size on screen when it is drawn; the item's
// thread makes the next pictures at that size (and makes the waiting ones
// again), so putting one on screen is a copy, at whatever scale it is drawn.
TEST_F(VideoOutputTest, PicturesAreMadeAtTheSizeTheViewShowsThem)
{
    std::string video = kit::testing::makeColourVideo("large.mp4", 320, 160, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    view->setPlayer(player);
    struct Case {
        double scale;
        int width, height; // the picture's rectangle on screen, in pixels
    };
    for (auto [scale, width, height] : {Case{1, 200, 100}, Case{2, 400, 200}, Case{0.5, 100, 50}}) {
        std::shared_ptr<Image> drawn;
        ASSERT_TRUE(runUntilDone([&] {
            runFor(1.0 / 30);
            drawn = Renderer::renderView(*view, scale);
            auto frame = view->displayedFrame();
            return frame && frame->width() == width && frame->height() == height;
        })) << "at scale " << scale << ": " << (view->displayedFrame() ? view->displayedFrame()->width() : 0);
        EXPECT_TRUE(looksLike(drawn->pixel(width / 2, height), 0xFFFF0000)) << scale << std::hex << " "
                                                                             << drawn->pixel(width / 2, height);
        EXPECT_TRUE(looksLike(drawn->pixel(width / 2, height / 4), 0xFF000000)) << "above the picture: black";
        EXPECT_TRUE(looksLike(drawn->pixel(2, height), 0xFFFF0000)) << "the picture reaches the left edge";
    }
    player->seek(MediaTime::fromSeconds(1.5, 600));
    ASSERT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        Renderer::renderView(*view, 0.5);
        return view->displayedFrame() && looksLike(centrePixel(view->displayedFrame()), 0xFF00FF00);
    }));
    EXPECT_EQ(view->displayedFrame()->width(), 100) << "pictures after a seek keep the size";
}

// A view that moves to a smaller size frame by frame (the player on its way
// to a corner) draws the pictures it has, scaled, and asks for none at each
// size it passes: each ask has the item's thread make every waiting picture
// again, on the cores those frames are drawn on. Once it rests, its
// pictures come at the size it rests at.
TEST_F(VideoOutputTest, AViewOnTheMoveAsksForPicturesOnlyAtTheSizeItRestsAt)
{
    std::string video = kit::testing::makeColourVideo("moving.mp4", 320, 160, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    view->setPlayer(player);
    ASSERT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        Renderer::renderView(*view, 2);
        auto frame = view->displayedFrame();
        return frame && frame->width() == 400 && frame->height() == 200;
    }));
    // Twenty frames of a move, each at a smaller scale.
    for (int step = 1; step <= 20; ++step) {
        runFor(1.0 / 60);
        const double scale = 2 - step * 0.05;
        auto drawn = Renderer::renderView(*view, scale);
        EXPECT_EQ(view->askedPictureSize(), Size(400, 200)) << "asked again at scale " << scale;
        const int width = int(std::lround(200 * scale)), height = int(std::lround(100 * scale));
        EXPECT_TRUE(looksLike(drawn->pixel(width / 2, height), 0xFFFF0000)) << "the picture drawn scaled at " << scale;
        EXPECT_TRUE(looksLike(drawn->pixel(2, height), 0xFFFF0000)) << "reaching the left edge at " << scale;
    }
    // At rest at scale 1: pictures of that size come.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        Renderer::renderView(*view, 1);
        auto frame = view->displayedFrame();
        return frame && frame->width() == 200 && frame->height() == 100;
    })) << "asked " << view->askedPictureSize().width << "x" << view->askedPictureSize().height;
}

// Played while the main loop takes 12 ms of every 22: each picture must
// reach the screen, since a turn falls in each picture's 33 ms.
TEST_F(VideoOutputTest, ASlowMainLoopDropsNoPictureItCouldShow)
{
    auto player = Player::make(PlayerItem::make(NumberedPictures::makeClip("every.mp4")), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 32, 32));
    view->setPlayer(player);
    auto slowWork = Timer::scheduled(0.022, true, [this](Timer&) { clock->advance(0.012); });
    auto missing = picturesNeverShown(player, *view);
    EXPECT_TRUE(missing.empty()) << missing.size() << " pictures never shown, the first " << missing.front();
}

// A player shown paused for a while (as the app's, which starts a second
// after the item is ready) is looked at only a few times a second; when it
// starts, its next pictures must still show, not the one due after the
// next look.
TEST_F(VideoOutputTest, APlayerStartedAfterStandingStillShowsEveryPicture)
{
    auto player = Player::make(PlayerItem::make(NumberedPictures::makeClip("started.mp4")), AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 32, 32));
    view->setPlayer(player);
    ASSERT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        return view->displayedFrame() != nullptr;
    }));
    runFor(1.1); // standing still, looked at less often
    EXPECT_EQ(NumberedPictures::indexOf(Renderer::renderView(*view, 1.0)->pixel(16, 16)), 0);
    auto missing = picturesNeverShown(player, *view);
    EXPECT_TRUE(missing.empty()) << missing.size() << " pictures never shown, the first " << missing.front();
}

} // namespace
