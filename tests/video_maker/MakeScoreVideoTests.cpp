// The score video maker: slides drawn per match, the video made over the
// built-in track, the made video stored once per run in one playlist, the
// tab badge, paging, and the scene on phone and pad.
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/SlideMatchViewCell.h"
#include "VideoEditor/VideoGenerator.h"
#include "VorOrovur/AudioListViewController.h"

#include "MadeVideoProbe.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/QelCoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreAccess.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

// The index runs through the id, both team names and the home score, so slides drawn from
// different fixtures differ: fixture(2) is "Home 2" against "Away 2", 2 to 0.
Match fixture(int index)
{
    Match match;
    match.matchId = "m" + std::to_string(index);
    match.leagueId = "17";
    match.leagueName = "Premier League";
    match.status = "Played";
    match.team_A_name = "Home " + std::to_string(index);
    match.team_B_name = "Away " + std::to_string(index);
    match.team_A_logo = "";
    match.team_B_logo = "";
    match.fs_A = std::to_string(index);
    match.fs_B = "0";
    return match;
}

// Gives each test a fixed theme, default generator settings and a shell that records tab badges.
// The helpers follow the order a test needs: useLinkedBundle if wanted, then open, then some run
// time for the slides to be drawn, then make.
class MakeScoreVideoTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        auto& theme = CMSConfig::settings().themeStyle;
        theme.textColor = kit::Color::fromRGB(0xEEEEEE);
        theme.textColorNavigationBar = kit::Color::white();
        theme.bgColorNavigationBar = kit::Color::fromRGB(0x181818);
        theme.highlightColor = kit::Color::fromRGB(0x1DB954);
        resetScreenConstants();
        // The generator's settings are static and outlast a test, so an export preset set by one
        // test would otherwise reach the next.
        VideoGenerator::resetSettings();
        ShellOperations::reset();
        // Records each badge call as a value and type pair, in call order; a call without a value
        // is kept as "(none)" so that it still counts.
        FakeShell::installed().setTabBadge = [this](const std::optional<std::string>& value, const std::string& type) {
            badges.emplace_back(value.value_or("(none)"), type);
        };
    }
    void TearDown() override
    {
        // The bundle root is global. It is put back if useLinkedBundle changed it, so that later
        // tests find their resources in the usual place.
        if (m_savedBundleRoot)
            kit::Bundle::setMainRoot(*m_savedBundleRoot);
        // One test ends on the pad profile; the next must start on the phone again.
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        UITest::TearDown();
    }

    // Sets the matches before the screen is shown, and returns while it is still loading: the
    // caller has to run time before the slides exist. Matches are numbered from 1, so slide 0
    // belongs to "Home 1".
    std::shared_ptr<MakeScoreVideoVC> open(int matches)
    {
        auto maker = MakeScoreVideoVC::instantiate();
        std::vector<Match> items;
        for (int i = 0; i < matches; ++i)
            items.push_back(fixture(i + 1));
        maker->matchItems = items;
        // The app's navigation bars are hidden: screens draw their own headers.
        auto navigation = kit::NavigationController::withRoot(maker);
        navigation->setNavigationBarHidden(true);
        show(navigation);
        return maker;
    }

    // Makes the video and waits (bounded real time) for the generator's report.
    bool make(const std::shared_ptr<MakeScoreVideoVC>& maker)
    {
        maker->playOrMakeVideo();
        // True means that the generator stopped within the wait, not that a video was made: a
        // failed run returns true as well, so callers check resultURL. The extra 0.1 s runs after
        // the generator stops, before the caller looks at the screen.
        return runUntilDone([&] { return !VideoGenerator::shared().isGenerating(); }) && (runFor(0.1), true);
    }

    // The bundle as `make run` lays it out: a folder of links to the
    // repository's resources, which lie outside every folder of the app.
    void useLinkedBundle()
    {
        // Kept before the root is replaced, both as the source of the links below and for TearDown
        // to restore.
        m_savedBundleRoot = kit::Bundle::main().root();
        auto linked = home / "run-bundle";
        std::filesystem::create_directories(linked);
        // Links the top-level entries; a folder is linked whole. The targets are made absolute
        // because a relative link would be resolved from the folder that holds the link.
        for (const auto& entry : std::filesystem::directory_iterator(*m_savedBundleRoot))
            std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), linked / entry.path().filename());
        kit::Bundle::setMainRoot(linked);
    }

    std::vector<std::pair<std::string, std::string>> badges;

