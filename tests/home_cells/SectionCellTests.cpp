// The "recent" and "channels" cells of the feed, and the playlist row.
#include "HomeCellsTest.h"

#include "Core/CMSConfig.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/PlaylistViewCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Video/YoutubeModel.h"
#include "kit/base/UserDefaults.h"
#include "kit/image/NamedImage.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

// Records what the recent cell tells the feed. An empty optional in recent means the cell handed
// over "no video", which differs from no entry at all, so the clear test can tell the two apart.
struct FeedRecorder : SingleChannelCollectionViewCellDelegate {
    std::vector<std::optional<VideoItem>> recent;
    int reloads = 0;
    void setRecentPlayedVideo(std::optional<VideoItem> video) override { recent.push_back(std::move(video)); }
    void loadHomeData() override { ++reloads; }
};

// Builds an equal section on each call, so a test can compare what the cell handed on with a fresh
// recentSection(). It has neither note nor icon, which the nib text test relies on.
PlaylistItem recentSection()
{
    PlaylistItem section;
    section.title = "Recently played";
    section.type = "recent";
    return section;
}

TEST_F(HomeCellsTest, RecentCellKeepsTheNibTextsWithoutNoteOrIcon)
{
    auto cell = kit::Nib::load<SingleChannelCollectionViewCell>(SingleChannelCollectionViewCell::nibName);
    // The nib's own texts are read before the first configureSection, so the test pins that they
    // survive without pinning their wording.
    const std::string subtitle = cell->lblSubTitle.lock()->text();
    const std::string button = cell->btnAction.lock()->currentTitle();
    cell->configureSection(recentSection());
    EXPECT_EQ(cell->lblTitle.lock()->text(), "Recently played");
    EXPECT_EQ(cell->lblSubTitle.lock()->text(), subtitle);
    EXPECT_EQ(cell->btnAction.lock()->currentTitle(), button);

    // With both fields set, note replaces the subtitle and icon supplies the button's title, so
    // icon is used as text here and not as a picture.
    PlaylistItem section = recentSection();
    section.note = "Pick up where you left";
    section.icon = "Watch again";
    cell->configureSection(section);
    EXPECT_EQ(cell->lblSubTitle.lock()->text(), "Pick up where you left");
    EXPECT_EQ(cell->btnAction.lock()->currentTitle(), "Watch again");
    // The video fills the labels named for a channel: its title goes to lblChannelTitle and its
    // duration to lblChannelFrequency.
    cell->configureVideo(video("last", "07:30"));
    EXPECT_EQ(cell->lblChannelTitle.lock()->text(), "Highlights last");
    EXPECT_EQ(cell->lblChannelFrequency.lock()->text(), "07:30");
    EXPECT_EQ(cell->btnAction.lock()->backgroundColor(), std::optional(highlight));
}

TEST_F(HomeCellsTest, RecentPlayButtonPlaysByTheNativePlayerSetting)
{
    auto cell = kit::Nib::load<SingleChannelCollectionViewCell>(SingleChannelCollectionViewCell::nibName);
    cell->configureSection(recentSection());
    cell->configureVideo(video("last"));
    cell->btnAction_Clicked();
    EXPECT_TRUE(played.empty()) << "no delegate: nothing";

    // The local shared pointer keeps the recorder alive to the end of the test, whichever way the
    // cell holds its delegate.
    auto feed = std::make_shared<FeedRecorder>();
    cell->delegate = feed;
    cell->btnAction_Clicked();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].item.videoId, "last");
    // A recent video is played alone: no list goes with it, and its section is passed as the
    // related item.
    EXPECT_FALSE(played[0].list);
    EXPECT_EQ(played[0].related, std::optional(recentSection()));

    // With the setting off, the same tap goes to the system player. The played list stays at one
    // entry, so one entry in each list makes the total of 2 checked at the end.
    CMSConfig::settings().isEnableNativeVideo = false;
    cell->btnAction_Clicked();
    ASSERT_EQ(playedInSystemPlayer.size(), 1u);
    EXPECT_EQ(playedInSystemPlayer[0].videoId, "last");

    // The delegate and the video are still in place, so the section's type is the one thing that
    // can stop this tap. The sum covers both routes: 1 + 1 before the tap and still 2 after it.
    PlaylistItem other = recentSection();
    other.type = "playlist";
    cell->configureSection(other);
    cell->btnAction_Clicked();
    EXPECT_EQ(played.size() + playedInSystemPlayer.size(), 2u) << "only a recent section plays";
}

