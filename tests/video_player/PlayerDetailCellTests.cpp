// The player's detail cells: the control row's modes, the info row's counts
// and favourite, the rate link, the photo-library rows and the segment bar.
#include "PlayerTestSupport.h"

#include "Core/CMSConfig.h"
#include "Video/AssetItemViewCell.h"
#include "Video/DetailCellLook.h"
#include "Video/PlayerDetailNibs.h"
#include "Video/PlayerNotifications.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "Video/VideoHeaderViewCell.h"
#include "Video/VideoInfoViewCell.h"
#include "Video/VideoSegmentView.h"
#include "Video/VideoShell.h"
#include "Video/testing/FakeVideoShell.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "Core/Constant.h"

#include <algorithm>
#include <sstream>

namespace {

// Registration comes before the load because the nib is looked up by the cell's nibName. Each call
// registers again, so a test can load several cells in any order.
template <typename Cell>
std::shared_ptr<Cell> loadCell()
{
    registerPlayerDetailNibs();
    return kit::Nib::load<Cell>(Cell::nibName);
}

// Serves both cells and puts their favourite changes in one list, which shows the order across the
// two. The other callbacks are empty because no test here looks at them.
class RecordingInfoDelegate : public VideoInfoViewCellDelegate, public VideoHeaderViewCellDelegate {
public:
    void videoInfoDidChangeFavorite(bool isFavorite) override { favourites.push_back(isFavorite); }
    void videoInfoDidTapMore(const std::shared_ptr<kit::Button>&) override { }
    void videoInfoDidTapChannel() override { }
    void videoHeaderDidChangeFavorite(bool isFavorite) override { favourites.push_back(isFavorite); }
    void videoHeaderDidTapExportAudio(const std::shared_ptr<kit::Button>&) override { }
    void videoHeaderDidTapCaptureFrame() override { }
    void videoHeaderDidTapGetFrame() override { }
    void videoInfoDidTapShare() override { }
    void videoHeaderDidTapShare() override { }
    std::vector<bool> favourites;
};

// Keeps the item's type, not its index, so a test sees which playlist entry the bar handed over.
class RecordingSegmentDelegate : public VideoSegmentViewDelegate {
public:
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override { types.push_back(item.type); }
    std::vector<std::string> types;
};

class PlayerDetailCellTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Three different colours, so that a comparison can tell highlight, text and control
        // colour apart. They are set before a test loads its cell.
        auto& theme = CMSConfig::settings().themeStyle;
        theme.highlightColor = kit::Color::rgba(0, 1, 0);
        theme.textColor = kit::Color::rgba(0.8, 0.8, 0.8);
        theme.playerControlColor = kit::Color::rgba(0.5, 0.5, 1);
    }
    void TearDown() override
    {
        // The opener a test installs refers to that test's locals and sits in the shared
        // application, so it is taken out before the next test.
        kit::Application::shared().setURLOpener(nullptr);
        PlayerTest::TearDown();
    }
    // Counts whole action names. The cast turns the signed result of std::count into the unsigned
    // type the tests compare with.
    size_t count(const std::string& action) const
    {
        auto logged = actions();
        return static_cast<size_t>(std::count(logged.begin(), logged.end(), action));
    }
};

