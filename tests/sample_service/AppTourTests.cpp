// The app tour: the app launched on the sample world on a phone, a notched
// phone and a pad, with the banner and the audio mini player where the
// running app draws them (AppWorldTest); every tab, every side-menu
// destination and the screens one tap from them opened the way a person
// would, every tap a finger's (the screen driver: the tab bar and its More
// list, rows, buttons). Each must show content (rows, tiles, a drawing) or
// its own empty state, and each must be left again the way it came: by its
// back button, its close button or Escape.
//
// To add a screen, add a row to tourStops(): where it starts, what to tap
// there, and what it shows.
#include "AppWorldTest.h"
#include "Audio/AudioPlaybackModel.h"
#include "WrittenMedia.h"

#include "App/AppDelegate.h"
#include "App/InterstitialController.h"
#include "App/AppScreens.h"
#include "App/CustomTabbarController.h"
#include "App/SideMenuPresenter.h"
#include "App/SideMenuTableView.h"
#include "App/TabMenuButton.h"
#include "Core/CoreDataModel.h"
#include "Views/LoadingOverlay.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/VoiceRecordView.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MixAudioViewController.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerControlsView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "VideoEditor/ChooseMatchesVC.h"
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MatchSlideShowVC.h"
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "VideoEditor/VideoEditorHomeVC.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/host/PermissionAlert.h"
#include "kit/host/WindowInput.h"
#include "kit/media/AudioFile.h"
#include "kit/playback/AudioCaptureSource.h"
#include "kit/playback/Player.h"
#include "kit/services/AdScreenViewController.h"
#include "kit/services/MobileAds.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/Renderer.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Reachability.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/playback/SoundCard.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"
#include "Video/VideoPlayer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// What a screen of the tour shows once it has settled.
struct TourShows {
    enum class Kind { Content, Message };
    Kind kind = Kind::Content;
    const char* message = nullptr; // the Part's empty state, for Kind::Message
};
constexpr TourShows tourContent {};
constexpr TourShows tourMessage(const char* text) { return { TourShows::Kind::Message, text }; }

// One stop: a start screen (a tab by its section type, or a side-menu row
// as "menu:" + its type), and optionally one tap there that opens the stop.
struct TourStop {
    std::string start;
    std::string name; // what the tap opens; empty: the start screen itself
    std::function<bool(kit::View& startRoot)> tap;
    TourShows shows = tourContent;
    // Steps taken first from the start screen, each on the window (a tap,
    // an answered alert); the tap is made on the screen they lead to.
    std::vector<std::function<bool(kit::Window&)>> via = {};
    // What the stop's action did, judged once the stop shows.
    std::function<void(kit::Window&, kit::ViewController& shown)> check = nullptr;
    // The tap acts where it is made (plays, opens a menu) and opens no screen.
    bool opensScreen = true;
};

bool tourTapIdentifier(kit::View& root, const std::string& identifier)
{
    for (auto& view : kit::testing::findAll<kit::View>(root))
        if (view->identifier() == identifier && view->window() && !view->isHidden())
            return kit::testing::tap(*view);
    return false;
}

// The first cell with a text of the first list or grid on the screen.
bool tourTapFirstCell(kit::View& root)
{
    root.layoutIfNeeded();
    for (auto& table : kit::testing::findAll<kit::TableView>(root))
        if (table->window() && !table->isHidden())
            for (int section = 0; section < table->numberOfSections(); ++section)
                if (table->numberOfRows(section) > 0)
                    return kit::testing::pickRow(*table, { section, 0 });
    for (auto& grid : kit::testing::findAll<kit::CollectionView>(root))
        if (grid->window() && !grid->isHidden())
            for (int section = 0; section < grid->numberOfSections(); ++section)
                if (grid->numberOfItems(section) > 0)
                    return kit::testing::pickItem(*grid, kit::IndexPath { section, 0 });
    return false;
}

// Runs the app until `done`: transfers take real time, timers the clock's.
[[nodiscard]] bool tourSettle(const std::function<bool()>& done) { return kit::testing::runUntilDoneMovingClock(done, 0.1); }

// The row, tile or button showing `text`, once the screen shows it: a
// label takes no touches, what holds it does.
bool tourTapCellWithText(kit::View& root, const std::string& text)
{
    std::shared_ptr<kit::View> item;
    const bool shown = tourSettle([&] {
        root.layoutIfNeeded();
        for (auto view = kit::testing::findByText(root, text); view; view = view->superview())
            if (dynamic_cast<kit::CollectionViewCell*>(view.get()) || dynamic_cast<kit::TableViewCell*>(view.get())
                || dynamic_cast<kit::Control*>(view.get()))
                return (item = view) != nullptr;
        return false;
    });
    return shown && item->window() && kit::testing::tap(*item);
}

// Audio stops: the steps and checks of the radio, sound board, audio
// player, audio tool and recorder stops.
void tourRunFor(double seconds)
{
    kit::mainRunLoop().drain();
    kit::mainRunLoop().runFor(seconds);
}

// Answers the alert on screen, once it comes, with the action of that title.
bool tourAnswerAlert(const std::string& action)
{
    return tourSettle([] { return kit::testing::presentedAlert() != nullptr; }) && kit::testing::answerAlert(action);
}

// The first visible view of type T in the window that passes `pick`.
template <typename T>
std::shared_ptr<T> tourFindShown(kit::View& root, const std::function<bool(T&)>& pick = nullptr)
{
    root.layoutIfNeeded();
    for (auto& view : kit::testing::findAll<T>(root)) {
        bool shown = view->window() != nullptr;
        for (kit::View* v = view.get(); shown && v; v = v->superview().get())
            shown = !v->isHidden() && v->alpha() > 0.01;
        if (shown && (!pick || pick(*view)))
            return view;
    }
    return nullptr;
}