TEST_F(HomeCellsTest, ClearForgetsTheRecentVideoAndReloadsTheFeed)
{
    auto& defaults = kit::UserDefaults::standard();
    // Stored first so that the removal can be seen. The first clear, without a delegate, must
    // leave the key in place.
    defaults.setObject(SingleChannelCollectionViewCell::recentPlayedKey, std::string("last"));
    auto cell = kit::Nib::load<SingleChannelCollectionViewCell>(SingleChannelCollectionViewCell::nibName);
    cell->configureSection(recentSection());
    cell->configureVideo(video("last"));
    cell->btnClear_Clicked();
    EXPECT_TRUE(defaults.stringForKey(SingleChannelCollectionViewCell::recentPlayedKey)) << "no delegate: kept";

    auto feed = std::make_shared<FeedRecorder>();
    cell->delegate = feed;
    cell->btnClear_Clicked();
    EXPECT_FALSE(defaults.stringForKey(SingleChannelCollectionViewCell::recentPlayedKey));
    // Exactly one call, carrying an empty optional: the feed is told to forget its recent video
    // before the count of reloads is checked.
    ASSERT_EQ(feed->recent.size(), 1u);
    EXPECT_FALSE(feed->recent[0]);
    EXPECT_EQ(feed->reloads, 1);
}

// Keeps copies of the chosen items, so they can be compared by value with the categories the test
// put into the settings.
struct ChannelRecorder : ChannelCollectionViewCellDelegate {
    std::vector<PlaylistItem> chosen;
    void didSelectedChannelItemWithItem(const PlaylistItem& item) override { chosen.push_back(item); }
};

TEST_F(HomeCellsTest, ChannelsCellShowsTheSettingsCategoriesAndReportsTheTappedOne)
{
    std::vector<PlaylistItem> categories;
    for (const char* title : { "Animals", "Cartoons", "Sports" }) {
        PlaylistItem item;
        item.title = title;
        item.key = std::string("cat-") + title;
        item.type = "sound";
        categories.push_back(item);
    }
    // The tiles come from this setting. The section configured below carries just a title and a
    // key, yet the strip must show three items.
    CMSConfig::settings().soundCategoryItems = categories;
    auto cell = kit::Nib::load<ChannelCollectionViewCell>(ChannelCollectionViewCell::nibName);
    window->rootViewController()->view()->addSubview(cell);
    PlaylistItem section;
    section.title = "Sound boards";
    section.key = "whatever";
    cell->configure(section);
    EXPECT_EQ(cell->lblTitle.lock()->text(), "Sound boards");
    auto& strip = *cell->carouselCollectionView();
    EXPECT_EQ(strip.frame().origin.y, 60);
    ASSERT_EQ(strip.numberOfItems(0), 3);
    strip.layoutIfNeeded();
    EXPECT_TRUE(kit::testing::findByText(strip, "Cartoons"));

    auto recorder = std::make_shared<ChannelRecorder>();
    cell->delegate = recorder;
    // Item indexes start at 0, so item 1 is "Cartoons" with the key "cat-Cartoons". The section's
    // key "whatever" would make the comparison fail if the cell reported its section.
    ASSERT_TRUE(kit::testing::pickItem(strip, kit::IndexPath::forItem(1, 0)));
    ASSERT_EQ(recorder->chosen.size(), 1u);
    EXPECT_EQ(recorder->chosen[0], categories[1]) << "the category, not the section";
}

