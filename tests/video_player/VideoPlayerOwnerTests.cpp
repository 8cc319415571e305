// The video player's owner: what plays after each request (the item, the
// queue, the state), and what its observers hear: each event once, in
// order, and nothing once their token is dropped.
#include "PlayerTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/testing/FakeShell.h"
#include "Video/PlayerQueue.h"
#include "Video/VideoPlayer.h"
#include "kit/base/UserDefaults.h"

namespace {

std::string describe(const VideoPlayerEvent& event)
{
    switch (event.kind) {
    case VideoPlayerEvent::Kind::opened:
        return "opened " + (event.item ? event.item->videoId.value_or("?") : "none");
    case VideoPlayerEvent::Kind::ready:
        return event.ready ? "ready" : "cannot play";
    case VideoPlayerEvent::Kind::ended:
        return "ended " + event.url.substr(event.url.rfind('/') + 1);
    case VideoPlayerEvent::Kind::stateChanged:
        switch (event.state) {
        case stateOfVC::fullScreen:
            return "state full screen";
        case stateOfVC::minimized:
            return "state minimized";
        case stateOfVC::hidden:
            return "state hidden";
        }
    }
    return "?";
}

using Heard = std::vector<std::string>;

class VideoPlayerOwnerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        owner = VideoPlayer::shared();
        token = owner->observe([this](const VideoPlayerEvent& event) { heard.push_back(describe(event)); });
        // The screen's own reports to the shell are not what these tests read.
        FakeShell::installed().trackScreenEvent = [](const std::string&, const std::string&) { };
    }
    void TearDown() override
    {
        token.reset();
        owner.reset();
        PlayerTest::TearDown();
    }
    VideoItem clip(const std::string& id, const std::string& file)
    {
        VideoItem item;
        item.videoId = id;
        item.videoTitle = id;
        item.videoURL = makeClip(file, 2);
        return item;
    }
    static std::string idOf(const std::optional<VideoItem>& item) { return item ? item->videoId.value_or("") : "none"; }
    static std::vector<std::string> ids(const std::vector<VideoItem>& items)
    {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.videoId.value_or(""));
        return out;
    }
    bool heardReady()
    {
        return runUntilDone([&] { return std::find(heard.begin(), heard.end(), "ready") != heard.end(); });
    }

    std::shared_ptr<VideoPlayer> owner;
    kit::ObserverToken token;
    Heard heard;
};

} // namespace

TEST_F(VideoPlayerOwnerTest, BeforeAnyPlayNothingPlaysAndNoScreenIsMade)
{
    // Preparing ahead works on a screen the app made, and makes none.
    EXPECT_FALSE(owner->prepareAhead());
    EXPECT_EQ(idOf(owner->currentItem()), "none");
    EXPECT_EQ(owner->state(), stateOfVC::hidden);
    EXPECT_FALSE(owner->screenIfMade());
    EXPECT_FALSE(owner->isVideoPlayerActive());
    EXPECT_TRUE(heard.empty());
}

// The first open prepared ahead on a made screen, piece by piece: nothing
// plays, shows or is heard meanwhile, and the open after it is as ever.
TEST_F(VideoPlayerOwnerTest, PreparingTheMadeScreenAheadChangesNothingAndTheOpenAfterItIsAsEver)
{
    auto screen = owner->screen();
    int pieces = 0;
    while (owner->prepareAhead())
        ASSERT_LT(++pieces, 200) << "preparing ahead ends";
    EXPECT_GT(pieces, 3) << "in pieces";
    EXPECT_FALSE(owner->prepareAhead());
    runFor(1);
    EXPECT_EQ(idOf(owner->currentItem()), "none");
    EXPECT_EQ(owner->state(), stateOfVC::hidden);
    EXPECT_TRUE(heard.empty());

    auto a = clip("A", "a.mp4");
    owner->play(a);
    EXPECT_EQ(idOf(owner->currentItem()), "A");
    EXPECT_EQ(owner->state(), stateOfVC::fullScreen);
    ASSERT_TRUE(heardReady());
    EXPECT_EQ(heard, (Heard { "opened A", "state full screen", "ready" }));
}

// A tap with its list: the item plays full screen with the list as the
// queue; each change is heard once, and a second item of the same list
// changes the item, not the state.
TEST_F(VideoPlayerOwnerTest, APlayedItemIsCurrentWithItsListQueuedAndEachChangeIsHeardOnce)
{
    auto a = clip("A", "a.mp4"), b = clip("B", "b.mp4");
    owner->play(a, std::vector<VideoItem> { a, b });
    EXPECT_EQ(idOf(owner->currentItem()), "A");
    EXPECT_EQ(ids(owner->queue().playlistItems()), (std::vector<std::string> { "A", "B" }));
    EXPECT_FALSE(owner->queue().isShufflePlay());
    EXPECT_EQ(owner->state(), stateOfVC::fullScreen);
    EXPECT_EQ(heard, (Heard { "opened A", "state full screen" }));
    ASSERT_TRUE(heardReady());
    EXPECT_EQ(heard, (Heard { "opened A", "state full screen", "ready" }));

    heard.clear();
    owner->play(b, std::vector<VideoItem> { a, b });
    EXPECT_EQ(idOf(owner->currentItem()), "B");
    EXPECT_EQ(heard, (Heard { "opened B" }));
    ASSERT_TRUE(heardReady());

    heard.clear();
    owner->screen()->presentation().minimizePlayer();
    EXPECT_EQ(owner->state(), stateOfVC::minimized);
    EXPECT_TRUE(owner->isVideoPlayerActive());
    owner->screen()->closePlayer();
    EXPECT_EQ(owner->state(), stateOfVC::hidden);
    EXPECT_EQ(idOf(owner->currentItem()), "none");
    EXPECT_TRUE(owner->queue().playlistItems().empty());
    runFor(1);
    EXPECT_EQ(heard, (Heard { "state minimized", "state hidden" }));
}

