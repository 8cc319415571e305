/*
 * Runs the desktop host without a display and checks the PNG it writes, then covers option
 * parsing, the filter for what may be opened on the desktop, the play/pause key and the window
 * title. The picture tests build a window, run the host until its screenshot delay has passed, and
 * load the file back to compare size and pixels. Work put on the main queue before or during a run
 * is expected to show in the picture. The key test goes through MediaBridge to a delegate that
 * records the events it receives.
 */
#include "kit/host/DesktopOpener.h"
#include "kit/host/DesktopHost.h"
#include "kit/host/MediaBridge.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/playback/PlaybackActivity.h"

#include "kit/base/RunLoop.h"
#include "kit/draw/IconFont.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/Label.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include "kit/testing/TestEnvironment.h"

#include <fstream>

namespace {

using kit::HostOptions;

class DesktopHostTest : public kit::testing::AppTest {
protected:
    void TearDown() override
    {
        // The profile is set through a static call and so outlives a single host. The notch test
        // runs with another device, so the phone profile is put back here.
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        AppTest::TearDown();
    }
};

TEST_F(DesktopHostTest, HeadlessRunWritesTheKeyWindowAsPNG)
{
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::fromRGB(0x00ff00));
    window->makeKeyAndVisible();
    // Work that falls due during the run shows in the picture.
    kit::mainQueue().asyncAfter(0.5, [&] { window->setBackgroundColor(kit::Color::fromRGB(0xff0000)); });

    HostOptions options;
    options.screenshot = home / "screen.png";
    // The colour change falls due at 0.5 seconds and the picture at 1.0, so the window must have
    // turned from green to red by then.
    options.screenshotAfter = 1.0;
    kit::DesktopHost host(options);
    EXPECT_EQ(host.run(), 0);
    ASSERT_TRUE(std::filesystem::exists(home / "screen.png"));
    EXPECT_GT(std::filesystem::file_size(home / "screen.png"), 0u);
    auto image = kit::loadImageFile(home / "screen.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    // The middle of a 750 by 1334 picture. Pixels read as alpha, red, green, blue, so this is
    // opaque red.
    EXPECT_EQ(image->pixel(375, 667), 0xffff0000u);
}

// The host sets fonts up on a thread of its own beside the launch (each
// test runs in a process of its own, so here nothing has set them up
// before): text and icon glyphs in the first picture are drawn as in a
// picture made once that thread is long done.
TEST_F(DesktopHostTest, TheFirstPictureDrawsTextAndIconsAsLaterOnes)
{
    HostOptions options;
    options.screenshot = home / "first.png";
    // Made before any font is asked for, so the labels below are set up while the host's font
    // thread may still be at work.
    auto host = std::make_unique<kit::DesktopHost>(options);
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::fromRGB(0x202020));
    auto icon = std::make_shared<kit::Label>(kit::Rect { 20, 40, 120, 60 });
    icon->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 40));
    // If the icon font lacks a glyph, a plain character stands in, so the label still has text to
    // draw.
    icon->setText(kit::IconFont::glyph("xmark", kit::IconStyle::Solid).value_or("x") + " "
        + kit::IconFont::glyph("chevron-right", kit::IconStyle::Solid).value_or(">"));
    icon->setTextColor(kit::Color::fromRGB(0xffffff));
    window->addSubview(icon);
    auto text = std::make_shared<kit::Label>(kit::Rect { 20, 120, 300, 40 });
    text->setText("Matchday studio: live");
    text->setTextColor(kit::Color::fromRGB(0xffffff));
    window->addSubview(text);
    window->makeKeyAndVisible();
    EXPECT_EQ(host->run(), 0);
    host.reset();

    // A static call that needs no host: the earlier one is already gone, while the window is still
    // held by this test, so both pictures show the same content.
    ASSERT_TRUE(kit::DesktopHost::writeScreenshot(home / "later.png"));
    auto first = kit::loadImageFile(home / "first.png"), later = kit::loadImageFile(home / "later.png");
    ASSERT_TRUE(first && later);
    // The loop reads both pictures at the same coordinates, so their sizes must agree first.
    ASSERT_EQ(first->pixelWidth(), later->pixelWidth());
    ASSERT_EQ(first->pixelHeight(), later->pixelHeight());
    int drawn = 0, differ = 0;
    for (int y = 0; y < first->pixelHeight(); ++y)
        for (int x = 0; x < first->pixelWidth(); ++x) {
            // Counts pixels that differ from the window's background. Without it, two equally
            // blank pictures would pass the comparison.
            drawn += later->pixel(x, y) != 0xff202020u;
            differ += first->pixel(x, y) != later->pixel(x, y);
        }
    EXPECT_GT(drawn, 1000) << "the glyphs and the text are drawn";
    EXPECT_EQ(differ, 0);
}