// A client whose playlist answer the test gives.
class PlaylistClient : public YoutubeModel {
public:
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<VideoItem> answer;
    // Answers inside the call itself, so the delegate has its videos as soon as the tap returns
    // and the test needs no wait for them. Key and token are joined with a bar: "PL123|" is a
    // request for the first page, with an empty token.
    void requestPlaylistVideos(PlaylistItem playlist, const std::string& pageToken, const std::string& pageSize,
        PlaylistCompletion completion) override
    {
        asked.emplace_back(playlist.key + "|" + pageToken, pageSize);
        completion(answer, "", "", playlist);
    }
};

// Keeps the number of videos and the playlist's key for each load, and owns the view that the row
// covers while shuffling. The test looks at that view's subviews to see the cover come and go.
struct ShuffleRecorder : PlaylistViewCellDelegate {
    std::shared_ptr<kit::View> view = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
    std::vector<std::pair<size_t, std::string>> loaded;
    void didLoadShufflePlaylist(const std::vector<VideoItem>& videos, const PlaylistItem& playlist) override
    {
        loaded.emplace_back(videos.size(), playlist.key);
    }
    std::shared_ptr<kit::View> shuffleOverlayView() override { return view; }
};

TEST_F(HomeCellsTest, PlaylistRowShowsPlaceholderAndDefaultSubtitleAndShufflesThroughItsDelegate)
{
    auto row = kit::Nib::load<PlaylistViewCell>(PlaylistViewCell::nibName);
    PlaylistItem playlist;
    playlist.title = "Best goals";
    playlist.key = "PL123";
    row->configure(playlist);
    EXPECT_EQ(row->lblTitle.lock()->text(), "Best goals");
    EXPECT_EQ(row->lblSubtitle.lock()->text(), "Playlist");
    // The placeholder is compared by pixel size and not by pointer, so the test doesn't depend on
    // namedImage returning the same object twice.
    auto placeholder = kit::namedImage("default.png");
    auto shown = row->imgThumbnail.lock()->image();
    ASSERT_TRUE(placeholder && shown);
    EXPECT_EQ(shown->pixelWidth(), placeholder->pixelWidth());
    EXPECT_EQ(shown->pixelHeight(), placeholder->pixelHeight());
    playlist.note = "42 videos";
    row->configure(playlist);
    EXPECT_EQ(row->lblSubtitle.lock()->text(), "42 videos");

    auto client = std::make_shared<PlaylistClient>();
    client->answer = videos(4);
    row->videoClient = client;
    // Without a delegate the row stops before the request, not just before the report.
    row->shufflePlay();
    EXPECT_TRUE(client->asked.empty()) << "no delegate: nothing";
    auto recorder = std::make_shared<ShuffleRecorder>();
    row->delegate = recorder;
    // This time the tap goes through the button's own event, so the link from the button to the
    // shuffle is tested as well.
    row->btnShufflePlay.lock()->sendActions(kit::ControlEvent::TouchUpInside);
    ASSERT_EQ(client->asked.size(), 1u);
    EXPECT_EQ(client->asked[0], (std::pair<std::string, std::string> { "PL123|", "20" }));
    ASSERT_EQ(recorder->loaded.size(), 1u);
    EXPECT_EQ(recorder->loaded[0], (std::pair<size_t, std::string> { 4, "PL123" }));
    // The client has already answered at this point, so the cover is not tied to the answer but
    // stays for its own time. The 1.1 seconds below go just past that second.
    EXPECT_FALSE(recorder->view->subviews().empty()) << "covered while loading";
    runFor(1.1);
    EXPECT_TRUE(recorder->view->subviews().empty()) << "uncovered a second later";
}

} // namespace