// The audio files in Documents with their lengths in seconds.
std::map<std::string, double> tourAudioFiles()
{
    std::map<std::string, double> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(kit::AppPaths::documents(), error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".m4a")
            if (auto file = kit::AudioFile::openForReading(it->path().string()))
                files[it->path().filename().string()] = static_cast<double>(file->length()) / file->fileFormat().sampleRate;
    return files;
}

// The device the tour's sound reaches.
std::shared_ptr<kit::testing::SoundCard>& tourSoundCard()
{
    static std::shared_ptr<kit::testing::SoundCard> card;
    return card;
}

// The shared audio player's clock moves: the item plays.
void tourExpectAudioPlays(const std::string& what)
{
    auto& player = AudioPlayer::shared().player;
    ASSERT_TRUE(player) << what;
    // The loopback transfer is real: wait until a second and a half lies
    // ahead of the clock, then move the clock one second.
    auto buffered = [&] {
        auto item = player->currentItem();
        auto ranges = item ? item->loadedTimeRanges() : std::vector<kit::TimeRange>();
        return player->rate() > 0 && !ranges.empty()
            && ranges.back().end().seconds() >= player->currentTime().seconds() + 1.5;
    };
    ASSERT_TRUE(kit::testing::runUntilDone(buffered)) << what << ": it plays";
    const double before = player->currentTime().seconds();
    tourRunFor(1.0);
    EXPECT_GT(player->currentTime().seconds(), before + 0.5) << what << ": its clock moves";
}


// Video stops: the video player as a person meets it.
// Runs the app until the video player plays what `which` accepts (the
// file or address it plays): real decoding, the clock's time.
bool tourVideoPlays(const std::function<bool(const std::string& url)>& which)
{
    auto player = VideoPlayer::shared()->screenIfMade();
    auto plays = [&] {
        auto container = player ? player->playerContainerView() : nullptr;
        auto view = container ? container->playerView() : nullptr;
        auto asset = view ? view->asset() : nullptr;
        return view && asset && view->isPlaying() && view->isReadyToPlay() && which(asset->url());
    };
    return tourSettle(plays);
}

// Closes the video player by its ×, brought up by a tap on the picture.
void tourCloseVideoPlayer()
{
    auto player = VideoPlayer::shared()->screenIfMade();
    ASSERT_TRUE(player);
    auto controls = kit::testing::findFirst<PlayerControlsView>(*player->view());
    ASSERT_TRUE(controls && controls->btnQuitPlayer());
    for (int tap = 0; tap < 3 && !tourFindShown<kit::Button>(*controls, [&](kit::Button& button) {
             return &button == controls->btnQuitPlayer().get();
         }); ++tap) {
        ASSERT_TRUE(kit::testing::tap(*player->playerContainerView()));
        tourRunFor(0.5);
    }
    ASSERT_TRUE(kit::testing::tap(*controls->btnQuitPlayer()));
    EXPECT_TRUE(tourSettle([&] { return !player->view()->window() || player->state() == stateOfVC::hidden; }))
        << "the player closes";
    tourRunFor(0.5);
}