// A view that, like a carousel cell, takes its colour on the turn after it
// is first laid out.
class FillsAfterLayout : public kit::View {
public:
    using kit::View::View;
    void layoutSubviews() override
    {
        // Layout can run more than once; the flag keeps it to a single queued colour change.
        if (queued)
            return;
        queued = true;
        // The queued block holds the view weakly, so it does not keep the view alive and does
        // nothing if the view is gone by its turn.
        std::weak_ptr<kit::View> weak = sharedView();
        kit::mainQueue().async([weak] {
            if (auto view = weak.lock())
                view->setBackgroundColor(kit::Color::fromRGB(0x0000ff));
        });
    }
    bool queued = false;
};

TEST_F(DesktopHostTest, HeadlessRunLaysTheWindowOutAsADisplayWouldSoWorkALayoutQueuedShows)
{
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->setBackgroundColor(kit::Color::fromRGB(0x00ff00));
    window->makeKeyAndVisible();
    window->addSubview(std::make_shared<FillsAfterLayout>(kit::Rect { 0, 0, 100, 100 }));

    HostOptions options;
    options.screenshot = home / "filled.png";
    options.screenshotAfter = 0.5;
    EXPECT_EQ(kit::DesktopHost(options).run(), 0);
    auto image = kit::loadImageFile(home / "filled.png");
    ASSERT_TRUE(image);
    // Blue here means that the layout ran, its queued block ran after it, and the result was
    // drawn. Green would mean the picture was taken without the view's colour.
    EXPECT_EQ(image->pixel(100, 100), 0xff0000ffu);
}

