// AppWorldTest: the app as it runs, for tests that use it as a person does.
//
// launch() starts the app through kit::Application with its AppDelegate on
// the sample world (SampleFixture: the sample service and a run bundle), on
// a phone, a notched phone or a pad, with what the running app shows over
// its screens: the window banner, filled, and, once audio has played or a
// video was minimised, the audio mini player or the corner video player,
// each brought up by the app's own hand-over and taps and left where the
// app draws it. The microphone hears a tone (its prompt is the window's own
// alert), the photo library is the sample world's, and every sound the app
// plays reaches a SoundCard the test reads. Taps go through the screen
// driver (kit/testing/ui/ScreenDriver.h) only.
//
// A flow test derives from it and runs on every scene:
//
//     class MyFlowTest : public AppWorldTest {};
//     TEST_P(MyFlowTest, RecordSavePlay) { launch(); ... }
//     INSTANTIATE_APP_WORLD_SCENES(MyFlowTest);
//
// or launches one scene of its own with TEST_F and launch(scene). A test
// that cannot have an overlay says why and passes a scene without it.
#pragma once

#include "SampleFixture.h"
#include "WrittenMedia.h"

#include "kit/testing/playback/SoundCard.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/FileChooser.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class CustomTabbarController;

// Which player the window shows over the screens besides the banner; the
// app shows at most one of them (no mini player over a video).
enum class PlayerOverlay { None, MiniPlayer, CornerPlayer };

struct AppScene {
    const char* device; // "phone", "notch" or "pad"
    kit::DeviceProfile (*profile)();
    PlayerOverlay player = PlayerOverlay::MiniPlayer;
    // The window banner, filled; a test that turns it off says why.
    bool banner = true;
};

// Every device with each player overlay: phone, notch and pad, each with
// the mini player and with the corner player.
std::vector<AppScene> appScenes();
// One scene per device with the given player overlay.
std::vector<AppScene> appScenes(PlayerOverlay player);
// "phone_MiniPlayer" and the like, for test names.
std::string appSceneName(const ::testing::TestParamInfo<AppScene>& info);
void PrintTo(const AppScene& scene, std::ostream* out);

#define INSTANTIATE_APP_WORLD_SCENES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Scenes, Suite, ::testing::ValuesIn(appScenes()), appSceneName)

class AppWorldTest : public SampleFixture, public ::testing::WithParamInterface<AppScene> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Launches the app on the test's scene (TEST_P), or on `scene`, and
    // brings up its overlays. Fails the test (fatally) when the app or an
    // overlay does not come up. What reached the sound card until then is
    // forgotten.
    void launch();
    void launch(const AppScene& scene);
    const AppScene& scene() const { return m_scene; }

    // Overlays, as a person brings them up (launch() does, as the scene says).
    // The first station of the sample radio plays in the full audio player
    // (as a tap on it in a radio list), its ˅ closes the player to the mini
    // player, and the mini player's pause stops it there, so later sound is
    // the test's own.
    [[nodiscard]] ::testing::AssertionResult showMiniPlayer();
    // A catalogue clip plays in the video player (as a tap on a video row),
    // its pause button stops it and its minimise button sends it to the corner.
    [[nodiscard]] ::testing::AssertionResult showCornerPlayer();
    // A catalogue clip plays in the video player, as a tap on a video row
    // does; fails unless it comes to play full screen.
    [[nodiscard]] ::testing::AssertionResult playCatalogueClip();
    // The full-screen video's pause, as a finger reaches it (the picture
    // tapped for its controls first); fails unless the video stops.
    [[nodiscard]] ::testing::AssertionResult pauseTheVideo();
    // Whether the video player plays a clip full screen.
    static bool videoPlaysFullScreen();

    // The app's window and tab bar, once launched.
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<CustomTabbarController> tabs;

    // Running the app. settle: the main queue's work, then `seconds` on the
    // manual clock. settleUntil: until `done`, moving the clock a tenth of a
    // second at a time while real work (transfers, decoding) goes on; a hang
    // guard (kit/testing/TestEnvironment.h).
    void settle(double seconds = 1);
    [[nodiscard]] bool settleUntil(const std::function<bool()>& done);

    // The screen the user sees.
    std::shared_ptr<kit::ViewController> visibleScreen();
    // Opens the tab whose screen is `type` (its section type in the settings,
    // "RecordListVC"), as a tap on its bar button does, or through the More
    // list when the bar has no room for it. Returns the tab's first screen.
    std::shared_ptr<kit::ViewController> openTab(const std::string& type);
    // The front-most shown view of type T in the key window (drawn last; on
    // screen, not hidden or transparent, itself or an ancestor) that passes
    // `pick`; none when none is shown.
    template <typename T>
    std::shared_ptr<T> frontMost(const std::function<bool(T&)>& pick = nullptr);
    // Shown: in a window, and neither it nor an ancestor hidden or transparent.
    static bool isShown(const kit::View& view);
    // Taps what holds `text` in the key window, once it shows (a few seconds
    // of the clock at most): the front-most row, tile or control showing it
    // (a label takes no touches, what holds it does).
    [[nodiscard]] ::testing::AssertionResult tapItemShowing(const std::string& text);
    // Waits for the alert, then taps its action.
    [[nodiscard]] ::testing::AssertionResult answerAlertWhenShown(const std::string& action);

    // What reached the sound card since launch() or forgetSound().
    kit::testing::SoundCard::Heard heardSound() const { return m_sound->heard(); }
    kit::testing::SoundCard& soundCard() { return *m_sound; }
    void forgetSound() { m_sound->forget(); }

    // The desktop's file dialog answers every request from now on with
    // these files (a person picking them); nullopt: the person cancels.
    void chooseFiles(std::optional<std::vector<std::string>> paths);
    // How many times the file dialog was opened.
    int fileDialogsOpened() const;

    // A sound file of the sample world, served as the app downloads it.
    std::string sampleSoundURL(const std::string& name = "horn") const;

private:
    AppScene m_scene {};
    std::shared_ptr<kit::testing::SoundCard> m_sound;
    class Chooser;
    std::shared_ptr<Chooser> m_chooser;
    std::unique_ptr<kit::FileChooser::Installation> m_chooserInstallation;
};

template <typename T>
std::shared_ptr<T> AppWorldTest::frontMost(const std::function<bool(T&)>& pick)
{
    auto key = kit::Application::shared().keyWindow();
    if (!key)
        return nullptr;
    key->layoutIfNeeded();
    std::shared_ptr<T> found;
    for (auto& view : kit::testing::findAll<T>(*key))
        if (isShown(*view) && (!pick || pick(*view)))
            found = view;
    return found;
}