const std::vector<TourStop>& tourStops()
{
    auto identifier = [](std::string id) { return [id](kit::View& root) { return tourTapIdentifier(root, id); }; };
    auto text = [](std::string shown) { return [shown](kit::View& root) { return kit::testing::tapText(root, shown); }; };
    auto cell = [](std::string shown) { return [shown](kit::View& root) { return tourTapCellWithText(root, shown); }; };
    // A row of the menu a step opened over the window.
    auto menuRow = [](std::string shown) {
        return [shown](kit::View& root) { return root.window() && tourTapCellWithText(*root.window(), shown); };
    };
    // Steps and checks of the audio stops.
    using Step = std::function<bool(kit::Window&)>;
    using Check = std::function<void(kit::Window&, kit::ViewController&)>;
    auto onWindow = [](std::function<bool(kit::View&)> tap) -> Step { return [tap](kit::Window& window) { return tap(window); }; };
    auto answer = [](std::string action) -> Step { return [action](kit::Window&) { return tourAnswerAlert(action); }; };
    // The microphone prompt comes only while nobody has answered it yet;
    // once it is answered the take runs.
    auto answerIfAsked = [](std::string action) -> Step {
        return [action](kit::Window& window) {
            auto panel = tourFindShown<VoiceRecordView>(window);
            if (!panel || !tourSettle([&] {
                    return kit::testing::presentedAlert() || panel->currentRecordStatus() != RecordStatus::inactive;
                }))
                return false;
            if (kit::testing::presentedAlert() && !kit::testing::answerAlert(action))
                return false;
            return tourSettle([&] { return panel->currentRecordStatus() == RecordStatus::recording; });
        };
    };
    auto wait = [](double seconds) -> Step { return [seconds](kit::Window&) { tourRunFor(seconds); return true; }; };
    // The recorder's button: starts a take, or ends the running one.
    auto recordButton = [](kit::View& root) {
        auto panel = tourFindShown<VoiceRecordView>(root);
        auto button = panel ? panel->btnRecord() : nullptr;
        if (!button)
            return false;
        const auto before = panel->currentRecordStatus();
        EXPECT_TRUE(kit::testing::tap(*button));
        // The first press may ask for the microphone instead.
        return tourSettle([&] { return panel->currentRecordStatus() != before || kit::testing::presentedAlert(); });
    };
    auto soundMenu = [](kit::View& root) {
        auto row = tourFindShown<SoundCollectionViewCell>(root);
        auto button = row ? row->btnDownload.lock() : nullptr;
        return button && kit::testing::tap(*button);
    };
    auto fileMenu = [](kit::View& root) {
        auto row = tourFindShown<AudioRecordItemViewCell>(root);
        auto button = row ? row->btnMore.lock() : nullptr;
        return button && kit::testing::tap(*button);
    };
    auto miniMenu = [](kit::View&) {
        auto bar = AudioShell::shared().miniBarView();
        return bar && bar->window() && !bar->isHidden() && bar->btnMore() && kit::testing::tap(*bar->btnMore());
    };
    Check audioPlays = [](kit::Window&, kit::ViewController&) { tourExpectAudioPlays("the item"); };
    // Rename from a file's menu: the box has the keyboard as it opens, and
    // the typed name is what the list shows.
    Check renamed = [](kit::Window& window, kit::ViewController&) {
        auto alert = kit::testing::presentedAlert();
        ASSERT_TRUE(alert && alert->alertTitle() == "Rename") << "the Rename box is open";
        tourRunFor(0.5); // the box's opening
        // The old name out, a letter a backspace, and the new one in.
        ASSERT_FALSE(alert->textFields().empty());
        const std::string old = alert->textFields().front()->text();
        const auto letters = std::count_if(old.begin(), old.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        ASSERT_TRUE(kit::testing::typeKeys(std::string(static_cast<size_t>(letters), '\b') + "Derby take"))
            << "the Rename box has the keyboard as it opens";
        ASSERT_TRUE(tourAnswerAlert("Save"));
        EXPECT_TRUE(tourSettle([&] {
            return tourFindShown<kit::Label>(window, [](kit::Label& label) { return label.text() == "Derby take"; }) != nullptr;
        })) << "the list shows the typed name";
    };
    Check closeMenu = [](kit::Window& window, kit::ViewController&) {
        // A tap beside the menu closes it.
        auto menu = DPArrowMenu::shared();
        ASSERT_TRUE(menu->isOnScreen());
        const auto frame = menu->popMenuFrame();
        const double height = window.bounds().height();
        ASSERT_TRUE(kit::testing::tapAt(*menu->backgroundView(), { 5, frame.midY() > height / 2 ? 5 : height - 5 }));
        EXPECT_TRUE(kit::testing::runUntilDone([&] { return !menu->isOnScreen(); })) << "the menu closes";
    };
    Check soundPlays = [](kit::Window& window, kit::ViewController&) {
        auto current = AudioPlaybackModel::shared().nowPlaying();
        EXPECT_EQ(current ? current->channelName : "", "Terrace chant");
        auto bar = AudioShell::shared().miniBarView();
        EXPECT_TRUE(bar && bar->window() == &window && !bar->isHidden()) << "the mini player shows";
        tourExpectAudioPlays("the sound");
    };
    Check soundDownloads = [](kit::Window& window, kit::ViewController&) {
        ASSERT_TRUE(tourTapCellWithText(window, "Download"));
        EXPECT_TRUE(tourSettle([] { return std::filesystem::exists(kit::AppPaths::documents() / "chant.mp3"); }))
            << "the sound is downloaded under its own name";
        // The file is in place on the download's worker before the app
        // records it on the main thread: the downloads list reads the record.
        EXPECT_TRUE(tourSettle([] {
            const auto records = CoreDataModel::shared().loadAudioRecordItems();
            return std::any_of(records.begin(), records.end(), [](const RadioItem& item) { return item.channelName == "Terrace chant"; });
        })) << "the download is recorded";
    };
    Check takeSaved = [](kit::Window&, kit::ViewController&) {
        const auto files = tourAudioFiles();
        ASSERT_EQ(files.size(), 1u) << "one saved take";
        EXPECT_GT(files.begin()->second, 1.5) << files.begin()->first << " holds the take";
    };
    // A tick in Choose Tracks, then its Done, where a finger reaches it,
    // hands the track to the joiner's list.
    Check chooserDone = [](kit::Window& window, kit::ViewController& shown) {
        auto chooser = dynamic_cast<AudioListViewController*>(&shown);
        ASSERT_TRUE(chooser) << "Choose Tracks is open";
        ASSERT_FALSE(chooser->audioItems().empty());
        ASSERT_TRUE(kit::testing::pickRow(*chooser->tblData(), { 0, 0 }));
        tourRunFor(0.5);
        ASSERT_TRUE(kit::testing::tap(*chooser->btnDone())) << "Done is where a finger reaches it";
        EXPECT_TRUE(tourSettle([&] {
            auto mix = std::dynamic_pointer_cast<MixAudioViewController>(kit::testing::visibleController());
            return mix && !mix->recordItems().empty();
        })) << "the ticked track is in the joiner's list";
        EXPECT_TRUE(tourSettle([&] { return chooser->view()->window() != &window; })) << "Choose Tracks has closed";
    };
    // The panel's play button beside the waveform: after Save the saved
    // take plays, all of it reaches the device (the output its player made;
    // a sound played earlier may still play in the mini player), and ▶
    // comes back at its end.
    struct TakePlay {
        std::string playGlyph;
        size_t outputsBefore = 0;
    };
    static TakePlay takePlay;
    auto playTake = [](kit::View& root) {
        auto panel = tourFindShown<VoiceRecordView>(root);
        auto button = panel ? panel->btnPlayAudio() : nullptr;
        if (!button)
            return false;
        takePlay.playGlyph = button->currentTitle();
        takePlay.outputsBefore = tourSoundCard()->outputs().size();
        return static_cast<bool>(kit::testing::tap(*button));
    };
    Check takePlays = [](kit::Window& window, kit::ViewController&) {
        auto panel = tourFindShown<VoiceRecordView>(window);
        ASSERT_TRUE(panel && panel->btnPlayAudio());
        EXPECT_NE(panel->btnPlayAudio()->currentTitle(), takePlay.playGlyph) << "⏸ while it plays";
        EXPECT_TRUE(tourSettle([&] { return panel->btnPlayAudio()->currentTitle() == takePlay.playGlyph; }))
            << "it plays to its end";
        const auto files = tourAudioFiles();
        ASSERT_EQ(files.size(), 1u);
        const auto outputs = tourSoundCard()->outputs();
        ASSERT_EQ(outputs.size(), takePlay.outputsBefore + 1) << "the take's player reached the device";
        EXPECT_NEAR(outputs.back().seconds(), files.begin()->second, 0.1) << "all of the saved take";
        EXPECT_GT(outputs.back().rms(), 0.2) << "with the microphone's tone";
    };
    Check longTakeSaved = [](kit::Window& window, kit::ViewController&) {
        const auto files = tourAudioFiles();
        ASSERT_EQ(files.size(), 1u) << "the long take is saved";
        auto panel = tourFindShown<VoiceRecordView>(window);
        ASSERT_TRUE(panel);
        // Its seconds as counted, but for the second of preparing.
        EXPECT_NEAR(files.begin()->second, static_cast<double>(panel->recordDuration()) - VoiceRecordView::prepareSeconds, 1.0)
            << files.begin()->first << " holds the whole take";
    };
    Check takeRemoved = [](kit::Window&, kit::ViewController&) {
        ASSERT_EQ(tourAudioFiles().size(), 1u);
        ASSERT_TRUE(tourAnswerAlert("Remove"));
        tourRunFor(0.5);
        EXPECT_TRUE(tourAudioFiles().empty()) << "the take's file is gone";
    };
    // The score video: two matches chosen, Next, and the music chooser once the slides are drawn.
    Step pickTwoMatches = [](kit::Window&) {
        std::shared_ptr<ChooseMatchesVC> chooser;
        if (!tourSettle([&] {
                chooser = std::dynamic_pointer_cast<ChooseMatchesVC>(kit::testing::visibleController());
                return chooser && chooser->tblScore() && chooser->tblScore()->numberOfSections() > 0
                    && chooser->tblScore()->numberOfRows(0) >= 2;
            }))
            return false;
        return kit::testing::pickRow(*chooser->tblScore(), { 0, 0 }) && kit::testing::pickRow(*chooser->tblScore(), { 0, 1 });
    };
    Step slideShowNext = [](kit::Window&) {
        auto slideShow = std::dynamic_pointer_cast<MatchSlideShowVC>(kit::testing::visibleController());
        return slideShow && slideShow->btnNext() && kit::testing::tap(*slideShow->btnNext());
    };
    Step chooseMusic = [](kit::Window&) {
        auto maker = std::dynamic_pointer_cast<MakeScoreVideoVC>(kit::testing::visibleController());
        auto drawn = [&] {
            auto music = maker ? maker->btnMoreAudio() : nullptr;
            return music && maker->imageItems().size() == 2 && tourFindShown<kit::Button>(*maker->view(), [&](kit::Button& button) {
                return &button == music.get();
            });
        };
        return tourSettle(drawn) && kit::testing::tap(*maker->btnMoreAudio());
    };
    // The round check of the take's row in the track chooser.
    auto takeCheck = [](kit::View& root) {
        auto row = tourFindShown<AudioRecordItemViewCell>(root);
        auto check = row ? row->btnMore.lock() : nullptr;
        return check && kit::testing::tap(*check);
    };
    Check madeOverTake = [](kit::Window&, kit::ViewController& shown) {
        auto* maker = dynamic_cast<MakeScoreVideoVC*>(&shown);
        ASSERT_TRUE(maker) << "the check chose the take and closed the chooser";
        ASSERT_TRUE(kit::testing::tap(*maker->btnPlayVideo())) << "Make Video";
        ASSERT_TRUE(tourSettle([&] { return maker->resultURL().has_value(); })) << maker->lblMessage()->text();
        const std::string made = maker->resultURL()->string();
        EXPECT_EQ(videoFrameTimes(made).size(), 2u) << "one picture per slide";
        const auto takes = tourAudioFiles();
        ASSERT_EQ(takes.size(), 1u);
        int madeRate = 0, takeRate = 0, builtInRate = 0;
        const auto madeSound = readSamples(made, &madeRate);
        const auto takeSound = readSamples((kit::AppPaths::documents() / takes.begin()->first).string(), &takeRate);
        const auto builtIn = readSamples((kit::Bundle::main().root() / "audio-demo.mp3").string(), &builtInRate);
        ASSERT_FALSE(madeSound.empty()) << "the video has sound";
        EXPECT_GT(soundCorrelation(madeSound, madeRate, takeSound, takeRate, 1.5), 0.9) << "the sound is the take";
        EXPECT_LT(std::abs(soundCorrelation(madeSound, madeRate, builtIn, builtInRate, 1.5)), 0.2) << "not the built-in track";
    };
    // The ▶ on the first picture of a grid (a made video, a camera-roll video).
    auto pictureBadge = [](kit::View& root) {
        std::shared_ptr<PhotoItemCollectionViewCell> tile;
        return tourSettle([&] { return (tile = tourFindShown<PhotoItemCollectionViewCell>(root)) && tile->btnPlay(); })
            && kit::testing::tap(*tile->btnPlay());
    };
    Check madeVideoPlays = [](kit::Window&, kit::ViewController&) {
        EXPECT_TRUE(tourVideoPlays([](const std::string& url) { return url.ends_with(".m4v"); })) << "the made video plays";
        tourCloseVideoPlayer();
    };
    Check nextCameraRollVideoFollows = [](kit::Window&, kit::ViewController&) {
        std::string first;
        ASSERT_TRUE(tourVideoPlays([&](const std::string& url) { first = url; return true; })) << "the video plays";
        EXPECT_TRUE(tourVideoPlays([&](const std::string& url) { return url != first; })) << "at its end the next one plays";
        tourCloseVideoPlayer();
    };
    Check storiesOfOneClipInTurn = [](kit::Window&, kit::ViewController&) {
        auto player = VideoPlayer::shared()->screenIfMade();
        std::string clip;
        ASSERT_TRUE(tourVideoPlays([&](const std::string& url) { clip = url; return true; })) << "the story plays";
        const auto first = player->currentVideoId();
        EXPECT_TRUE(tourVideoPlays([&](const std::string& url) { return player->currentVideoId() != first && url == clip; }))
            << "the next story, cut from the same clip, plays";
        const auto second = player->currentVideoId();
        EXPECT_TRUE(tourVideoPlays([&](const std::string&) {
            return player->currentVideoId() != first && player->currentVideoId() != second;
        })) << "and so does the one after it";
        tourCloseVideoPlayer();
    };
    // The video player: a catalogue clip plays (as a tap on a video row);
    // paused, it goes to the corner with its minimise button.
    Step videoInTheCorner = [](kit::Window& window) {
        VideoItem clip;
        clip.videoId = "kmSample001";
        clip.videoTitle = "Rovers 2-1 Athletic: all the goals";
        clip.channelID = "UCkickmoraSampleTV00001";
        VideoPlayer::shared()->play(clip);
        auto player = VideoPlayer::shared()->screen();
        if (!tourSettle([&] { return player->state() == stateOfVC::fullScreen; }))
            return false;
        auto controls = kit::testing::findFirst<PlayerControlsView>(*player->view());
        auto picture = player->playerContainerView();
        auto pause = controls ? controls->btnPlayVideo() : nullptr;
        auto minimise = controls ? controls->btnCloseVideo() : nullptr;
        if (!picture || !pause || !minimise)
            return false;
        // A tap on the picture shows the controls (a second one when the
        // video has just started and shows its bars only).
        for (int tap = 0; tap < 2 && !tourFindShown<kit::Button>(*controls, [&](kit::Button& b) { return &b == pause.get(); });
             ++tap) {
            EXPECT_TRUE(kit::testing::tap(*picture));
            tourRunFor(0.5);
        }
        EXPECT_TRUE(kit::testing::tap(*pause)) << "pause";
        tourRunFor(0.5);
        EXPECT_TRUE(kit::testing::tap(*minimise)) << "minimise";
        window.layoutIfNeeded();
        return tourSettle([&] { return player->state() == stateOfVC::minimized; });
    };
    // A finger at the far corner of the corner player's 44-point square
    // around its ×, away from the glyph.
    auto cornerSquare = [](kit::View& root) {
        auto container = VideoPlayer::shared()->screen()->playerContainerView();
        auto* window = root.window();
        if (!container || !window)
            return false;
        const kit::Rect picture = container->convert(container->bounds(), nullptr);
        window->touches().tap({ picture.maxX() - 42, picture.minY() + 42 });
        return true;
    };
    Check videoClosed = [](kit::Window&, kit::ViewController&) {
        EXPECT_TRUE(tourSettle([] { return VideoPlayer::shared()->screen()->state() == stateOfVC::hidden; }))
            << "the tap beside the × closed the video";
    };
    static const std::vector<TourStop> stops = {
        // The tabs.
        { "HomeViewController", "", nullptr },
        { "MatchesViewController", "", nullptr },
        { "LeagueRankViewController", "", nullptr },
        { "NewsViewController", "", nullptr },
        { "NewsViewController", "article", tourTapFirstCell },
        { "CategoryViewController", "", nullptr },
        { "CategoryViewController2", "", nullptr },
        { "CategoryViewController3", "", nullptr },
        { "SearchViewController", "", nullptr },
        { "RecentVideoViewController", "", nullptr, tourMessage("You have no favourites yet") },
        { "LocalPlaylistVC", "", nullptr, tourMessage("Welcome aboard!") },
        { "MusicLibraryViewController", "", nullptr,
            tourMessage("Add any video to your playlists by searching video. It will appear here!") },
        { "VideoEditorHomeVC", "", nullptr },
        { "VideoFilesVC", "", nullptr, tourMessage("No Video") },
        { "MatchSlideShowVC", "", nullptr },
        { "HistoryViewController", "", nullptr, tourMessage("No listening history yet") },
        { "SoundViewController", "", nullptr },
        { "SoundCategoryVC", "", nullptr },
        { "RecordViewController", "", nullptr, tourMessage("Tap to record") },
        { "RecordListVC", "", nullptr, tourMessage("Import Audio") },
        { "MixAudioViewController", "", nullptr, tourMessage("Pick your tracks") },
        { "web", "", nullptr },
        { "MoreViewController", "", nullptr },
        // One tap from the home feed's header.
        { "HomeViewController", "search", identifier("btnSearch") },
        { "HomeViewController", "favourite radio", identifier("btnFav"), tourMessage("No favourite channels yet") },
        // One tap into the audio tools, sound boards and radio.
        { "MixAudioViewController", "track chooser", text("Add Tracks"),
            tourMessage("You have not any audio files yet. Let click on the Record Button then back here later!") },
        // The side menu's destinations (every row that opens a screen).
        { "menu:score", "", nullptr },
        { "menu:rank", "", nullptr },
        { "menu:news", "", nullptr },
        { "menu:firebase", "", nullptr },
        { "menu:radio", "", nullptr },
        { "menu:sound", "", nullptr },
        { "menu:lcplaylist", "", nullptr, tourMessage("Welcome aboard!") },
        { "menu:favorite", "", nullptr, tourMessage("You have no favourites yet") },
        { "menu:search", "", nullptr },
        { "menu:setting", "", nullptr },
        // One tap from the football lists, the score video maker, the camera
        // roll, the playlists, the library and the More list.
        { "MatchesViewController", "first match", tourTapFirstCell },
        { "menu:score", "first match", tourTapFirstCell },
        { "menu:news", "first article", tourTapFirstCell },
        { "MatchSlideShowVC", "match chooser", identifier("btnAddMatches") },
        { "VideoEditorHomeVC", "first clip", tourTapFirstCell },
        { "LocalPlaylistVC", "new playlist", text("Create New Playlist") },
        { "MusicLibraryViewController", "search", text("Search") },
        { "MoreViewController", "first row", tourTapFirstCell },
        { "CategoryViewController", "search", identifier("btnSearch") },
        // The corner player: a finger just beside its small × closes it.
        { "CategoryViewController", "the corner player's close square", cornerSquare, tourContent, { videoInTheCorner },
            videoClosed, false },
        { "menu:firebase", "search", identifier("btnSearch") },
        // Radio, sound boards, the audio players, the audio tools and the
        // recorder, in the order a person meets them: the first station opens
        // the full player, whose dismissal leaves the mini player; a sound
        // downloaded here lists under Downloads; a take recorded here fills the
        // audio files, their menus and the track chooser.
        { "CategoryChannelsViewController", "", nullptr, tourMessage("News Channels") },
        { "CategoryChannelsViewController", "audio player", tourTapFirstCell, tourContent, {}, audioPlays },
        { "menu:radio", "audio player from a radio category", tourTapFirstCell, tourContent, {}, audioPlays },
        { "SoundCategoryVC", "the mini player's menu", miniMenu, tourMessage("Full"), {}, closeMenu, false },
        { "SoundCategoryVC", "local category", cell("Chants"), tourMessage("Terrace chant") },
        { "SoundCategoryVC", "cloud category", cell("Goal calls"), tourMessage("What a goal!") },
        { "SoundCategoryVC", "a sound in the mini player", cell("Terrace chant"), tourContent, { onWindow(cell("Chants")) },
            soundPlays, false },
        { "SoundCategoryVC", "a sound's menu", soundMenu, tourMessage("Download"), { onWindow(cell("Chants")) },
            soundDownloads, false },
        { "SoundViewController", "", nullptr, tourMessage("Terrace chant") },
        { "RecordViewController", "trim", cell("Trim"), tourContent,
            { onWindow(recordButton), answerIfAsked("OK"), wait(3), onWindow(recordButton), answer("Save") }, takeSaved },
        { "RecordViewController", "the saved take plays", playTake, tourContent, {}, takePlays, false },
        { "RecordViewController", "voice changer", cell("Effects"), tourMessage("Echo") },
        { "RecordViewController", "note", cell("Note"), tourContent },
        { "RecordViewController", "share", cell("Share"), tourMessage("Open") },
        { "RecordListVC", "", nullptr, tourContent },
        { "RecordListVC", "an audio file's menu", fileMenu, tourMessage("Audio Effects"), {}, closeMenu, false },
        { "RecordListVC", "audio player for a file", menuRow("Listen"), tourContent, { onWindow(fileMenu) }, audioPlays },
        { "RecordListVC", "trim a file", menuRow("Edit Audio"), tourContent, { onWindow(fileMenu) } },
        { "RecordListVC", "voice changer for a file", menuRow("Audio Effects"), tourMessage("Echo"), { onWindow(fileMenu) } },
        { "RecordListVC", "rename a file", menuRow("Rename"), tourMessage("Rename"), { onWindow(fileMenu) }, renamed, false },
        { "MixAudioViewController", "track chooser with a take", text("Add Tracks"), tourContent },
        // The score video over the take: the take's round check chooses it,
        // and the made file holds its sound; the made video's ▶ plays it.
        { "MatchSlideShowVC", "the take chosen by its check", takeCheck, tourContent,
            { onWindow(identifier("btnAddMatches")), pickTwoMatches, onWindow(text("Done")), slideShowNext, chooseMusic },
            madeOverTake, false },
        { "VideoFilesVC", "a made video from its picture's play badge", pictureBadge, tourContent, {}, madeVideoPlays, false },
        { "MixAudioViewController", "track chooser's Done", text("Add Tracks"), tourContent, {}, chooserDone, false },
        { "RecordViewController", "remove the take", cell("Remove"), tourMessage("Confirm"), {}, takeRemoved, false },
        // A take of ten minutes (longer than a stream is read for when it is
        // opened) is saved whole.
        { "RecordViewController", "a ten-minute take", nullptr, tourMessage("Tap to record"),
            { onWindow(recordButton), answerIfAsked("OK"), wait(600), onWindow(recordButton), answer("Save") }, longTakeSaved },
        // Videos that follow one another: the camera roll's next video, and
        // the stories cut from one clip.
        { "VideoEditorHomeVC", "a camera-roll video, then the next", pictureBadge, tourContent, {}, nextCameraRollVideoFollows,
            false },
        { "HomeViewController", "stories of one clip in turn", cell("Rovers 2-1 Athletic: all the goals"), tourContent, {},
            storiesOfOneClipInTurn, false },
    };
    return stops;
}

class AppTourTest : public AppWorldTest {
protected:
    // The tour's checks hear the sound card the app world installs.
    void SetUp() override
    {
        AppWorldTest::SetUp();
        tourSoundCard() = std::shared_ptr<kit::testing::SoundCard>(std::shared_ptr<void>(), &soundCard());
    }
    void TearDown() override
    {
        tourSoundCard().reset();
        AppWorldTest::TearDown();
    }

    // Closes an interstitial on screen the way a user would.
    void closeTourInterstitial()
    {
        for (auto& view : kit::testing::findAll<kit::View>(*window))
            if (view->identifier() == "adCloseButton" && view->window()) {
                // The ad takes taps once it has slid in and shown for a moment.
                runFor(kit::ViewController::transitionDuration + kit::AdScreenViewController::inputDelay);
                EXPECT_TRUE(kit::testing::tap(*view));
                EXPECT_TRUE(runUntilDoneMovingClock([] { return !appDelegate().interstitials().isShowing(); }, 0.1)) << "the tapped ad slides away";
                runFor(0.5);
                return;
            }
    }

    // Runs the app until `done`, closing interstitials as they come.
    bool settleClosingAds(const std::function<bool()>& done)
    {
        return runUntilDone([&] {
            kit::mainRunLoop().drain();
            kit::mainRunLoop().runFor(0.1);
            closeTourInterstitial();
            return done();
        });
    }

    std::shared_ptr<kit::ViewController> visible() { return kit::testing::visibleController(); }

    // Opens the start screen: its tab (its bar button, or its row in the
    // More list), or the side menu's row. Returns it.
    std::shared_ptr<kit::ViewController> openStart(const std::string& start)
    {
        // A person taps on once the last screen has gone (its animation ended).
        settle(0.5);
        if (start.starts_with("menu:"))
            return openMenuDestination(start.substr(5));
        auto first = openTab(start);
        if (!first)
            return nullptr;
        // Back to the tab's first screen, where a stop begins.
        if (auto navigation = first->navigationController(); navigation && navigation->topViewController() != first) {
            navigation->popToRoot(false);
            runFor(0.5);
        }
        return first;
    }

    std::shared_ptr<kit::ViewController> openMenuDestination(const std::string& type)
    {
        auto home = openStart("HomeViewController");
        if (!home)
            return nullptr;
        closeTourInterstitial();
        if (!tourTapIdentifier(*home->view(), TabMenuButton::identifier))
            return nullptr;
        menuOpener = home;
        runFor(1);
        auto menu = SideMenuPresenter::shared().menuScreen();
        auto navigation = SideMenuPresenter::shared().menuNavigationController();
        if (!menu || !menu->view()->window())
            return nullptr;
        navigation->popToRoot(false);
        for (const auto& [section, items] : menu->sections())
            for (size_t row = 0; row < items.size(); ++row)
                if (items[row].type == type) {
                    if (!kit::testing::pickRow(*menu->tblMenu(), { section, static_cast<int>(row) }))
                        return nullptr;
                    runFor(1);
                    return navigation->topViewController();
                }
        return nullptr;
    }

    // Texts in the visible rows and tiles under root.
    static std::vector<std::string> cellTexts(kit::View& root)
    {
        std::vector<std::string> texts;
        root.layoutIfNeeded();
        auto collect = [&](kit::View& cell) {
            for (auto v = cell.sharedView(); v; v = v->superview())
                if (v->isHidden())
                    return;
            if (!cell.window())
                return;
            for (auto& label : kit::testing::findAll<kit::Label>(cell))
                if (!label->isHidden() && !label->text().empty())
                    texts.push_back(label->text());
        };
        for (auto& cell : kit::testing::findAll<kit::TableViewCell>(root))
            collect(*cell);
        for (auto& cell : kit::testing::findAll<kit::CollectionViewCell>(root))
            collect(*cell);
        return texts;
    }

    static bool showsTourMessage(kit::View& root, const std::string& text)
    {
        auto view = kit::testing::findByText(root, text);
        for (auto v = view; v; v = v->superview())
            if (v->isHidden() || v->alpha() == 0)
                return false;
        return view && view->window();
    }

    // The share of the screen's body (below its header) drawn in other than
    // its most common colour.
    double drawnShare(kit::View& root)
    {
        window->layoutIfNeeded();
        auto picture = kit::Renderer::renderView(*window, 1.0);
        auto frame = root.convert(root.bounds(), window.get());
        std::map<uint32_t, int> colours;
        int all = 0;
        for (int y = static_cast<int>(frame.y() + 100); y < std::min<int>(static_cast<int>(frame.maxY()), picture->pixelHeight()); y += 3)
            for (int x = static_cast<int>(std::max(0.0, frame.x())); x < std::min<int>(static_cast<int>(frame.maxX()), picture->pixelWidth()); x += 3) {
                ++colours[picture->pixel(x, y)];
                ++all;
            }
        int most = 0;
        for (auto& [colour, count] : colours)
            most = std::max(most, count);
        return all ? 1.0 - double(most) / all : 0.0;
    }

    // A loading cover (a spinner, dimmed or not) over the screen is no
    // content, and it takes the taps meant for the screen, its back button
    // too: a person waits for it to go.
    static bool loadingOver(kit::View& root)
    {
        auto spinner = LoadingOverlay::shared().overlayView;
        return spinner && spinner->window() && spinner->isDescendant(&root);
    }

    bool shows(kit::View& root, const TourShows& what)
    {
        if (loadingOver(root))
            return false;
        if (what.kind == TourShows::Kind::Message)
            return showsTourMessage(root, what.message);
        return !cellTexts(root).empty() || drawnShare(root) > 0.02;
    }

    // Leaves the screen as a person would: the back button at the top left
    // of a pushed screen, the close button or Escape of a presented one.
    bool leave(const std::shared_ptr<kit::ViewController>& stop, const std::shared_ptr<kit::ViewController>& backTo)
    {
        closeTourInterstitial();
        auto root = stop->view();
        window->layoutIfNeeded();
        const double headerBottom = kit::Screen::main().profile().statusBarHeight() + 60;
        for (auto& button : kit::testing::findAll<kit::Button>(*root)) {
            bool shown = button->window() && button->isUserInteractionEnabled();
            for (auto v = std::static_pointer_cast<kit::View>(button); shown && v; v = v->superview())
                shown = !v->isHidden() && v->alpha() > 0.01;
            auto frame = button->convert(button->bounds(), window.get());
            if (!shown)
                continue;
            if (frame.midX() < 70 && frame.midY() < headerBottom && frame.midY() > 0) {
                EXPECT_TRUE(kit::testing::tap(*button));
                return settleClosingAds([&] { return visible() == backTo; });
            }
        }
        if (stop->presentingViewController())
            kit::WindowInput::escape(*window); // the desktop's Escape key
        // An interstitial may come with the navigation; it is closed as it comes.
        return settleClosingAds([&] { return visible() == backTo; });
    }

    // The screen the side menu was last opened over.
    std::shared_ptr<kit::ViewController> menuOpener;
};

} // namespace

