// The full player's controls, its carousel and the radio info header.
#include "Audio/AudioCarouselView.h"
#include "Audio/AudioControlPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Audio/RadioInfoView.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/services/StoreReview.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ControlsTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::Analytics::addSink(sink);
        // The lambda reads videoState at each call, so a test can bring a video up midway by
        // changing the field.
        FakeShell::installed().videoPlayerState = [this] { return videoState; };
    }
    void TearDown() override
    {
        // The profile outlives a test, so the pad set by the carousel test is put back to a phone
        // here.
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        UITest::TearDown();
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    void post(kit::Json object)
    {
        // The object carries the readiness: NaN for a live stream, a number of seconds for a timed
        // item, or loadAudioFailStatus. The short run gives the observers time to act before the
        // checks.
        kit::NotificationCenter::defaultCenter().post(AudioPlayer::readyToLoadAudioNotification, std::move(object));
        runFor(0.01);
    }

    stateOfVC videoState = stateOfVC::hidden;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

// Gives nullopt when nothing is stored, which the table keeps apart from a stored "0".
std::optional<std::string> storedMode()
{
    return kit::UserDefaults::standard().stringForKey(AudioControlPlayerView::repeatTypeKey);
}

// In the stored mode "1" is repeat, "2" shuffle and "0" off; a button's tag is 2 while its mode is
// on and 1 otherwise. The modes exclude each other, so pressing shuffle while "1" is stored gives
// "2" and turns the repeat tag back to 1. Rows without a button show what construction alone does:
// "0" or an unknown value is replaced by the default mode, while a missing value stays missing.
TEST_F(ControlsTest, RepeatModeTable)
{
    struct Row {
        std::optional<std::string> stored; // before the controls are built
        bool defaultRepeat;
        std::string button;                // "", "repeat" or "shuffle"
        std::optional<std::string> after;
        int repeatTag;
        int shuffleTag;
    };
    const Row rows[] = {
        {std::nullopt, false, "", std::nullopt, 1, 1},
        {"1", false, "", "1", 2, 1},
        {"2", false, "", "2", 1, 2},
        {"0", false, "", "2", 1, 2},  // "off" lasts only until the controls are built again
        {"0", true, "", "1", 2, 1},
        {"x", false, "", "2", 1, 2},
        {"1", false, "shuffle", "2", 1, 2},
        {"2", false, "shuffle", "0", 1, 1},
        {"2", false, "repeat", "1", 2, 1},
        {"1", false, "repeat", "0", 1, 1},
        {std::nullopt, false, "repeat", "1", 2, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.value_or("none") + " " + row.button);
        if (row.stored)
            kit::UserDefaults::standard().setString(AudioControlPlayerView::repeatTypeKey, *row.stored);
        else
            kit::UserDefaults::standard().removeObject(AudioControlPlayerView::repeatTypeKey);
        // The default and the stored mode must both be set before the controls are built, because
        // construction already acts on them.
        CMSConfig::settings().isDefaultAudioRepeat = row.defaultRepeat;
        AudioControlPlayerView controls;
        if (row.button == "repeat")
            controls.btnRepeat_Clicked();
        else if (row.button == "shuffle")
            controls.btnShuffle_Clicked();
        EXPECT_EQ(storedMode(), row.after);
        EXPECT_EQ(controls.btnRepeat->tag(), row.repeatTag);
        EXPECT_EQ(controls.btnShuffle->tag(), row.shuffleTag);
    }
    // Five presses give three events. That fits reporting only the presses that turn a mode on:
    // shuffle from "1", then repeat from "2" and from nothing stored.
    EXPECT_EQ(actions(), (std::vector<std::string> {"audio-player-shuffle-clicked", "audio-player-repeat-clicked",
                             "audio-player-repeat-clicked"}));
}

TEST_F(ControlsTest, ReadinessImagesForFiniteLiveAndFailedItems)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    auto controls = std::make_shared<AudioControlPlayerView>();
    RadioItem item;
    // This ID is also the defaults key under which a download is looked up further down.
    item.channelID = "snd";
    controls->setChannelItem(item);
    // A real item is loaded, and waited for because loading is not immediate, so that the live
    // post has something to play.
    AudioPlayer::shared().loadLocalAudio(kit::testing::makeTone("t.wav", 3, 440, 8000));
    ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().playerItem != nullptr; }));
    controls->loadingIndicator->startAnimating();

    // Live: the rating image, "Live" in red, the spinner stops at once, play asked.
    post(std::nan(""));
    EXPECT_EQ(controls->downloadImageName(), "rateapp");
    EXPECT_EQ(controls->lblDuration->text(), "Live");
    EXPECT_FALSE(controls->loadingIndicator->isAnimating());
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    EXPECT_TRUE(AudioPlaybackModel::shared().isPlaying());

    // A timed item after a live one decides afresh: download or remove.
    controls->loadingIndicator->startAnimating();
    // Unlike the live case, the spinner outlasts the post of a timed item and has stopped only
    // when two more seconds have run.
    post(3.0);
    EXPECT_EQ(controls->downloadImageName(), "cloud-download");
    EXPECT_EQ(controls->lblDuration->text(), "00:03");
    EXPECT_TRUE(controls->loadingIndicator->isAnimating());
    runFor(2);
    EXPECT_FALSE(controls->loadingIndicator->isAnimating());
    // The defaults entry alone makes the item count as downloaded; the test creates no snd.mp3.
    kit::UserDefaults::standard().setString("snd", "snd.mp3");
    post(3.0);
    EXPECT_EQ(controls->downloadImageName(), "trash");

    // A failure shows the rating image and leaves the player alone.
    AudioPlayer::shared().pause();
    AudioPlaybackModel::shared().setPlaying(false);
    controls->loadingIndicator->startAnimating();
    post(AudioPlayer::loadAudioFailStatus);
    EXPECT_EQ(controls->downloadImageName(), "rateapp");
    EXPECT_FALSE(controls->loadingIndicator->isAnimating());
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    EXPECT_FALSE(AudioPlaybackModel::shared().isPlaying());

    // With a video up nothing changes.
    videoState = stateOfVC::minimized;
    post(3.0);
    EXPECT_EQ(controls->downloadImageName(), "rateapp");
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
}