TEST_F(PlayerDetailCellTest, ShuffleAndRepeatExcludeEachOther)
{
    auto cell = controlRow();
    ASSERT_TRUE(cell);
    const kit::Color on = DetailCellLook::highlightColor();
    const kit::Color off = DetailCellLook::textColor();
    struct Case {
        // The first pair holds the modes before the tap, the second those after. Turning one on
        // turns the other off, as in { false, true } plus shuffle giving { true, false }; tapping
        // the one that is on leaves both off.
        bool shuffle, repeat;
        int tag;
        bool shuffleAfter, repeatAfter;
    };
    const Case cases[] = {
        { false, true, VideoControlPlayerViewCell::shuffle, true, false },
        { true, false, VideoControlPlayerViewCell::repeat, false, true },
        { true, false, VideoControlPlayerViewCell::shuffle, false, false },
        { false, true, VideoControlPlayerViewCell::repeat, false, false },
        { false, false, VideoControlPlayerViewCell::repeat, false, true },
    };
    for (const auto& c : cases) {
        // The modes go straight into the queue without the cell being told, so handleControl() has
        // to work from the queue and not from what the row last showed.
        controller->queue().setShufflePlay(c.shuffle);
        controller->queue().setRepeatPlay(c.repeat);
        cell->handleControl(c.tag);
        EXPECT_EQ(controller->queue().isShufflePlay(), c.shuffleAfter) << c.tag << c.shuffle << c.repeat;
        EXPECT_EQ(controller->queue().isRepeatPlay(), c.repeatAfter) << c.tag << c.shuffle << c.repeat;
        EXPECT_EQ(cell->btnShuffle.lock()->titleColor(kit::ControlState::Normal), c.shuffleAfter ? on : off);
        if (c.repeatAfter || c.shuffleAfter) {
            EXPECT_EQ(cell->btnRepeat.lock()->titleColor(kit::ControlState::Normal), c.repeatAfter ? on : off);
        }
    }
    // Both flags set elsewhere: a refresh keeps shuffle and drops repeat.
    controller->queue().setShufflePlay(true);
    controller->queue().setRepeatPlay(true);
    // Nothing is tapped here: the refresh itself writes the settled modes back to the queue.
    cell->refreshModes();
    EXPECT_TRUE(controller->queue().isShufflePlay());
    EXPECT_FALSE(controller->queue().isRepeatPlay());
    // The table taps shuffle in two rows and repeat in three. The refresh adds nothing to either
    // count.
    EXPECT_EQ(count("play-control-shuffle-clicked"), 2u);
    EXPECT_EQ(count("play-control-repeat-clicked"), 3u);
}

TEST_F(PlayerDetailCellTest, ControlRowFollowsThePlayStateAndIsNotKeptAliveByItsObserver)
{
    auto cell = controlRow();
    const std::string pause = DetailCellLook::glyph("pause");
    const std::string play = DetailCellLook::glyph("play");
    // If both glyphs were the same, the title checks below would pass whatever the row showed.
    ASSERT_NE(pause, play);
    EXPECT_EQ(cell->btnPlay.lock()->title(kit::ControlState::Normal), pause);
    // No item has been played in this test, so on hearing of a status change the row goes from
    // pause to offering play.
    kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
    EXPECT_EQ(cell->btnPlay.lock()->title(kit::ControlState::Normal), play);

    // Previous with nothing before: nothing plays, the action is still logged.
    cell->handleControl(VideoControlPlayerViewCell::previous);
    EXPECT_FALSE(controller->currentItem());
    EXPECT_EQ(count("play-control-backward-clicked"), 1u);

    // This was the test's own reference. That the cell goes with it shows that neither the
    // notification centre nor its observer owns the row.
    std::weak_ptr<VideoControlPlayerViewCell> weakCell = cell;
    cell.reset();
    EXPECT_TRUE(weakCell.expired());
    // Posted once more with the cell gone: the notification must not reach the dead row.
    kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
}