TEST_F(DesktopHostTest, HeadlessRunWithoutAWindowStillWritesAScreen)
{
    HostOptions options;
    options.screenshot = home / "empty.png";
    EXPECT_EQ(kit::DesktopHost(options).run(), 0);
    auto image = kit::loadImageFile(home / "empty.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 750);
    // A file where a folder should be: the picture cannot be written.
    std::ofstream(home / "plain-file") << "x";
    // The parent of this path is a regular file, so no folder can be made there, and the failure
    // must show in the exit code.
    options.screenshot = home / "plain-file" / "x.png";
    EXPECT_NE(kit::DesktopHost(options).run(), 0);
}

TEST_F(DesktopHostTest, ScreenshotFollowsTheDeviceProfile)
{
    HostOptions options;
    options.device = "notch";
    options.screenshot = home / "notch.png";
    kit::DesktopHost host(options);
    EXPECT_EQ(host.run(), 0);
    auto image = kit::loadImageFile(home / "notch.png");
    ASSERT_TRUE(image);
    // The notch profile is 375 by 812 points at three pixels per point, so the picture is 1125 by
    // 2436.
    EXPECT_EQ(image->pixelWidth(), 375 * 3);
    EXPECT_EQ(image->pixelHeight(), 812 * 3);
}

TEST(HostOptions, ParsesScreenshotFlags)
{
    std::string error;
    // The unknown flag at the end does not make parsing fail, and the flags before it still take
    // effect.
    auto options = HostOptions::parse({ "--screenshot", "out.png", "--after", "2.5", "--other" }, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(options->screenshotAfter, 2.5);
    // No device was given, so this is the default.
    EXPECT_EQ(options->device, "phone");
    EXPECT_FALSE(HostOptions::parse({}, error)->screenshot);
    EXPECT_EQ(HostOptions::parse({ "--device", "pad" }, error)->device, "pad");
    // Arguments that are no flags are files to open, made absolute; the
    // flags' values are not.
    auto withFiles = HostOptions::parse({ "--device", "pad", "song.m4a", "--after", "1", "/music/a b%.mp3" }, error);
    ASSERT_TRUE(withFiles);
    // "pad" and "1" are taken as values of their flags and do not turn up as files. The relative
    // name gets the current folder in front; the absolute one stays as it is, with its space and
    // percent sign untouched.
    EXPECT_EQ(withFiles->files, (std::vector<std::filesystem::path> {
        std::filesystem::current_path() / "song.m4a", "/music/a b%.mp3" }));
    EXPECT_TRUE(HostOptions::parse({ "--screenshot", "out.png" }, error)->files.empty());
    // Covers a flag without its value, a delay that is no number, a negative delay and an unknown
    // device.
    for (auto bad : { std::vector<std::string> { "--screenshot" }, { "--after", "soon" }, { "--after", "-1" },
             { "--after" }, { "--device", "watch" } }) {
        // Cleared each time, so a message left by the previous case cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(HostOptions::parse(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

TEST(DesktopOpener, PassesOnlyWebLinksAndExistingFiles)
{
    struct Case {
        std::string target;
        bool openable;
    };
    // Web links are accepted by their form alone, while file links and absolute paths also need
    // the file to exist. A system may lack /etc/hostname, so those two rows ask the file system
    // for the expected answer. Other schemes, relative paths, leading dashes, a link with a space
    // and empty text are refused.
    const Case cases[] = {
        { "https://example.org/app", true },
        { "http://example.org/a?b=c", true },
        { "file:///etc/hostname", std::filesystem::exists("/etc/hostname") },
        { "/etc/hostname", std::filesystem::exists("/etc/hostname") },
        { "--help", false },
        { "-x https://example.org", false },
        { "javascript:alert(1)", false },
        { "mailto:a@example.org", false },
        { "relative/path.png", false },
        { "/no/such/file.png", false },
        { "https://example.org/a b", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::isDesktopOpenable(c.target), c.openable) << c.target;
    EXPECT_FALSE(kit::openWithDesktop("--help")) << "refused before anything starts";
}

namespace {

// SDLK_AUDIOPLAY: the scan code 261 as a key code (SDL stays private to kit_host).
constexpr int kPlayPauseKey = (1 << 30) | 261;

// Keeps the kinds of events in the order they arrive, so a test can check both how many came and
// which.
struct RemoteControlRecorder : kit::ApplicationDelegate {
    std::vector<kit::RemoteControlEvent::Subtype> events;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override { events.push_back(event.subtype); }
};

class MediaKeyTest : public kit::testing::AppTest {
protected:
    void TearDown() override
    {
        AppTest::TearDown();
    }
};

// The play/pause key follows what really plays, whatever now-playing says.
TEST_F(MediaKeyTest, PlayPauseKeyFollowsThePlayersNotNowPlaying)
{
    auto recorder = std::make_shared<RemoteControlRecorder>();
    kit::Application::shared().setDelegate(recorder);
    kit::MediaBridge bridge(nullptr);
    // Only the address matters: it identifies the player in each report, so every row updates the
    // same player rather than adding another.
    int player = 0;
    struct Row {
        bool playing;
        double nowPlayingRate;
        kit::RemoteControlEvent::Subtype expected;
    };
    // In the first two rows the player and the now-playing rate disagree: playing with rate 0 must
    // give Pause, and stopped with rate 1 must give Play. Following the rate would turn both
    // around. In the third they agree.
    for (auto row : {Row{true, 0, kit::RemoteControlEvent::Pause}, Row{false, 1, kit::RemoteControlEvent::Play},
             Row{true, 1, kit::RemoteControlEvent::Pause}}) {
        kit::PlaybackActivity::report(&player, row.playing);
        kit::NowPlayingInfo info;
        info.playbackRate = row.nowPlayingRate;
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
        // Emptied for each row, so the single event expected below comes from this key press.
        recorder->events.clear();
        EXPECT_TRUE(bridge.handleKey(kPlayPauseKey));
        ASSERT_EQ(recorder->events.size(), 1u);
        EXPECT_EQ(recorder->events[0], row.expected);
    }
}

} // namespace

// The window title names what plays, in plain ASCII around the names, which
// a desktop under a "C" locale takes (an em dash made it keep "Kickmora").
TEST(MediaBridgeTitle, NamesWhatPlaysWithPlainSeparators)
{
    EXPECT_EQ(kit::MediaBridge::windowTitle(std::nullopt), "Kickmora");
    kit::NowPlayingInfo info;
    info.title = "Football Talk 24";
    info.artist = "89.1 FM";
    EXPECT_EQ(kit::MediaBridge::windowTitle(info), "Kickmora - Football Talk 24 - 89.1 FM");
    // An empty artist drops its separator too, leaving no trailing dash.
    info.artist = "";
    EXPECT_EQ(kit::MediaBridge::windowTitle(info), "Kickmora - Football Talk 24");
    // The loop variable is unsigned because a plain char may be signed: byte 0xE2 would then be
    // -30 and slip under the limit.
    for (unsigned char c : kit::MediaBridge::windowTitle(info))
        EXPECT_LT(c, 0x80);
}

