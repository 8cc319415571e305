// The voice changer: the effect table by tag, the stop-delay arithmetic,
// rendered lengths that follow the rate, file names, the "Sound Effects"
// playlist made once, plays that stop by their timer, and the failure toast.
#include "Core/CMSConfig.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "VorOrovur/PlaySoundsViewController.h"
#include "VorOrovur/SoundEffect.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/data/FetchRequest.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/media/Asset.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the voice changer from its arithmetic up to its screen. The plain tests call the effect
// table and the length sums with no window, while the fixture's tests render real tones or push
// the effects screen, play, save, and read back stored items, files, toasts and logged events. A
// save follows a play, since the save button stays hidden until an effect has been played.
// Rendering and picture drawing finish later, so tests wait for their result before checking it.
// This helper gives a sound file's length in seconds, to compare with what the rate predicts.
double seconds(const fs::path& file) { return kit::Asset::make(file.string())->duration().seconds(); }

class VoiceChangerTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        CMSConfig::resetToDefaults();
        auto& theme = CMSConfig::settings().themeStyle;
        theme.highlightColor = kit::Color::rgba(0, 1, 0);
        theme.bgColorNavigationBar = kit::Color::rgba(0.1, 0.1, 0.1);
        // The store starts out empty, so tests can check whole counts of items and playlists.
        StoreContainer::reset();
        ShellOperations::reset();
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        // Sinks are registered with the shared Analytics, so without this a later test's events
        // would still reach this test's sink.
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }
    // The sound comes from the media item or, with a null item, from the loose file's URL. Both
    // are set before the push. The plain root underneath lets a test pop the screen.
    std::shared_ptr<PlaySoundsViewController> open(std::shared_ptr<MediaItem> item,
        std::optional<fs::path> url = std::nullopt)
    {
        auto screen = PlaySoundsViewController::instantiate();
        screen->mediaItem = std::move(item);
        screen->recordedAudioURL = std::move(url);
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        navigation->setNavigationBarHidden(true);
        show(navigation);
        navigation->push(screen, false);
        runFor(0.1);
        return screen;
    }
    // A one-second tone makes the expected lengths easy: 2 s at half rate, two thirds at 1.5. The
    // item is not stored, so whatever the store holds was saved by the screen.
    std::shared_ptr<MediaItem> take()
    {
        kit::testing::makeTone("take.m4a", 1.0);
        auto item = std::make_shared<MediaItem>();
        item->mediaId = "abcde";
        item->title = "My Take";
        item->fileName = "take.m4a";
        return item;
    }
    // Plays the effect, saves it and waits (bounded real time) for one more
    // stored item, or for the toast when one is named.
    bool save(PlaySoundsViewController& screen, ButtonType type, const std::string& toast = "")
    {
        // Counted before the play, so a second save in the same test waits for its own item and
        // not for the earlier one.
        const size_t before = QelCoreDataModel::shared().loadAllMediaItems().size();
        screen.playSoundForButton(*screen.effectButton(type));
        screen.btnSaveSoundEffect_Clicked();
        runFor(1.0);
        return runUntilDone([&] {
            // A failed save stores nothing, so waiting for a new item would run to the time limit;
            // the toast is the sign to wait for instead.
            if (!toast.empty())
                return kit::testing::findByText(*window, toast) != nullptr;
            return QelCoreDataModel::shared().loadAllMediaItems().size() > before;
        });
    }
    bool logged(const std::string& action) const
    {
        for (const auto& event : sink->events())
            if (event.parameters.value("content_type", "") == action)
                return true;
        return false;
    }

    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

} // namespace