private:
    std::optional<std::filesystem::path> m_savedBundleRoot;
};

// The pixels in which two pictures of the same size differ (all of them when the sizes differ).
size_t makerSlidesDifferingPixels(const kit::Image& first, const kit::Image& second)
{
    // Returns the larger of the two areas, so 10x10 against 20x10 gives 200. A result of 0
    // therefore also proves that the sizes match.
    if (first.pixelWidth() != second.pixelWidth() || first.pixelHeight() != second.pixelHeight())
        return static_cast<size_t>(std::max(first.pixelWidth() * first.pixelHeight(), second.pixelWidth() * second.pixelHeight()));
    size_t differing = 0;
    for (int y = 0; y < first.pixelHeight(); ++y)
        for (int x = 0; x < first.pixelWidth(); ++x)
            differing += first.pixel(x, y) != second.pixel(x, y);
    return differing;
}

} // namespace

// Follows one run from loading to the stored item, checking that the screen, the file on disk, the
// database row and the badge agree with each other.
TEST_F(MakeScoreVideoTest, ThreeMatchesMakeThreeSlidesAndOneStoredVideo)
{
    auto maker = open(3);
    // Checked before any time runs, while the screen is still loading.
    EXPECT_EQ(maker->lblMessage()->text(), "Loading matches data...");
    EXPECT_FALSE(maker->activityIndicator()->isHidden());
    runFor(1.5);
    ASSERT_EQ(maker->imageItems().size(), 3u);
    EXPECT_EQ(maker->lblIndex()->text(), "1/3") << "the preview starts on the first slide";
    EXPECT_TRUE(maker->audioURL().has_value()) << "the built-in track";
    EXPECT_FALSE(maker->btnPlayVideo()->isHidden());
    EXPECT_EQ(maker->btnPlayVideo()->title(kit::ControlState::Normal), "Make Video");
    // Each slide was drawn from its own match: whole slides differ, by more than a stray pixel.
    const auto& slides = maker->imageItems();
    // Compares each pair once: 0 with 1, 0 with 2, 1 with 2.
    for (size_t a = 0; a < slides.size(); ++a)
        for (size_t b = a + 1; b < slides.size(); ++b)
            EXPECT_GT(makerSlidesDifferingPixels(*slides[a], *slides[b]), 200u) << "slides " << a << " and " << b;

    ASSERT_TRUE(make(maker));
    EXPECT_EQ(VideoGenerator::settings().videoLengthLimit, 15.0);
    EXPECT_FALSE(VideoGenerator::settings().rescaleSingleImage);
    ASSERT_TRUE(maker->resultURL().has_value());
    EXPECT_TRUE(std::filesystem::exists(*maker->resultURL()));
    EXPECT_EQ(maker->btnPlayVideo()->title(kit::ControlState::Normal), "Watch Video");
    EXPECT_TRUE(maker->soundWaveView()->isHidden());
    EXPECT_FALSE(maker->btnShare()->isHidden());

    auto stored = QelCoreDataModel::shared().loadMadeVideoItems();
    ASSERT_EQ(stored.size(), 1u);
    const MediaItem& item = *stored.front();
    // The run's output name ties the records together: it is the stored item's id and, with ".m4v"
    // added, the name of the file.
    std::string name = VideoGenerator::settings().outputFileName;
    EXPECT_EQ(name.size(), 5u);
    EXPECT_EQ(item.mediaId, name);
    EXPECT_EQ(item.fileName, name + ".m4v");
    EXPECT_EQ(maker->resultURL()->filename(), item.fileName);
    EXPECT_EQ(item.type, "makevideo");
    // The fallback of -1 tells a missing duration from a stored zero.
    EXPECT_EQ(item.duration.value_or(-1), 0);
    // The playlist's id is also kept in the user defaults under "makevideo"; the item must point
    // to that same playlist.
    EXPECT_EQ(item.playlistId, kit::UserDefaults::standard().stringForKey("makevideo"));
    EXPECT_EQ(item.fileSize, std::filesystem::file_size(*maker->resultURL()));
    EXPECT_FALSE(item.fileSizeText.value_or("").empty());
    // The title is a time stamp that changes with the run, so its length of 19 characters is
    // compared and not its text.
    EXPECT_EQ(item.title.size(), std::string("yyyy-MM-dd hh:mm:ss").size());
    // Comparing the whole list also fails on a second badge call, not just on a wrong value.
    EXPECT_EQ(badges, (std::vector<std::pair<std::string, std::string>> {{"1", "VideoFilesVC"}}));
}

