/*
 * Builds the surroundings in which the match detail tests run and supplies their sample data.
 * SetUp replaces the bell's services, the shell and the video player with closures that write into
 * the fixture's own vectors, and it shows an empty navigation controller. A test then fills the
 * settings and the fake clients' answers and calls open, which pushes a screen wired to those
 * clients. What the screen asked for is read back from the vectors, the fakes and the analytics
 * sink.
 */
#include "MatchDetailTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Sports/MatchDetail/MatchDetailScreens.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Reminder/testing/FakeMatchReminders.h"
#include "kit/cloud/Analytics.h"
#include "kit/ui/Screen.h"

// Completes before returning, so the caller's completion runs inside its own call. The ids are
// joined with commas, as in "a,b" for two videos, and the next-page token is a fixed "NEXT".
kit::RequestToken FakeYoutubeModel::requestSearchVideos(const std::string& keyword, const std::string& pageToken,
    const std::string& order, SearchCompletion completion)
{
    searches.push_back({ keyword, pageToken, order });
    std::string ids;
    for (const auto& item : searchAnswer)
        ids += (ids.empty() ? "" : ",") + item.videoId.value_or("");
    completion(searchAnswer, ids, "NEXT");
    return {};
}

// Ignores the items passed in and answers with detailAnswer, so a test that wants rows must set
// that as well as searchAnswer.
kit::RequestToken FakeYoutubeModel::loadVideoDetail(std::vector<VideoItem>, const std::string& videoIds, DetailCompletion completion)
{
    detailIds.push_back(videoIds);
    completion(detailAnswer);
    return {};
}

kit::RequestToken FakeYoutubeAPIModel::searchVideos(const std::string& keyword, const std::string&, ListCompletion completion)
{
    keywords.push_back(keyword);
    // The continuation follows the answer: no list comes with no token, while a list, even an
    // empty one, comes with an empty token.
    completion(answer, answer ? std::optional<std::string>("") : std::nullopt);
    return {};
}

void MatchDetailTest::SetUp()
{
    UITest::SetUp();
    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColor = kit::Color::fromRGB(0x121212);
    theme.textColor = kit::Color::fromRGB(0xEEEEEE);
    theme.highlightColor = kit::Color::fromRGB(0x1DB954);
    CMSConfig::settings().isAskAPNInitApp = false;
    kit::Analytics::removeAllSinks();
    kit::Analytics::addSink(sink);
    // Must come before open, which instantiates the screen from its nib.
    MatchDetailViewController::registerScene();

    auto& bell = FakeMatchReminders::installed();
    // The answer is read from permissionGranted at the moment of the request, so a test can still
    // change it after SetUp.
    bell.requestPermission = [this](kit::OnceCallback<void(bool)> answer) { answer(permissionGranted); };
    bell.readAuthorized = [](kit::OnceCallback<void(bool)> answer) { answer(false); };
    bell.addReminder = [this](const Match& match) { added.push_back(match.matchId.value_or("")); };
    bell.removeReminder = [this](const Match& match) { removed.push_back(match.matchId.value_or("")); };

    auto& shell = FakeShell::installed();
    shell.trackScreenEvent = [this](const std::string& screen, const std::string& action) { tracked.push_back(screen + "/" + action); };
    shell.registerForPushNotifications = [] { };
    // Records the list's size, keeping "no list" apart from an empty list.
    FakeVideoPlayer::installed().playVideo = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list) {
        played.push_back({ item.videoId.value_or(""), list ? std::optional<size_t>(list->size()) : std::nullopt, false });
    };
    FakeVideoPlayer::installed().playVideoInSystemPlayer = [this](const VideoItem& item) { played.push_back({ item.videoId.value_or(""), std::nullopt, true }); };
    shell.bannerHeight = [] { return 50.0; };

    // The plain root controller stays underneath, so a test can pop the detail screen.
    navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
    show(navigation);
}

void MatchDetailTest::TearDown()
{
    navigation.reset();
    kit::Analytics::removeAllSinks();
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    UITest::TearDown();
}

std::shared_ptr<MatchDetailViewController> MatchDetailTest::open(const std::shared_ptr<Match>& match)
{
    auto screen = MatchDetailViewController::instantiateFromNib();
    // The match and both clients are assigned before the push, since loading the view already
    // draws the header and starts the search.
    screen->currMatch = match;
    screen->youtubeModel = dataAPI;
    screen->youtubeAPIModel = pageClient;
    navigation->push(screen, false);
    runFor(0.1);
    return screen;
}

std::vector<std::string> MatchDetailTest::actions() const
{
    std::vector<std::string> names;
    // An event without a content type yields an empty name, so the result keeps one entry per
    // event.
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}

std::shared_ptr<Match> MatchDetailTest::fixture(const std::string& id)
{
    auto match = std::make_shared<Match>();
    match->matchId = id;
    match->leagueName = "Premier League";
    match->status = "Fixture";
    match->date_utc = "2024-05-01";
    match->time_utc = "20:45:00";
    match->team_A_name = "Harbour City";
    match->team_B_name = "Northgate Rovers";
    return match;
}

VideoItem MatchDetailTest::video(const std::string& id, long long priority)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    item.priority = priority;
    return item;
}

PlaylistItem MatchDetailTest::pageItem(const std::string& type, const std::string& title, const std::string& key)
{
    PlaylistItem item;
    item.type = type;
    item.title = title;
    item.key = key;
    item.priority = 1;
    return item;
}