TEST(SoundEffectTable, ParametersByTag)
{
    struct Row {
        int tag;
        EffectParameters parameters;
        const char* prefix;
    };
    // The first two values are rate and pitch, and nullopt means the effect leaves that one alone.
    // The whole set is compared, so an effect that gains an extra setting fails too.
    const Row rows[] = {
        { 0, { 0.5f, std::nullopt, false, false, false }, "Slow - " },
        { 1, { 1.5f, std::nullopt, false, false, false }, "Fast - " },
        { 2, { std::nullopt, 1000.0f, false, false, false }, "High Pitch - " },
        { 3, { 0.95f, -368.0f, false, true, true }, "Low Pitch - " },
        { 4, { std::nullopt, std::nullopt, true, false, false }, "Echo - " },
        { 5, { std::nullopt, std::nullopt, false, true, false }, "Reverb - " },
    };
    for (const auto& row : rows) {
        auto type = SoundEffect::buttonType(row.tag);
        // Must stop here on an unknown tag, as the lines below dereference the type.
        ASSERT_TRUE(type) << row.tag;
        EXPECT_EQ(SoundEffect::parameters(*type), row.parameters) << row.tag;
        EXPECT_EQ(SoundEffect::titlePrefix(*type), row.prefix);
    }
    // Tags run from 0 to 5; the neighbours on both sides give no type.
    EXPECT_FALSE(SoundEffect::buttonType(-1));
    EXPECT_FALSE(SoundEffect::buttonType(6));
}

TEST(SoundEffectTable, StopDelayAndRenderLengthFollowTheRate)
{
    // 44100 frames, 11025 played: 0.75 s of the file left.
    EXPECT_DOUBLE_EQ(SoundEffect::stopDelay(44100, 11025, 44100, std::nullopt), 0.75) << "pitch only: no rate";
    // (44100 - 11025) / 44100 = 0.75 s of sound, and at half rate it takes 0.75 / 0.5 = 1.5 s to
    // play.
    EXPECT_DOUBLE_EQ(SoundEffect::stopDelay(44100, 11025, 44100, 0.5f), 1.5);
    // 0.75 / 1.5 = 0.5 s.
    EXPECT_DOUBLE_EQ(SoundEffect::stopDelay(44100, 11025, 44100, 1.5f), 0.5);
    // Everything has been played, so the delay is zero whatever the rate.
    EXPECT_DOUBLE_EQ(SoundEffect::stopDelay(44100, 44100, 44100, 0.5f), 0);
    // Frames are divided by the rate: 44100 / 0.5 = 88200, and below 44100 / 1.5 = 29400. With no
    // rate the count is unchanged.
    EXPECT_EQ(SoundEffect::renderLength(44100, 0.5f), 88200);
    EXPECT_EQ(SoundEffect::renderLength(44100, 1.5f), 29400);
    EXPECT_EQ(SoundEffect::renderLength(44100, std::nullopt), 44100);
}

TEST_F(VoiceChangerTest, RenderedFilesLastAsLongAsTheEffectPlays)
{
    auto source = kit::testing::makeTone("tone.m4a", 1.0);
    struct Row {
        ButtonType type;
        double expected;
    };
    // One second of tone divided by each rate: 1 / 0.5 and 1 / 1.5. Echo has no rate, so its file
    // keeps the source's length.
    for (const Row& row : { Row { ButtonType::slow, 2.0 }, Row { ButtonType::fast, 2.0 / 3 }, Row { ButtonType::echo, 1.0 } }) {
        // All three rows use the same path, so the second and third renders also have to cope with
        // a file already there.
        const auto output = kit::AppPaths::documents() / "out.m4a";
        std::string error;
        auto url = SoundEffect::renderSoundEffect(source, SoundEffect::parameters(row.type), output, &error);
        ASSERT_TRUE(url) << error;
        EXPECT_NEAR(seconds(*url), row.expected, 0.05) << static_cast<int>(row.type);
    }
    std::string error;
    // A missing source returns nothing, fills in the error text and leaves no output file behind.
    EXPECT_FALSE(SoundEffect::renderSoundEffect(kit::AppPaths::documents() / "missing.m4a",
        SoundEffect::parameters(ButtonType::slow), kit::AppPaths::documents() / "never.m4a", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "never.m4a"));
}