// Each run opens a new screen, so the shared playlist has to be found again from what was stored
// and not from the state of the first screen.
TEST_F(MakeScoreVideoTest, TwoRunsShareOneMakeVideoPlaylist)
{
    for (int run = 0; run < 2; ++run) {
        auto maker = open(1);
        runFor(1.5);
        ASSERT_TRUE(make(maker));
        ASSERT_TRUE(maker->resultURL().has_value());
    }
    auto stored = QelCoreDataModel::shared().loadMadeVideoItems();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->playlistId, stored[1]->playlistId);
    auto playlists = StoreAccess::viewContext()->fetch(kit::FetchRequest(RadioFavouriteModel::mediaPlaylistEntity));
    ASSERT_TRUE(playlists);
    ASSERT_EQ(playlists->size(), 1u);
    EXPECT_EQ(playlists->at(0)->text("title"), "Make Video");
    EXPECT_EQ(playlists->at(0)->text("type"), "makevideo");
    // Sharing a playlist must not mean sharing an id: each run adds its own item.
    EXPECT_NE(stored[0]->mediaId, stored[1]->mediaId);
}

TEST_F(MakeScoreVideoTest, PagingStopsAtBothEnds)
{
    auto maker = open(3);
    runFor(1.5);
    struct Step {
        int tag;
        int expected;
    };
    // Tag 1 steps back and tag 0 steps forward. From slide 0 the first step back stays at 0, two
    // steps forward reach 2, a third stays at 2, and the way back ends with another held step at
    // 0.
    const Step steps[] = {{1, 0}, {0, 1}, {0, 2}, {0, 2}, {1, 1}, {1, 0}, {1, 0}};
    for (const auto& step : steps) {
        maker->moveMatch(step.tag);
        EXPECT_EQ(maker->currentMatchIndex(), step.expected);
        EXPECT_EQ(maker->lblIndex()->text(), std::to_string(step.expected + 1) + "/3");
        EXPECT_EQ(maker->matchView()->lblTeamAName()->text(), "Home " + std::to_string(step.expected + 1));
    }
}