// The full player's play button shows what the player does: after a pause
// that comes from elsewhere (a media key) and after the sound has ended.
TEST_F(ControlsTest, ThePlayButtonFollowsThePlayersRate)
{
    auto controls = std::make_shared<AudioControlPlayerView>();
    // The readiness and tick tests do without this call, but here the button has to follow the
    // player's own changes.
    controls->addAudioObservers();
    auto buttonPicture = [&] {
        auto image = controls->btnPlay->currentImage();
        return image ? image->name() : std::string();
    };
    AudioPlayer::shared().loadLocalAudio(kit::testing::makeTone("one.wav", 1, 440, 8000));
    ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().isPlaying(); }));
    // The item opens its media on threads of its own.
    ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().player->status() != kit::Player::Status::Unknown; }));
    runFor(0.1);
    EXPECT_EQ(buttonPicture(), "ic_pause");
    // Pauses the inner player directly, going around AudioPlayer::pause(), as a pause from
    // elsewhere would.
    AudioPlayer::shared().player->pause();
    runFor(0.1);
    EXPECT_EQ(buttonPicture(), "ic_play") << "paused from elsewhere";
    AudioPlayer::shared().play();
    runFor(0.1);
    EXPECT_EQ(buttonPicture(), "ic_pause");
    // The tone lasts one second, so this runs past its end wherever playback stood.
    runFor(1.5);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    EXPECT_EQ(buttonPicture(), "ic_play") << "the sound has ended";
}

TEST_F(ControlsTest, TicksShowTheElapsedTime)
{
    auto controls = std::make_shared<AudioControlPlayerView>();
    // The maximum is raised first so that 75 lies within the slider's range.
    controls->timeProgress->setMaximumValue(100);
    kit::NotificationCenter::defaultCenter().post(AudioPlayer::progressAudioNotification, 75);
    runFor(0.01);
    EXPECT_EQ(controls->lblProgress->text(), "01:15");
    EXPECT_EQ(controls->timeProgress->value(), 75);
    // A progress object that is not a number counts as zero and resets both the label and the
    // slider.
    kit::NotificationCenter::defaultCenter().post(AudioPlayer::progressAudioNotification, "x");
    runFor(0.01);
    EXPECT_EQ(controls->lblProgress->text(), "00:00");
    EXPECT_EQ(controls->timeProgress->value(), 0);
}