TEST_F(VoiceChangerTest, APlayStopsByItsTimerWhenTheEffectHasPlayedOut)
{
    auto screen = open(take());
    EXPECT_EQ(screen->headerView()->lblHeaderTitle()->text(), "Voice Changer");
    EXPECT_TRUE(screen->saveSoundEffectButton()->isHidden());
    EXPECT_FALSE(screen->stopButton()->isEnabled());
    screen->playSoundForButton(*screen->effectButton(ButtonType::slow));
    EXPECT_TRUE(screen->isPlaying());
    // While one effect plays the other tiles are disabled, so a second play cannot start over the
    // first.
    EXPECT_FALSE(screen->effectButton(ButtonType::fast)->isEnabled());
    EXPECT_TRUE(screen->stopButton()->isEnabled());
    EXPECT_FALSE(screen->saveSoundEffectButton()->isHidden());
    EXPECT_EQ(screen->currentAudioEffect(), ButtonType::slow);

    // The one-second tone at half rate plays for about two seconds. Nobody presses Stop, so only
    // the timer can end the play and enable the tiles again.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.1);
        return !screen->isPlaying() && screen->effectButton(ButtonType::fast)->isEnabled();
    }));
    EXPECT_FALSE(screen->stopButton()->isEnabled());

    screen->playSoundForButton(*screen->effectButton(ButtonType::echo));
    navigation->pop(false);
    // Far shorter than the one-second tone, so the play cannot have simply run out: leaving must
    // have stopped it.
    runFor(0.1);
    EXPECT_FALSE(screen->isPlaying()) << "leaving stops the playback";
}

TEST_F(VoiceChangerTest, SavesGetTheirOwnFilesInOnePlaylist)
{
    auto item = take();
    auto screen = open(item);
    ASSERT_TRUE(save(*screen, ButtonType::fast));
    // The same effect on the same item again gives the same title, so only the new media id keeps
    // the two file names apart.
    ASSERT_TRUE(save(*screen, ButtonType::fast));
    EXPECT_TRUE(kit::testing::findByText(*window, "Save sound effect successful!"));
    auto stored = QelCoreDataModel::shared().loadAllMediaItems();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0]->fileName, stored[1]->fileName) << "two items never share one file";
    for (const auto& saved : stored) {
        EXPECT_EQ(saved->title, "Fast - My Take");
        EXPECT_EQ(saved->fileName, "fast-my-take-" + saved->mediaId + ".m4a");
        EXPECT_EQ(saved->type, "audiochanger");
        // 1 / 1.5 is about 0.67 s, and the stored duration is in whole seconds.
        EXPECT_EQ(saved->duration, 0) << "two thirds of a second, cut toward zero";
        // Both items carry the playlist id kept in the defaults, which is how the second save
        // finds the first one's playlist.
        EXPECT_EQ(saved->playlistId, kit::UserDefaults::standard().stringForKey("audiochanger"));
        EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / saved->fileName));
    }
    auto playlists = StoreContainer::shared().viewContext()->count(kit::FetchRequest("MediaPlaylistEntity"));
    ASSERT_TRUE(playlists);
    EXPECT_EQ(*playlists, 1u);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    EXPECT_TRUE(logged("saved-audio-changer-success"));
    // The picture is drawn apart from the save and may land after the item is stored, so it is
    // waited for.
    EXPECT_TRUE(runUntilDone([&] { return fs::exists(kit::AppPaths::documents() / (stored[0]->mediaId + ".png")); }));
}