// Once the slides are drawn the preview shows the first one, where the
// video starts, not the last one drawn.
TEST_F(MakeScoreVideoTest, ThePreviewOpensOnTheFirstSlide)
{
    auto maker = open(3);
    runFor(1.5);
    ASSERT_EQ(maker->imageItems().size(), 3u);
    EXPECT_EQ(maker->lblIndex()->text(), "1/3");
    EXPECT_EQ(maker->currentMatchIndex(), 0);
    // Renders the live view and compares it with the stored slide, so the check covers what is
    // drawn and not just the index and the label.
    auto shown = kit::Renderer::renderView(*maker->matchView(), 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(makerSlidesDifferingPixels(*shown, *maker->imageItems()[0]), 0u) << "the first slide is on screen";
    // Without a visible difference between the first and last slides, the match above could not
    // tell which one is shown.
    EXPECT_GT(makerSlidesDifferingPixels(*shown, *maker->imageItems()[2]), 0u);
}

TEST_F(MakeScoreVideoTest, FiveSlidesCycleTheBackgrounds)
{
    // Three backgrounds repeat in order: index 3 gives the first one again and index 4 the second.
    const char* expected[] = {"stadiumbg.jpg", "stadium1.png", "stadium2.jpg", "stadiumbg.jpg", "stadium1.png"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(MakeScoreVideoVC::backgroundName(i), expected[i]);
}

TEST_F(MakeScoreVideoTest, TheSceneRendersOnPhoneAndPad)
{
    for (const auto& profile : {kit::DeviceProfile::phone(), kit::DeviceProfile::pad()}) {
        kit::Screen::setProfile(profile);
        // Runs after the profile is set and before the screen is opened, so that the layout does
        // not use constants from the previous device.
        resetScreenConstants();
        window->setFrame({0, 0, profile.size.width, profile.size.height});
        auto maker = open(2);
        runFor(2.5);
        // Scale 1 gives one pixel per point, so view coordinates below can be used directly as
        // pixel positions and the image is as wide as the profile.
        auto image = kit::Renderer::renderView(*window, 1);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), static_cast<int>(profile.size.width));
        // The slide is drawn under the header: its stadium pitch shows green
        // near its bottom edge; below the slide the screen's background.
        kit::Rect slide = maker->matchView()->convert(maker->matchView()->bounds(), nullptr);
        EXPECT_GT(slide.width(), 300);
        uint32_t pitch = image->pixel(static_cast<int>(slide.minX() + 10), static_cast<int>(slide.maxY() - 6));
        // Bits 8 to 15 hold green and bits 16 to 23 red. A pixel ending in 3a7d2c passes, since 7d
        // is more than 3a.
        EXPECT_GT((pitch >> 8) & 0xff, (pitch >> 16) & 0xff) << std::hex << pitch;
        EXPECT_FALSE(maker->btnPlayVideo()->isHidden());
        kit::Rect play = maker->btnPlayVideo()->convert(maker->btnPlayVideo()->bounds(), nullptr);
        EXPECT_LE(play.maxY(), profile.size.height);
        EXPECT_EQ(maker->lblIndex()->text(), "1/2") << "the preview starts on the first slide";
    }
}

// Runs the generator twice on one screen, first with a preset that makes it fail, then with the
// preset cleared, to show that a failure leaves the screen ready for another run.
TEST_F(MakeScoreVideoTest, AFailedRunShowsWhyAndCanBeTriedAgain)
{
    auto maker = open(1);
    runFor(1.5);
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.exportPreset = "NoSuchPreset"; });
    ASSERT_TRUE(make(maker));
    EXPECT_FALSE(maker->resultURL().has_value());
    EXPECT_EQ(maker->lblMessage()->text(), "Could not make the video. Try again.");
    EXPECT_FALSE(maker->lblMessage()->isHidden());
    EXPECT_TRUE(maker->activityIndicator()->isHidden());
    EXPECT_FALSE(maker->btnPlayVideo()->isHidden());
    EXPECT_EQ(maker->btnPlayVideo()->title(kit::ControlState::Normal), "Make Video");
    // A failed run must leave neither a stored item nor a badge that points to a video which does
    // not exist.
    EXPECT_TRUE(QelCoreDataModel::shared().loadMadeVideoItems().empty());
    EXPECT_TRUE(badges.empty());

    // Clearing the optional removes the bad preset; the settings are shared, so it would otherwise
    // fail the second run too.
    VideoGenerator::updateSettings([](VideoGeneratorSettings& s) { s.exportPreset.reset(); });
    ASSERT_TRUE(make(maker));
    EXPECT_TRUE(maker->resultURL().has_value());
    EXPECT_EQ(QelCoreDataModel::shared().loadMadeVideoItems().size(), 1u);
}