// On the 375-point phone a cell is 281.25 wide, the side inset 46.875 and a page, cell plus gap,
// 311.25. The index is the target plus the inset, divided by the page and rounded: half a page
// gives index 1 and a target of 264.375.
TEST_F(ControlsTest, CarouselSnapsToTheNearestCell)
{
    class Listener : public AudioCarouselViewDelegate {
    public:
        void didLoadChannelImage(const kit::ImagePtr&) override { ++images; }
        void didChangeRadioChannel(int index) override { indexes.push_back(index); }
        int images = 0;
        std::vector<int> indexes;
    };
    auto carousel = AudioCarouselView::make();
    EXPECT_EQ(carousel->cellSize, 375 * 0.75);
    double inset = *carousel->insetX;
    EXPECT_EQ(inset, (375 - 375 * 0.75) / 2);
    double page = 375 * 0.75 + 30;
    auto snap = [&](double x) {
        kit::Point target {x, 0};
        // The target is passed by reference and rewritten with the snapped offset, which is what
        // the helper returns.
        carousel->scrollViewWillEndDragging(*carousel->collectionDataView, {0, 0}, target);
        return target;
    };
    // Without a delegate nothing is reported, but the offset still snaps.
    EXPECT_EQ(snap(page * 0.4 - inset).x, -inset);

    auto listener = std::make_shared<Listener>();
    carousel->delegate = listener;
    struct Row {
        double share; // of a page, from the first cell
        int index;
    };
    // Halves round away from zero, so -0.5 gives -1. The index is not held to the range of items:
    // the carousel has none here and still reports -1 and 2.
    const Row rows[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {0.51, 1}, {1.49, 1}, {1.5, 2}, {-0.5, -1}, {-0.49, 0}};
    for (const auto& row : rows) {
        kit::Point target = snap(page * row.share - inset);
        EXPECT_EQ(listener->indexes.back(), row.index) << row.share;
        EXPECT_DOUBLE_EQ(target.x, row.index * page - inset);
        // The vertical target is rewritten too: it goes in as 0 and comes out as minus the top
        // inset.
        EXPECT_DOUBLE_EQ(target.y, -*carousel->insetY);
    }
    EXPECT_EQ(carousel->numberOfItems(*carousel->collectionDataView, 0), 0);
    carousel->displayChannelImage(std::make_shared<kit::Image>(10, 10));
    EXPECT_EQ(listener->images, 1);
    EXPECT_TRUE(carousel->imvChannel->isHidden());
}

TEST_F(ControlsTest, PadCarouselCellsAreHalfTheScreen)
{
    kit::Screen::setProfile(kit::DeviceProfile::pad());
    // Has to come after the profile change and before make(), so that the carousel sizes itself
    // from the pad's constants; 384 is half of a 768-point width.
    resetScreenConstants();
    auto carousel = AudioCarouselView::make();
    EXPECT_EQ(carousel->cellSize, 384);
    EXPECT_EQ(carousel->collectionDataView->layout()->minimumLineSpacing, 128);
}

TEST_F(ControlsTest, InfoLine)
{
    RadioInfoView info;
    RadioItem channel;
    channel.channelName = "Capital";
    channel.frequency = "95.8 FM";
    // With no content yet the line is the bare name, without a trailing " - ".
    info.configure(channel);
    EXPECT_EQ(info.lblChannelInfor->text(), "Capital");
    EXPECT_EQ(info.lblChannelFrequency->text(), "95.8 FM");
    channel.channelContent = "Hits";
    info.configure(channel);
    EXPECT_EQ(info.lblChannelInfor->text(), "Capital - Hits");

    EXPECT_FALSE(info.rateView->isHidden());
    // Changed before a second view is built, whose rating view is then hidden without configure()
    // being called.
    CMSConfig::settings().isEnableSearch = false;
    RadioInfoView hidden;
    EXPECT_TRUE(hidden.rateView->isHidden());
}

// Only ratings of four whole stars or more count, so 3.99 leaves a stored 2 alone while 4.5 moves
// 3 to 4. The value before the increment decides on the request: 3 and -3 ask, 4 and -4 do not.
// With nothing stored a high rating asks at once and still stores nothing.
TEST_F(ControlsTest, ReviewCounterTable)
{
    struct Row {
        double stars;
        std::optional<long long> stored;
        std::optional<long long> after;
        bool requests;
    };
    const Row rows[] = {
        {3, std::nullopt, std::nullopt, false},
        // A fractional rating counts by its whole stars.
        {3.5, std::nullopt, std::nullopt, false},
        {3.99, 2, 2, false},
        {4.5, 3, 4, true},
        {3, 2, 2, false},
        {4, std::nullopt, std::nullopt, true},
        {5, 3, 4, true},
        {5, 4, 5, false},
        {5, -3, -2, true},
        {4, -4, -3, false},
    };
    RadioInfoView info;
    const std::string key = "store-kit-request-review";
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.stars) + " " + std::to_string(row.stored.value_or(99)));
        // Requests and events pile up across rows, so both are cleared to let each row check its
        // own.
        kit::StoreReview::reset();
        sink->clear();
        if (row.stored)
            kit::UserDefaults::standard().setInteger(key, *row.stored);
        else
            kit::UserDefaults::standard().removeObject(key);
        info.rateView->setValue(row.stars);
        info.ratingView_ChangeValue();
        auto stored = kit::UserDefaults::standard().object(key);
        if (row.after)
            EXPECT_EQ(stored, kit::Json(*row.after));
        else
            EXPECT_FALSE(stored);
        // The request comes about a second after the rating: none may exist at 0.9 seconds, and it
        // must be there by 1.1.
        runFor(0.9);
        EXPECT_TRUE(kit::StoreReview::requests().empty());
        runFor(0.2);
        EXPECT_EQ(kit::StoreReview::requests().size(), row.requests ? 1u : 0u);
        // The event accompanies the request, so a rating that only moves the counter reports
        // nothing.
        EXPECT_EQ(actions(), row.requests ? std::vector<std::string> {"request-review-rate-star"} : std::vector<std::string> {});
    }
}

} // namespace