TEST_F(PlayerDetailCellTest, CountsHideAndShowByTheirText)
{
    auto cell = loadCell<VideoInfoViewCell>();
    ASSERT_TRUE(cell);
    struct Case {
        // An empty text hides the number together with its button. A view count loses its trailing
        // word, "1,234 views" showing as "1,234", and one without a word, such as "98", stays as
        // it is.
        std::string likes, dislikes, views;
        bool likeShown, dislikeShown, viewsShown;
        std::string viewText;
    };
    const Case cases[] = {
        { "", "12", "1,234 views", false, true, true, "1,234" },
        { "5", "", "", true, false, false, "" },
        { "7", "1", "98", true, true, true, "98" },
    };
    // One cell goes through all cases, as a reused row would, so what one item hides the next must
    // bring back: the likes are hidden, then shown, and the views are shown, hidden and shown
    // again.
    for (const auto& c : cases) {
        VideoItem item;
        item.videoTitle = "Match";
        item.videoLikeCount = c.likes;
        item.videoDislikeCount = c.dislikes;
        item.videoViewCount = c.views;
        cell->configure(item, false);
        EXPECT_EQ(!cell->lblLikeNumber.lock()->isHidden(), c.likeShown);
        EXPECT_EQ(!cell->btnLike.lock()->isHidden(), c.likeShown);
        EXPECT_EQ(!cell->lblDislikeNumber.lock()->isHidden(), c.dislikeShown);
        EXPECT_EQ(!cell->btnDislike.lock()->isHidden(), c.dislikeShown);
        EXPECT_EQ(!cell->lblViewNumbers.lock()->isHidden(), c.viewsShown);
        EXPECT_EQ(!cell->btnViewNumber.lock()->isHidden(), c.viewsShown);
        // Hidden labels are not compared, since their text has no meaning for the user.
        if (c.viewsShown) {
            EXPECT_EQ(cell->lblViewNumbers.lock()->text(), c.viewText);
        }
        if (c.dislikeShown) {
            EXPECT_EQ(cell->lblDislikeNumber.lock()->text(), c.dislikes);
        }
    }
    // Like then dislike: the dislike button keeps the highlight.
    cell->btnLikeOrDislike_Clicked(VideoInfoViewCell::likeTag);
    // The dislike button's tag is the one right after likeTag; the same handler serves both.
    cell->btnLikeOrDislike_Clicked(VideoInfoViewCell::likeTag + 1);
    EXPECT_EQ(cell->btnDislike.lock()->titleColor(kit::ControlState::Normal), DetailCellLook::highlightColor());
    // The first press had highlighted this button, so the second has to put it back to the control
    // colour.
    EXPECT_EQ(cell->btnLike.lock()->titleColor(kit::ControlState::Normal), DetailCellLook::controlColor());
    EXPECT_EQ(count("videoinfo-like-clicked") + count("videoinfo-dislike-clicked"), 2u);
}

TEST_F(PlayerDetailCellTest, TheInfoRowsCountsAndButtonsNeverOverlapAndEachNumberShowsWhole)
{
    struct Case {
        // Only used in the failure trace, to tell which device and setting the loop was on.
        const char* device;
        kit::DeviceProfile profile;
        bool downloadShown;
    };
    const Case cases[] = {
        { "phone", kit::DeviceProfile::phone(), false },
        { "notch", kit::DeviceProfile::notchPhone(), false },
        { "notch, download on", kit::DeviceProfile::notchPhone(), true },
        { "pad", kit::DeviceProfile::pad(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        kit::Screen::setProfile(c.profile);
        resetScreenConstants();
        // The settings are in place before the cell is loaded and configured, so whichever of the
        // two reads them sees this case's values.
        CMSConfig::settings().isEnableDownloadVideo = c.downloadShown;
        CMSConfig::settings().isEnableAddToPlaylist = true;
        auto cell = loadCell<VideoInfoViewCell>();
        ASSERT_TRUE(cell);
        VideoItem item;
        item.videoTitle = "Keeper of the week";
        item.videoLikeCount = "8,123";
        item.videoDislikeCount = "512";
        item.videoViewCount = "2,129,539 views";
        cell->configure(item, false);
        // The test shows or hides this button itself, to go with the download setting of the case.
        cell->btnMore.lock()->setHidden(!c.downloadShown);
        cell->setNeedsLayout();
        // Forces the layout now; the frames read below would otherwise be those from before the
        // texts and hidden buttons changed.
        cell->layoutIfNeeded();
        // What shows along the bottom row, in the cell's points.
        std::vector<std::pair<std::string, kit::Rect>> shown;
        for (auto& view : kit::testing::findAll<kit::View>(*cell->contentView())) {
            const bool control = dynamic_cast<kit::Button*>(view.get()) || dynamic_cast<kit::Label*>(view.get());
            // The title is left out because it has a line of its own. Taking only direct children
            // of the content view leaves out labels nested inside a button, which would always
            // overlap with it.
            if (!control || view->isHidden() || view == cell->lblVideoTitle.lock() || view->superview() != cell->contentView())
                continue;
            // Converted to the cell's coordinates so that frames can be compared with one another
            // and with cell->bounds().
            const kit::Rect frame = view->convert(view->bounds(), cell.get());
            std::ostringstream name;
            name << kit::testing::describe(*view) << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            shown.emplace_back(name.str(), frame);
        }
        ASSERT_GE(shown.size(), 10u) << "the channel, three counts with their glyphs and the action buttons";
        // b starts after a, so each pair is tested once and no view against itself: ten views make
        // 45 pairs.
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a].second.intersects(shown[b].second)) << shown[a].first << " and " << shown[b].first << " overlap";
        // The width each text asks for is held against the width the layout gave its label. A
        // label may avoid its neighbours and still be too narrow, which the overlap check cannot
        // see.
        for (auto& weakLabel : { cell->lblLikeNumber, cell->lblDislikeNumber, cell->lblViewNumbers }) {
            auto label = weakLabel.lock();
            EXPECT_LE(label->sizeThatFits({ 0, 0 }).width, label->frame().width()) << label->text() << " is cut short";
        }
        // Only the right edge is checked, the side a row grows towards as its numbers get longer.
        for (auto& view : shown)
            EXPECT_LE(view.second.maxX(), cell->bounds().maxX()) << view.first << " runs off the row";
    }
    // Puts the shared profile back, since the last case leaves it at pad.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    resetScreenConstants();
}