TEST_F(MakeScoreVideoTest, AChosenTrackReplacesTheBuiltInOneAndTheObserverGoesWithTheScreen)
{
    // Registered before chooseAudio, which presents this scene.
    AudioListViewController::registerScene();
    auto maker = open(1);
    runFor(1.5);
    auto& centre = kit::NotificationCenter::defaultCenter();
    maker->chooseAudio();
    EXPECT_EQ(centre.observerCount(MakeScoreVideoVC::audioChosenNotification), 1u);
    auto chooser = std::dynamic_pointer_cast<AudioListViewController>(maker->presentedViewController());
    ASSERT_TRUE(chooser) << "the track chooser is presented";
    EXPECT_FALSE(chooser->isChooseMultiple) << "one music track";
    // The later choice wins over the earlier one, and a payload that is not a list is ignored:
    // after the three posts the track is still second.m4a, resolved inside the documents folder.
    centre.post(MakeScoreVideoVC::audioChosenNotification, kit::Json::array({{{"fileName", "first.m4a"}}}));
    centre.post(MakeScoreVideoVC::audioChosenNotification, kit::Json::array({{{"fileName", "second.m4a"}}}));
    centre.post(MakeScoreVideoVC::audioChosenNotification, "not a list");
    EXPECT_EQ(maker->audioURL(), kit::AppPaths::documents() / "second.m4a");
    // The strip's one player view now shows the chosen track.
    ASSERT_TRUE(maker->soundWaveView()->waveFromPlayerView);
    EXPECT_EQ(maker->soundWaveView()->waveFromPlayerView->url(), (kit::AppPaths::documents() / "second.m4a").string());

    // Showing another controller removes the screen from the window, and the reset below drops the
    // test's own reference. If the weak pointer still does not expire, something such as a
    // callback or timer is holding the screen.
    show(std::make_shared<kit::ViewController>());
    std::weak_ptr<MakeScoreVideoVC> gone = maker;
    maker.reset();
    runFor(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(centre.observerCount(MakeScoreVideoVC::audioChosenNotification), 0u);
}

TEST_F(MakeScoreVideoTest, TheMusicStripShowsTheBuiltInTrackAndStopsWhenTheScreenGoes)
{
    auto maker = open(1);
    runFor(0.5);
    EXPECT_FALSE(maker->soundWaveView()->waveFromPlayerView) << "the strip waits a second after the last slide";
    runFor(1.5);
    // Holding the player here keeps it alive after the screen has gone, so its stopped state can
    // still be read at the end.
    auto player = maker->soundWaveView()->waveFromPlayerView;
    ASSERT_TRUE(player);
    EXPECT_EQ(std::filesystem::path(player->url()).filename(), "audio-demo.mp3");
    EXPECT_EQ(std::filesystem::path(player->url()), *maker->audioURL());
    EXPECT_FALSE(maker->soundWaveView()->isHidden());
    // The duration becomes known some time after the player is created, so it is waited for and
    // not read at once.
    EXPECT_TRUE(runUntilDone([&] { return player->duration() > 0; }));
    player->play();
    runFor(0.5);
    show(std::make_shared<kit::ViewController>());
    runFor(1);
    EXPECT_FALSE(player->isPlaying());
    // Back at 0 means that the player was stopped and rewound, not merely paused where it was.
    EXPECT_EQ(player->currentTime(), 0);
}

TEST_F(MakeScoreVideoTest, TheMatchListRowsShowTheirMatch)
{
    auto maker = open(1);
    runFor(1.5);
    auto table = maker->matchTableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfRows(0), 0) << "no flow fills the list";

    Match match = fixture(1);
    match.date_utc = "2019-05-04";
    match.time_utc = "20:45:00";
    // The table reads visibleMatchItems, which is separate from matchItems: the match passed to
    // open gave no rows above.
    maker->visibleMatchItems = {match};
    table->reloadData();
    runFor(0.1);
    auto cell = std::dynamic_pointer_cast<SlideMatchViewCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblLeageName()->text(), "Premier League");
    EXPECT_EQ(cell->lblTeamA()->text(), "Home 1");
    EXPECT_EQ(cell->lblTeamB()->text(), "Away 1");
    EXPECT_EQ(cell->lblTime()->text(), "20:45");
    // The score label carries the match's date here, although the fixture has a score: 2019-05-04
    // reads "Sat, May 4". The time label drops the seconds of 20:45:00.
    EXPECT_EQ(cell->lblScore()->text(), "Sat, May 4");
    EXPECT_EQ(table->rectForRow({0, 0}).height(), SlideMatchViewCell::rowHeight);
}