// What the hand-over does to the queue, request by request.
TEST_F(VideoPlayerOwnerTest, EachRequestSetsTheQueueAsItsHandOverSays)
{
    auto a = clip("A", "a.mp4"), b = clip("B", "b.mp4"), c = clip("C", "c.mp4");
    PlaylistItem related;
    related.title = "Related";
    owner->play(a, std::vector<VideoItem> { a, b }, related);
    EXPECT_TRUE(owner->queue().playlistItems().empty()) << "a related playlist empties the lists";
    ASSERT_TRUE(owner->queue().relatedPlaylist());
    EXPECT_EQ(owner->queue().relatedPlaylist()->title, "Related");

    owner->play(b, std::vector<VideoItem> { b, c });
    EXPECT_EQ(ids(owner->queue().playlistItems()), (std::vector<std::string> { "B", "C" }));
    EXPECT_FALSE(owner->queue().relatedPlaylist()) << "a list forgets the source list";

    owner->screen()->queue().setVideoItems({ c });
    owner->play(b);
    EXPECT_TRUE(owner->queue().playlistItems().empty()) << "no list empties the lists";
    EXPECT_TRUE(owner->queue().videoItems().empty());

    heard.clear();
    owner->playShuffled({});
    EXPECT_TRUE(heard.empty()) << "an empty list plays nothing";
    EXPECT_EQ(idOf(owner->currentItem()), "B");

    owner->playShuffled({ a, b, c });
    EXPECT_TRUE(owner->queue().isShufflePlay());
    EXPECT_EQ(ids(owner->queue().playlistItems()), (std::vector<std::string> { "A", "B", "C" }));
    auto current = idOf(owner->currentItem());
    EXPECT_TRUE(current == "A" || current == "B" || current == "C") << current;
    EXPECT_EQ(heard, (Heard { "opened " + current }));
}

// The end of an item is heard once and the queue's next item opens.
TEST_F(VideoPlayerOwnerTest, TheEndOfAnItemIsHeardOnceAndTheNextOneOpens)
{
    auto a = clip("A", "a.mp4"), b = clip("B", "b.mp4");
    owner->play(a, std::vector<VideoItem> { a, b });
    owner->screen()->queue().setVideoItems({ a, b });
    ASSERT_TRUE(heardReady());
    heard.clear();
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return !heard.empty(); }));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(Heard(heard.begin(), heard.begin() + 2), (Heard { "ended a.mp4", "opened B" }));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "ended a.mp4"), 1);
    EXPECT_EQ(idOf(owner->currentItem()), "B");
}

// A dropped token hears nothing more, also when another observer drops it
// while the same event is being told; the others still hear it once.
TEST_F(VideoPlayerOwnerTest, ADroppedTokenEndsItsObservation)
{
    Heard second;
    kit::ObserverToken secondToken;
    kit::ObserverToken dropper = owner->observe([&](const VideoPlayerEvent&) { secondToken.reset(); });
    secondToken = owner->observe([&](const VideoPlayerEvent& event) { second.push_back(describe(event)); });
    owner->nativeViewEnded("file:///x/one.mp4");
    EXPECT_TRUE(second.empty()) << "dropped by an earlier observer of the same event";
    EXPECT_EQ(heard, (Heard { "ended one.mp4" }));

    token.reset();
    dropper.reset();
    owner->nativeViewEnded("file:///x/two.mp4");
    owner->nativeViewReady(false);
    EXPECT_EQ(heard, (Heard { "ended one.mp4" }));
}

// Only the owner's own screen tells what plays; another screen's item is
// not the current one.
TEST_F(VideoPlayerOwnerTest, AnotherScreenOpeningAnItemIsNotHeardAsTheCurrentOne)
{
    auto a = clip("A", "a.mp4");
    auto other = PlayerViewController::instantiateFromNib();
    other->setPlayerContainerView(PlayerContainerView::make());
    other->presentation().assignState(stateOfVC::fullScreen);
    other->playVideoItem(a);
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return other->isPlaying(); })) << "the other screen plays it";
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "opened A"), 0);
    EXPECT_EQ(idOf(owner->currentItem()), "none");
}

// A video that became ready is kept as the recent one (the key the home
// feed reads, a row of the recent list) once the player has come into
// place, not in the turn that heard it ready, which draws the player's
// move: the two writes wait on the disk. It is kept once.
TEST_F(VideoPlayerOwnerTest, AReadyVideoIsKeptAsTheRecentOneOnceThePlayerIsInPlace)
{
    auto recentIds = [] {
        std::vector<std::string> found;
        for (const auto& item : CoreDataModel::shared().loadRecentVideos())
            found.push_back(item.videoId.value_or(""));
        return found;
    };
    auto keptKey = [] { return kit::UserDefaults::standard().stringForKey(PlayerViewController::recentPlayedKey); };
    auto a = clip("A", "a.mp4");
    owner->play(a);
    ASSERT_TRUE(heardReady());
    runFor(0); // the rest of the turn that heard it
    EXPECT_EQ(keptKey(), std::nullopt) << "not while the player moves into place";
    EXPECT_TRUE(recentIds().empty()) << "not while the player moves into place";
    runFor(PlayerPresentation::layoutDuration - 0.01);
    EXPECT_EQ(keptKey(), std::nullopt);
    runFor(0.02);
    EXPECT_EQ(keptKey(), "A") << "once the player is in place";
    EXPECT_EQ(recentIds(), (std::vector<std::string> { "A" }));
    runFor(3);
    EXPECT_EQ(recentIds(), (std::vector<std::string> { "A" })) << "kept once";
}