TEST_F(PlayerDetailCellTest, FavouritePressedTwiceIsOffAgainAndTheDelegateIsNotKept)
{
    auto info = loadCell<VideoInfoViewCell>();
    auto header = loadCell<VideoHeaderViewCell>();
    // One receiver for both cells, so the list compared below runs on from the info row to the
    // header.
    auto receiver = std::make_shared<RecordingInfoDelegate>();
    info->setDelegate(receiver);
    header->setDelegate(receiver);
    int reviews = 0;
    FakeVideoShell::installed().requestReviewOnce = [&] { ++reviews; };
    VideoItem item;
    item.videoTitle = "Match";
    info->configure(item, false);
    info->favorite_Click();
    EXPECT_TRUE(info->isFavoritedVideo());
    // The favourite's red is fixed and does not come from the theme colours set in SetUp; switched
    // off, the button returns to the theme's control colour.
    EXPECT_EQ(info->btnFavorite.lock()->titleColor(kit::ControlState::Normal), kit::Color::rgba(1, 0.23, 0.19));
    info->favorite_Click();
    EXPECT_FALSE(info->isFavoritedVideo());
    EXPECT_EQ(info->btnFavorite.lock()->titleColor(kit::ControlState::Normal), DetailCellLook::controlColor());
    header->favorite_Click();
    header->favorite_Click();
    EXPECT_FALSE(header->isFavoritedVideo());
    EXPECT_EQ(receiver->favourites, (std::vector<bool> { true, false, true, false }));
    // Four presses bring two review requests, as many as there were presses that switched the
    // favourite on.
    EXPECT_EQ(reviews, 2);
    EXPECT_EQ(count("videoinfo-favorite-clicked"), 4u);

    // Both cells still exist here, so the receiver can only expire if neither of them owns it.
    std::weak_ptr<RecordingInfoDelegate> weakReceiver = receiver;
    receiver.reset();
    EXPECT_TRUE(weakReceiver.expired());
    // With the delegate gone a press reports to no one, yet the cell's own state still changes.
    info->favorite_Click();
    EXPECT_TRUE(info->isFavoritedVideo());
}

TEST_F(PlayerDetailCellTest, AddToPlaylistUsesTheVideoTheRowShows)
{
    auto cell = loadCell<VideoInfoViewCell>();
    std::optional<VideoItem> chosen;
    // The section has to be empty: it is a single video that gets saved, not a playlist. chosen
    // stays unset unless the hook is called.
    FakeVideoShell::installed().presentChoosePlaylist = [&](const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) {
        EXPECT_FALSE(section);
        chosen = video;
    };
    VideoItem shown;
    shown.videoId = "shownVideo1";
    cell->configure(shown, false);
    VideoItem playing;
    playing.videoId = "otherVideo2";
    // The current item changes after the row was configured, so the two differ, and the button has
    // to take the one the row was given.
    controller->setCurrentItem(playing);
    cell->btnSaveVideo_Click();
    // Shows that the hook ran at all, and must hold before chosen is dereferenced.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->videoId, "shownVideo1");
    EXPECT_EQ(count("videoinfo-add-to-playlist-clicked"), 1u);
}