TEST_P(AppTourTest, EveryStopShowsContentOrItsEmptyStateAndCanBeLeft)
{
    launch();
    for (const auto& stop : tourStops()) {
        SCOPED_TRACE(stop.start + (stop.name.empty() ? "" : " → " + stop.name));
        auto start = openStart(stop.start);
        ASSERT_TRUE(start) << "the start screen opens";
        closeTourInterstitial();
        const auto opened = start;
        for (size_t step = 0; step < stop.via.size(); ++step) {
            ASSERT_TRUE(stop.via[step](*window)) << "step " << step + 1 << " on the way";
            runFor(1);
            closeTourInterstitial();
            start = visible();
        }
        auto screen = start;
        if (stop.tap) {
            // A person taps once the screen has settled: no loading cover, and its rows in when the tap picks one.
            const bool picksRow = stop.name.starts_with("article") || stop.name.starts_with("first ");
            ASSERT_TRUE(settleClosingAds([&] { return !loadingOver(*start->view()) && (!cellTexts(*start->view()).empty() || !picksRow); }));
            ASSERT_TRUE(stop.tap(*start->view())) << "there is something to tap";
            runFor(1);
            closeTourInterstitial();
            screen = visible();
            if (stop.opensScreen) {
                ASSERT_NE(screen, start) << "the tap opened a screen";
            }
        }
        EXPECT_TRUE(screen->view()->window()) << "on screen";
        // What a tap that opens no screen shows (a menu, the mini player) lies over the window.
        auto& shown = stop.opensScreen ? *screen->view() : static_cast<kit::View&>(*window);
        EXPECT_TRUE(settleClosingAds([&] { return shows(shown, stop.shows); }))
            << (stop.shows.message ? std::string("shows \"") + stop.shows.message + "\"" : "shows content");
        if (stop.check)
            stop.check(*window, *screen);
        if (!stop.opensScreen) {
            if (stop.start.starts_with("menu:")) {
                EXPECT_TRUE(leave(opened, menuOpener)) << "can be left, back to where it was opened; on screen: "
                                                       << typeid(*visible()).name();
            }
            continue;
        }
        if (stop.tap || stop.start.starts_with("menu:")) {
            // Back from a side-menu destination is back in the app, on the screen the menu was opened over.
            auto backTo = stop.tap ? start : menuOpener;
            EXPECT_TRUE(leave(screen, backTo)) << "can be left, back to where it was opened";
            if (stop.tap && stop.start.starts_with("menu:")) {
                EXPECT_TRUE(leave(start, menuOpener)) << "the side-menu destination can be left too";
            }
        }
    }

    // Every tab and every menu row that opens a screen is on the tour, and
    // the menu itself closes by its menu button.
    auto toured = [](const std::string& start) {
        const auto& stops = tourStops();
        return std::any_of(stops.begin(), stops.end(), [&](const TourStop& stop) { return stop.start == start; });
    };
    for (const auto& section : appDelegate().startup().tabbarControllerSections())
        EXPECT_TRUE(toured(section.type)) << "tab " << section.type;
    ASSERT_TRUE(openStart("HomeViewController"));
    closeTourInterstitial();
    auto home = visible();
    ASSERT_TRUE(tourTapIdentifier(*home->view(), TabMenuButton::identifier));
    runFor(1);
    auto menu = SideMenuPresenter::shared().menuScreen();
    ASSERT_TRUE(menu && menu->view()->window());
    for (const auto& [section, items] : menu->sections())
        for (const auto& item : items) {
            if (SideMenuTableView::destinationFor(item.type)) {
                EXPECT_TRUE(toured("menu:" + item.type)) << "menu row " << item.type;
            }
        }
    ASSERT_TRUE(tourTapIdentifier(*menu->view(), TabMenuButton::identifier)) << "the menu shows the menu button";
    runFor(1);
    EXPECT_FALSE(menu->view()->window()) << "which closes it";
    EXPECT_EQ(visible(), home);
}

// The mini player is the overlay the tour's audio stops bring up anyway
// (and a corner video would close at the first of them).
INSTANTIATE_TEST_SUITE_P(Devices, AppTourTest, ::testing::ValuesIn(appScenes(PlayerOverlay::MiniPlayer)), appSceneName);