TEST_F(VoiceChangerTest, NamesWithoutAMediaItemOrTitle)
{
    // Without a title the name is fixed and the id is not used.
    EXPECT_EQ(PlaySoundsViewController::soundEffectFileName(std::nullopt, "abcde"), "temp.m4a");
    // Letters go to lower case, and each run of spaces, colons and dashes becomes one dash, so " -
    // " gives a single "-". The id comes last.
    EXPECT_EQ(PlaySoundsViewController::soundEffectFileName("Echo - 2026-12-14 01:47:10", "abcde"),
        "echo-2026-12-14-01-47-10-abcde.m4a");

    // With no media item there is no title to take, so the saved one is built from the effect's
    // prefix and the current time.
    auto screen = open(nullptr, kit::testing::makeTone("loose.m4a", 0.5));
    ASSERT_TRUE(save(*screen, ButtonType::echo));
    auto stored = QelCoreDataModel::shared().loadAllMediaItems();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->title.rfind("Echo - ", 0), 0u);
    // The time differs on every run, so only the length of the title is compared.
    EXPECT_EQ(stored[0]->title.size(), std::string("Echo - yyyy-MM-dd hh:mm:ss").size()) << stored[0]->title;
}

TEST_F(VoiceChangerTest, AnUnreadableSourceShowsTheExportFailure)
{
    auto item = take();
    // The tone exists under another name; the item now points to a file that does not.
    item->fileName = "gone.m4a";
    auto screen = open(item);
    EXPECT_FALSE(screen->hasAudioFile());
    runFor(0.1);
    // The alert comes up on opening, so it is answered before the effect is played and saved.
    EXPECT_TRUE(kit::testing::answerAlert("OK")) << "the \"Error!\" alert";
    // Even with no readable sound the effect can be picked and saved; the failure shows only at
    // the export.
    ASSERT_TRUE(save(*screen, ButtonType::reverb, "Sorry, can not export this audio effect!"));
    EXPECT_EQ(screen->currentAudioEffect(), ButtonType::reverb);
    EXPECT_TRUE(logged("export-audio-changer-error"));
    EXPECT_TRUE(QelCoreDataModel::shared().loadAllMediaItems().empty());
}

// A waveform picture, as the effects screen saves it: written under the media
// id for a readable file; for a file that cannot be drawn, only the failure event.
TEST_F(VoiceChangerTest, TheWaveformPictureIsSavedOrItsFailureLogged)
{
    saveWaveformPicture(kit::testing::makeTone("drawn.m4a", 0.5), "drawn", kit::sharedMainQueue(), "generate-audio-image-fail");
    EXPECT_TRUE(runUntilDone([] { return fs::exists(kit::AppPaths::documents() / "drawn.png"); }));
    // Checked after the picture has landed, when a failure would already have been logged.
    EXPECT_FALSE(logged("generate-audio-image-fail"));

    const auto junk = kit::AppPaths::documents() / "junk.m4a";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // drawing starts.
    std::ofstream(junk) << "not audio";
    saveWaveformPicture(junk, "junk", kit::sharedMainQueue(), "generate-audio-image-fail");
    EXPECT_TRUE(runUntilDone([&] { return logged("generate-audio-image-fail"); }));
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "junk.png"));

    // A picture still being drawn when the documents folder changes (one
    // test's home gives way to the next) lands where it was asked for. The
    // second home holds the first, so the sound stays readable in both.
    kit::AppPaths::setHome(home / "first");
    // Kept now, because documents() gives another folder once the home changes below.
    const auto asked = kit::AppPaths::documents();
    saveWaveformPicture(kit::testing::makeTone("late.m4a", 0.5), "late", kit::sharedMainQueue(), "late-fail");
    // Switched straight after the request, to catch a picture that looks up its folder only when
    // it is written.
    kit::AppPaths::setHome(home);
    // Either outcome ends the wait, so a failed drawing shows up at once in the next check instead
    // of after the time limit.
    EXPECT_TRUE(runUntilDone([&] { return fs::exists(asked / "late.png") || logged("late-fail"); }));
    EXPECT_TRUE(fs::exists(asked / "late.png"));
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "late.png"));
}