TEST_F(PlayerDetailCellTest, RateLinkComesFromTheAppIdAndOpensThroughTheOpener)
{
    std::vector<std::string> opened;
    // Takes the place of the system's opener and returns true, as one that opened the link would.
    kit::Application::shared().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto info = loadCell<VideoInfoViewCell>();
    auto header = loadCell<VideoHeaderViewCell>();
    // Set once both cells are loaded, so the id has to be read at the tap and not kept from
    // loading.
    CMSConfig::settings().appID = "1234567";
    info->btnFeeling_Clicked();
    runFor(0.1);
    EXPECT_EQ(opened, (std::vector<std::string> { "itms-apps://itunes.apple.com/app/id1234567" }));
    auto logged = actions();
    // The whole log is compared: showing the rate view is logged before the click.
    EXPECT_EQ(logged, (std::vector<std::string> { "show-rate-view", "videoinfo-rate-clicked" }));

    // An id that is not digits only opens nothing; the tap is still logged.
    for (const char* appID : { "", "123; rm -rf ~", "123/../other", "id123" }) {
        // The header's button is used here, after the info row's, so both cells are shown to
        // follow the same rule.
        CMSConfig::settings().appID = appID;
        header->btnFeeling_Clicked();
    }
    runFor(0.1);
    // Still the one address from the info row's tap.
    EXPECT_EQ(opened.size(), 1u);
    // One tap on the info row and four on the header make five clicks, while "show-rate-view"
    // stays at the one time a link was opened.
    EXPECT_EQ(count("videoinfo-rate-clicked"), 5u);
    EXPECT_EQ(count("show-rate-view"), 1u);
}

TEST_F(PlayerDetailCellTest, AssetRowsGetTheirSizesAndTexts)
{
    struct Case {
        int width, height;
        kit::Size size;
    };
    // The size depends only on which side is longer: taller than wide gives 75x100, anything else
    // 100x75, a square included. The pixel proportions are not kept, so 1920x1080 still gives 4:3.
    const Case cases[] = { { 1080, 1920, { 75, 100 } }, { 1000, 1000, { 100, 75 } }, { 1920, 1080, { 100, 75 } } };
    for (const auto& c : cases) {
        kit::PhotoAsset asset;
        asset.pixelWidth = c.width;
        asset.pixelHeight = c.height;
        kit::Size size = AssetItemViewCell::thumbnailSize(asset);
        EXPECT_EQ(size.width, c.size.width) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.size.height) << c.width << "x" << c.height;
    }
    auto cell = loadCell<AssetItemViewCell>();
    ASSERT_TRUE(cell);
    kit::PhotoAsset video;
    video.localIdentifier = "clip.mov";
    video.mediaType = kit::PhotoMediaType::Video;
    // The fraction is cut off, not rounded: 75.8 seconds count as 75, one minute and fifteen,
    // where rounding would show 01:16.
    video.duration = 75.8;
    video.pixelWidth = 1080;
    video.pixelHeight = 1920;
    cell->setAsset(video);
    EXPECT_EQ(cell->lblViews.lock()->text(), "1080x1920");
    // The title is this fixed text even for a video, and the identifier "clip.mov" does not appear
    // in it.
    EXPECT_EQ(cell->lblVideoTitle.lock()->text(), "My photo");
    EXPECT_EQ(cell->lblDuration.lock()->text(), "01:15");
    EXPECT_DOUBLE_EQ(cell->layer().cornerRadius, 5);
}