TEST_F(MakeScoreVideoTest, TheVideoShowsEachSlideInTurnOverTheBuiltInMusic)
{
    // Comes before open, so that the screen finds its built-in track through the links.
    useLinkedBundle();
    auto maker = open(3);
    runFor(1.5);
    ASSERT_EQ(maker->imageItems().size(), 3u);
    // The music strip draws the linked track.
    auto strip = maker->soundWaveView()->waveFromPlayerView;
    ASSERT_TRUE(strip);
    // A duration above zero shows that the file behind the link was really opened, before the
    // generator is asked to use it.
    EXPECT_TRUE(runUntilDone([&] { return strip->duration() > 0; })) << "the music strip stays empty";

    ASSERT_TRUE(make(maker));
    ASSERT_TRUE(maker->resultURL().has_value()) << maker->lblMessage()->text();
    auto made = probeMadeVideo(*maker->resultURL());
    ASSERT_TRUE(made.opened);
    // The 20-second track under three slides of five seconds: a slide every
    // five seconds, and fifteen seconds of it heard.
    ASSERT_EQ(made.frameTimes.size(), 3u);
    // One decoded picture per slide, at 0, 5 and 10 seconds; the tolerance of 0.01 s allows for
    // rounding to the stream's time base.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(made.frameTimes[i], 5.0 * static_cast<double>(i), 0.01) << "slide " << i;
    ASSERT_TRUE(made.hasAudio);
    // Encoded sound comes in whole frames, so its length need not be exactly 15 s.
    EXPECT_NEAR(made.audioSeconds, 15, 0.1);
    EXPECT_GT(made.peak, 0.05) << "the sound is the music, not silence";
    EXPECT_TRUE(kit::testing::findByText(*window, "Exported Video Successful"));
}

// The chosen file is never created, so the choice itself is accepted and the failure appears when
// the video is made.
TEST_F(MakeScoreVideoTest, MusicThatCannotBeReadFailsTheRunAndSaysSo)
{
    AudioListViewController::registerScene();
    auto maker = open(2);
    runFor(1.5);
    auto missing = kit::AppPaths::documents() / "gone.m4a";
    maker->chooseAudio();
    kit::NotificationCenter::defaultCenter().post(
        MakeScoreVideoVC::audioChosenNotification, kit::Json::array({{{"fileName", "gone.m4a"}}}));
    ASSERT_EQ(maker->audioURL(), missing);
    // Closes the track chooser first, so that the run starts and reports on the maker's own
    // screen.
    maker->dismiss(false);
    runFor(0.5);

    ASSERT_TRUE(make(maker));
    EXPECT_FALSE(maker->resultURL().has_value());
    EXPECT_EQ(maker->lblMessage()->text(), "Could not make the video. Try again.");
    EXPECT_FALSE(maker->lblMessage()->isHidden());
    EXPECT_EQ(maker->btnPlayVideo()->title(kit::ControlState::Normal), "Make Video");
    // The success message must not appear next to the failure text, and as with a bad preset
    // nothing is stored and no badge is set.
    EXPECT_FALSE(kit::testing::findByText(*window, "Exported Video Successful"));
    EXPECT_TRUE(QelCoreDataModel::shared().loadMadeVideoItems().empty());
    EXPECT_TRUE(badges.empty());
}