// Each effect tile shows its picture above its title: white pixels in the
// tile's upper middle, where the picture sits, and the title under it.
TEST_F(VoiceChangerTest, EveryEffectTileShowsItsPicture)
{
    auto screen = open(take());
    window->layoutIfNeeded();
    // At scale 1 one point is one pixel, so the view positions below can index the picture
    // directly.
    auto picture = kit::Renderer::renderView(*window, 1.0);
    for (int tag = 0; tag < 6; ++tag) {
        auto tile = screen->effectButton(static_cast<ButtonType>(tag));
        ASSERT_TRUE(tile) << tag;
        // In window coordinates, which are also the picture's, since the whole window was
        // rendered.
        const kit::Rect frame = tile->convert(tile->bounds(), nullptr);
        int lit = 0;
        // Scans from 15% to 55% of the height and the middle 40% of the width. On a tile of 100 by
        // 100 that is y 15 to 55 and x 30 to 70, or 1600 pixels, of which more than 40 must be
        // bright.
        for (double y = frame.minY() + frame.height() * 0.15; y < frame.minY() + frame.height() * 0.55; y += 1)
            for (double x = frame.midX() - frame.width() * 0.2; x < frame.midX() + frame.width() * 0.2; x += 1)
                lit += ((picture->pixel(static_cast<int>(x), static_cast<int>(y)) >> 8) & 0xff) > 180;
        EXPECT_GT(lit, 40) << "tile " << tag << " shows its picture";
        const kit::Rect title = tile->titleLabel()->convert(tile->titleLabel()->bounds(), nullptr);
        EXPECT_GT(title.minY(), frame.minY() + frame.height() * 0.55) << "tile " << tag << ": the title is under the picture";
    }
}

// Tiles take no tap while an effect plays, and the Stop none while nothing
// plays: each must look it, or a tap that does nothing looks like a fault.
TEST_F(VoiceChangerTest, TheTilesAndTheStopLookAsTheyTakeATap)
{
    auto screen = open(take());
    // Counts the bright pixels over the view's whole frame in a fresh render, so it measures what
    // is drawn and not what the enabled flag says.
    auto litIn = [&](kit::View& view) {
        window->layoutIfNeeded();
        auto picture = kit::Renderer::renderView(*window, 1.0);
        const kit::Rect frame = view.convert(view.bounds(), nullptr);
        int lit = 0;
        for (double y = frame.minY(); y < frame.maxY(); y += 1)
            for (double x = frame.minX(); x < frame.maxX(); x += 1)
                lit += ((picture->pixel(static_cast<int>(x), static_cast<int>(y)) >> 8) & 0xff) > 180;
        return lit;
    };
    auto& fast = *screen->effectButton(ButtonType::fast);
    auto& stop = *screen->stopButton();
    const int fastAtRest = litIn(fast);
    const int stopAtRest = litIn(stop);
    // The faint check below compares with a tenth of this count, which would mean little if the
    // tile had hardly any bright pixels at rest.
    ASSERT_GT(fastAtRest, 100);

    ASSERT_TRUE(kit::testing::tap(*screen->effectButton(ButtonType::slow)));
    ASSERT_TRUE(screen->isPlaying());
    EXPECT_LT(litIn(fast), fastAtRest / 10) << "a tile that takes no tap is drawn faint, picture and title";
    EXPECT_GT(litIn(stop), stopAtRest + 100) << "the Stop, which now takes a tap, is drawn bright";
    EXPECT_FALSE(kit::testing::tap(fast)) << "the screen under it takes the tap";
    // The tap on the disabled tile changed nothing: the slow effect is still the current one.
    EXPECT_EQ(screen->currentAudioEffect(), ButtonType::slow);

    ASSERT_TRUE(kit::testing::tap(stop));
    EXPECT_FALSE(screen->isPlaying());
    // An exact match: after Stop both views must be drawn as they were before the play, with no
    // dimming left over.
    EXPECT_EQ(litIn(fast), fastAtRest);
    EXPECT_EQ(litIn(stop), stopAtRest);
}