TEST_F(PlayerDetailCellTest, SegmentBarReportsOnlyAChange)
{
    auto& settings = CMSConfig::settings();
    // Emptied and filled before the bar is made, because the bar takes its segments from this list
    // when it is constructed.
    settings.videoSengmentItems.clear();
    for (const char* type : { "related", "mostPopular", "channel" }) {
        PlaylistItem item;
        item.type = type;
        item.title = type;
        item.note = "no-such-image";
        settings.videoSengmentItems.push_back(item);
    }
    auto bar = std::make_shared<VideoSegmentView>();
    auto receiver = std::make_shared<RecordingSegmentDelegate>();
    bar->setDelegate(receiver);
    EXPECT_DOUBLE_EQ(bar->frame().height(), 30);
    ASSERT_EQ(bar->menuItems->numberOfSegments(), 3);
    EXPECT_EQ(bar->menuItems->selectedSegmentIndex(), 0);
    // Index 0 is already selected, and 3 and -1 lie just outside the three segments; none of these
    // calls may reach the delegate.
    bar->selectIndex(0);
    bar->selectIndex(3);
    bar->selectIndex(-1);
    EXPECT_TRUE(receiver->types.empty());
    // Of these three calls two are reported: 2 gives "channel", the second 2 changes nothing, and
    // 1 gives "mostPopular".
    bar->selectIndex(2);
    bar->selectIndex(2);
    bar->selectIndex(1);
    EXPECT_EQ(receiver->types, (std::vector<std::string> { "channel", "mostPopular" }));
    EXPECT_EQ(count("video-segment-channel"), 1u);
    EXPECT_EQ(count("video-segment-mostPopular"), 1u);
    // The bar keeps the list it was made with.
    settings.videoSengmentItems.clear();
    // Index 0 is a change again after 1, and its item still comes out although the settings list
    // is now empty.
    bar->selectIndex(0);
    EXPECT_EQ(receiver->types.back(), "related");
}

// A video whose id is one of the app's own settings keys is a favourite in
// the store, but its mark never overwrites or deletes that setting.
TEST_F(PlayerDetailCellTest, AFavouriteVideoNeverTouchesTheSettingItsIdNames)
{
    auto& defaults = kit::UserDefaults::standard();
    // Gives the key a value first, so that both an overwrite and a deletion would show in the
    // comparisons below.
    defaults.setString("makevideo", "Kp3x9");
    VideoItem item;
    item.videoId = "makevideo";
    item.videoTitle = "Match";
    controller->setCurrentItem(item);
    controller->detailTable().favouriteVideo(true, "video");
    EXPECT_EQ(defaults.stringForKey("makevideo"), "Kp3x9");
    // Taking the favourite off is the step that could remove the key, so the value is checked
    // again after it.
    controller->detailTable().favouriteVideo(false, "video");
    EXPECT_EQ(defaults.stringForKey("makevideo"), "Kp3x9");

    // An ordinary id for contrast: its mark is stored as "1" under the id itself, and removing the
    // favourite removes the key.
    item.videoId = "kmSample001";
    controller->setCurrentItem(item);
    controller->detailTable().favouriteVideo(true, "video");
    EXPECT_EQ(defaults.stringForKey("kmSample001"), "1");
    controller->detailTable().favouriteVideo(false, "video");
    EXPECT_FALSE(defaults.hasKey("kmSample001"));
}

// The control row in the player on screen, as a finger meets it: its play
// button pauses the picture and plays it on, next plays the list's next
// item, and repeat lights up the player's repeat.
class ControlRowOnScreenTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        PlaylistItem control;
        control.type = "control";
        // The sections are set before the player is shown, and the control row is the only one,
        // which keeps it on screen without scrolling.
        CMSConfig::settings().videoRelatedSections = { control };
        showOnScreen();
    }
    // The row the player's table shows now.
    std::shared_ptr<VideoControlPlayerViewCell> shownRow()
    {
        // Lays the window out first, because visibleCells() can only give rows the table has
        // already placed.
        window->layoutIfNeeded();
        for (const auto& cell : controller->tblVideoDetail()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<VideoControlPlayerViewCell>(cell))
                return row;
        // Callers assert on the result, so a missing row fails the test before it is dereferenced.
        return nullptr;
    }
};

