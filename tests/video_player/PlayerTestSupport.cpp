/*
 * Builds the player the tests drive, makes the media it plays and reads back what it recorded.
 * SetUp configures the database, settings and analytics first and only then makes the controller.
 * An observer on VideoPlayer::shared() fills readyReports and endReports, and the wait methods
 * poll through runUntilDone until a count or a status is reached. Failures are read from the
 * database's file and actions from the analytics sink, so neither needs a hook in the player.
 * After showOnScreen, container, playerView and controls are those of the loaded screen.
 */
#include "PlayerTestSupport.h"

#include "../kit_media/MediaFixtures.h"

#include "Core/CMSConfig.h"
#include "Video/VideoPlayer.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Database.h"
#include "kit/media/Asset.h"
#include "kit/playback/Player.h"
#include "kit/ui/Screen.h"

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the MP4 bytes as they are. A file that cannot be opened gives an empty string,
// which failureRecords takes as no records.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

void PlayerTest::SetUp()
{
    AppTest::SetUp();
    kit::DatabaseOptions options;
    options.sampleData = home / "sample.json";
    options.writableCopy = home / "database.json";
    std::ofstream(options.sampleData) << "{}";
    kit::Database::configure(options);
    m_databaseFile = options.writableCopy;
    CMSConfig::resetToDefaults();
    // The same name is the key failureRecords looks up in the stored JSON; change both together.
    CMSConfig::settings().firebasePaths.userActivities = "activities";
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);

    controller = PlayerViewController::instantiateFromNib();
    controller->setOwner(VideoPlayer::shared());
    container = PlayerContainerView::make();
    controller->setPlayerContainerView(container);
    controller->presentation().assignState(stateOfVC::fullScreen);
    playerView = container->playerView();
    controls = container->playerControl();
    // The callback captures this, so TearDown resets the token while the fixture still exists. A
    // ready event whose flag is false is recorded too, as "0", and counts towards
    // waitForReadyReports.
    m_playerObserver = VideoPlayer::shared()->observe([this](const VideoPlayerEvent& event) {
        if (event.kind == VideoPlayerEvent::Kind::ready)
            readyReports.push_back(event.ready ? "1" : "0");
        else if (event.kind == VideoPlayerEvent::Kind::ended)
            endReports.push_back(event.url);
    });
}

void PlayerTest::TearDown()
{
    window.reset();
    m_playerObserver.reset();
    container.reset();
    playerView.reset();
    controls.reset();
    controller.reset();
    m_rowTable.reset();
    kit::Analytics::removeAllSinks();
    AppTest::TearDown();
}

void PlayerTest::showOnScreen()
{
    window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->makeKeyAndVisible();
    controller->view();
    window->setRootViewController(controller);
    container = controller->playerContainerView();
    playerView = container->playerView();
    controls = container->playerControl();
}

void PlayerTest::playTwoItemsOfOneClip(const std::string& name, double seconds)
{
    std::string clip = makeClip(name, seconds);
    std::vector<VideoItem> list;
    // Both items share one URL, so a test can tell them apart by videoId but not by what plays.
    for (const char* id : { "first", "second" }) {
        VideoItem item;
        item.videoId = id;
        item.videoURL = clip;
        list.push_back(item);
    }
    controller->presentation().assignState(stateOfVC::fullScreen);
    controller->playVideoItem(list[0]);
    controller->queue().setVideoItems(list);
}

std::shared_ptr<VideoControlPlayerViewCell> PlayerTest::controlRow()
{
    PlaylistItem control;
    control.type = "control";
    // A single section puts the control row at section 0, row 0. The cast below gives null if the
    // table returns another kind of cell.
    CMSConfig::settings().videoRelatedSections = { control };
    m_rowTable = std::make_shared<kit::TableView>(kit::Rect { 0, 0, 375, 400 }, kit::TableView::Style::Plain);
    return std::dynamic_pointer_cast<VideoControlPlayerViewCell>(controller->detailTable().cellForRow(*m_rowTable, { 0, 0 }));
}

std::string PlayerTest::makeClip(const std::string& name, double seconds)
{
    std::vector<kit::testing::ColourFrame> frames;
    // Four frames a second in alternating colours: 2 seconds give 8 frames, at 0 to 1.75. The cast
    // truncates, so a length under 0.25 gives no frames.
    for (int i = 0; i < static_cast<int>(seconds * 4); ++i)
        frames.push_back({ i * 0.25, i % 2 ? 0xFF2040C0u : 0xFFC04020u });
    return "file://" + kit::testing::makeColourVideo(name, 64, 36, frames, seconds, seconds);
}

std::string PlayerTest::makeBrokenFile(const std::string& name)
{
    auto path = (kit::AppPaths::documents() / name).string();
    std::ofstream(path) << "this is not a movie";
    return "file://" + path;
}

std::string PlayerTest::serveHls()
{
    std::string clip = makeClip("segment.mp4", 2).substr(std::string("file://").size());
    kit::testing::ScriptedReply segment;
    segment.headers = { { "Content-Type", "video/mp4" } };
    segment.body = readFile(clip);
    server.reply("/hls/segment0.mp4", segment);
    // The segment name is relative, so it resolves against the list's own URL to
    // /hls/segment0.mp4, the path served above. ENDLIST marks the stream as complete rather than
    // live.
    std::string list = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                       "#EXTINF:2.0,\nsegment0.mp4\n#EXT-X-ENDLIST\n";
    auto reply = kit::testing::ScriptedReply::text(list);
    reply.headers = { { "Content-Type", "application/vnd.apple.mpegurl" } };
    server.reply("/hls/index.m3u8", reply);
    return server.url("/hls/index.m3u8");
}

bool PlayerTest::waitForReadyReports(size_t count)
{
    return runUntilDone([&] { return readyReports.size() >= count; });
}

bool PlayerTest::waitForItem()
{
    return runUntilDone([&] { return playerView->player()->status() == kit::Player::Status::ReadyToPlay; });
}

void PlayerTest::playAndWaitForReady(const std::string& url)
{
    // Counting first keeps an earlier report from ending the wait: with one already in, it waits
    // for two. A failed ASSERT leaves this helper but not the test that called it.
    size_t before = readyReports.size();
    container->playURL(url);
    ASSERT_TRUE(waitForReadyReports(before + 1));
}

std::vector<kit::Json> PlayerTest::failureRecords() const
{
    std::vector<kit::Json> records;
    std::string text = readFile(m_databaseFile.string());
    if (text.empty())
        return records;
    // The false argument turns parse exceptions off, so unreadable text gives a value that is no
    // object and the result is an empty list.
    auto stored = kit::Json::parse(text, nullptr, false);
    if (!stored.is_object() || !stored.contains("activities"))
        return records;
    for (const auto& record : stored["activities"])
        if (record.value("type", "") == "VideoFail")
            records.push_back(record);
    return records;
}

std::vector<std::string> PlayerTest::actions() const
{
    std::vector<std::string> names;
    for (const auto& event : analytics->events())
        if (event.name == "select_content")
            names.push_back(event.parameters.value("content_type", ""));
    return names;
}