TEST_F(ControlRowOnScreenTest, ItsButtonsPauseAndPlayOnAndStepToTheNextItem)
{
    playTwoItemsOfOneClip("row.mp4", 6);
    // A tap on play pauses only what is running, so the clip has to be playing before the first
    // tap.
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return playerView->isPlaying(); }));
    auto row = shownRow();
    ASSERT_TRUE(row) << "the control row is on screen";
    auto play = row->btnPlay.lock();

    // The tap goes through the screen driver to the button instead of calling handleControl(), so
    // the button's wiring is tested too.
    ASSERT_TRUE(kit::testing::tap(*play));
    runFor(0.5);
    EXPECT_FALSE(playerView->isPlaying()) << "paused";
    EXPECT_EQ(play->title(kit::ControlState::Normal), DetailCellLook::glyph("play"));
    ASSERT_TRUE(kit::testing::tap(*play));
    runFor(0.5);
    EXPECT_TRUE(playerView->isPlaying()) << "plays on";
    EXPECT_EQ(play->title(kit::ControlState::Normal), DetailCellLook::glyph("pause"));

    ASSERT_TRUE(kit::testing::tap(*row->btnNext.lock()));
    // The new item is current as soon as the tap returns; its picture takes longer and is waited
    // for on the next line.
    EXPECT_EQ(controller->currentItem()->videoId, "second");
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return playerView->isPlaying(); })) << "the next item plays";

    // Fetched again, because opening an item empties the table and the earlier row may no longer
    // be the one on screen.
    row = shownRow();
    ASSERT_TRUE(row);
    ASSERT_TRUE(kit::testing::tap(*row->btnRepeat.lock()));
    EXPECT_TRUE(controller->queue().isRepeatPlay());
    EXPECT_EQ(row->btnRepeat.lock()->titleColor(kit::ControlState::Normal), DetailCellLook::highlightColor());
}

} // namespace

// Opening an item shows the frame on its first turn and the rows below on
// the next: on the first, no rows (not the last item's), then the new
// item's info row with its title.
TEST_F(ControlRowOnScreenTest, TheRowsOfANewItemFillInOnTheTurnAfterItOpensAndNoStaleRowShowsMeanwhile)
{
    PlaylistItem info, control;
    info.type = "videoInfo";
    control.type = "control";
    // Replaces the single control section from SetUp, since this test needs an info row whose
    // title tells the items apart.
    CMSConfig::settings().videoRelatedSections = { info, control };
    // Both items share one clip, so only their ids and titles differ and a stale row is known by
    // its title.
    std::string clip = makeClip("rows.mp4", 4);
    VideoItem first, second;
    first.videoId = "first";
    first.videoTitle = "First clip";
    first.videoURL = clip;
    second.videoId = "second";
    second.videoTitle = "Second clip";
    second.videoURL = clip;
    // Collects the titles a user could read now: the layout is brought up to date first, and
    // hidden labels are passed over.
    auto shownTitles = [&] {
        window->layoutIfNeeded();
        std::vector<std::string> titles;
        for (const auto& cell : controller->tblVideoDetail()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<VideoInfoViewCell>(cell))
                if (auto title = row->lblVideoTitle.lock(); title && !title->isHidden())
                    titles.push_back(title->text());
        return titles;
    };
    // A turn as the host runs it: the tap, and what it posts for now.
    auto tapTurn = [&](const VideoItem& item) {
        // The lambda refers to item, which is fine because the turn on the next line runs it
        // before tapTurn returns.
        kit::mainQueue().async([&] { controller->playVideoItem(item); });
        kit::mainRunLoop().runOnce(0);
    };
    controller->presentation().assignState(stateOfVC::fullScreen);
    tapTurn(first);
    // After the turn that opens the item, this one starts the clip and the next fills the rows.
    kit::mainRunLoop().runOnce(0);
    kit::mainRunLoop().runOnce(0);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "First clip" });

    tapTurn(second);
    // The first item's row was on screen just before, so an empty list here means that opening the
    // second item took it away at once.
    EXPECT_TRUE(shownTitles().empty()) << "the turn that opens an item shows no rows, and never the last item's";
    // The title check alone would miss a row without a title, such as the control row, so the
    // table must have no cells at all.
    EXPECT_TRUE(controller->tblVideoDetail()->visibleCells().empty());
    kit::mainRunLoop().runOnce(0);
    EXPECT_TRUE(shownTitles().empty()) << "the next turn starts the clip";
    kit::mainRunLoop().runOnce(0);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "Second clip" });
    // A second later there is still exactly one title: nothing done later brings back the first
    // item's row or adds a second one.
    runFor(1);
    EXPECT_EQ(shownTitles(), std::vector<std::string> { "Second clip" });
}
