#include "HomeFeedScreenTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MenuItemReceiver.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Home/HomeHandOver.h"
#include "kit/cloud/Analytics.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

// A screen the feed opens, by the name it was registered under.
struct Destination : kit::ViewController, MenuItemReceiver {
    std::string name;
    std::optional<PlaylistItem> item;
    void receiveMenuItem(const PlaylistItem& given, bool) override { item = given; }
};

void registerDestinations()
{
    // Each factory captures the pointer by value. It points at a string literal, so it stays good
    // when the factory runs long after this loop has ended.
    for (const char* name : { "CategoryViewController", "LeagueRankViewController", "WebViewController", "SearchVideoViewController" })
        kit::Nib::registerController(name, [name] {
            auto screen = std::make_shared<Destination>();
            screen->name = name;
            return screen;
        });
    // Scenes are found by storyboard and identifier together, so both are given here, unlike the
    // plain controller names above.
    const std::pair<const char*, const char*> scenes[] = { { "Main", "NewsViewController" },
        { "Main", "RadioCategoryViewController" }, { "Main", "SoundViewController" },
        { "Main", "RadioFavouriteViewController" }, { "Sports", "MatchesViewController" } };
    for (const auto& [board, identifier] : scenes)
        kit::Storyboard::registerScene(board, identifier, [identifier] {
            auto screen = std::make_shared<Destination>();
            screen->name = identifier;
            return screen;
        });
}

} // namespace

// The title is made from the type, so section("live") is titled "Section live"; two sections of
// one type differ by key alone.
PlaylistItem HomeFeedScreenTest::section(const std::string& type, const std::string& key, long long priority)
{
    PlaylistItem item;
    item.title = "Section " + type;
    item.type = type;
    item.key = key;
    item.priority = priority;
    return item;
}

VideoItem HomeFeedScreenTest::video(const std::string& id)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    item.priority = 1;
    return item;
}

RadioItem HomeFeedScreenTest::sound(const std::string& id, const std::string& image)
{
    RadioItem item;
    item.channelID = id;
    item.channelName = "Sound " + id;
    item.channelUrl = "https://sounds.test/" + id + ".mp3";
    item.channelImageUrl = image;
    return item;
}

// The base set-up runs first, and settings return to their defaults before one is changed, so
// nothing a previous test set leaks in.
void HomeFeedScreenTest::SetUp()
{
    UITest::SetUp();
    useProfile(kit::DeviceProfile::phone());
    CMSConfig::resetToDefaults();
    CMSConfig::settings().isAskAPNInitApp = false;
    kit::Analytics::removeAllSinks();
    kit::Analytics::addSink(sink);
    auto& audio = FakeAudioShell::installed();
    // Read at each call, so a test can set miniPlayerMade at a later point and still steer which
    // player a tap goes to.
    audio.hasInitMiniPlayerView = [this] { return miniPlayerMade; };
    // Gives entries such as "s1 of 3 at 0": the channel's id, the length of the list handed over
    // and the index in it.
    auto describe = [](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        return item.channelID + " of " + std::to_string(list.size()) + " at " + std::to_string(index);
    };
    audio.playInMiniPlayer = [this, describe](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        log.push_back("mini player " + describe(item, list, index));
    };
    audio.presentRadioPlayer = [this, describe](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        log.push_back("radio player " + describe(item, list, index));
    };
    audioPlayer = std::make_unique<AudioPlayerRecorder>(log);
    auto& shell = FakeShell::installed();
    shell.videoPlayerState = [] { return stateOfVC::hidden; };
    // Tells a missing list from an empty one: "list none" against "list 0".
    FakeVideoPlayer::installed().playVideoWithPlaylist = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                             const std::optional<PlaylistItem>& related) {
        log.push_back("play " + item.videoId.value_or("") + " list " + (list ? std::to_string(list->size()) : "none")
            + " related " + (related ? related->type : "none"));
    };
    FakeVideoPlayer::installed().playVideoInSystemPlayer = [this](const VideoItem& item) { log.push_back("system player " + item.videoId.value_or("")); };
    HomeViewController::registerScene();
    registerDestinations();
}

// The screen goes first, while the players and services it was using are still in place; the
// settings and the phone profile are then put back for the next test.
void HomeFeedScreenTest::TearDown()
{
    screen.reset();
    audioPlayer.reset();
    ShellOperations::reset();
    AudioShell::reset();
    HomeHandOver::resetServices();
    kit::Analytics::removeAllSinks();
    CMSConfig::resetToDefaults();
    useProfile(kit::DeviceProfile::phone());
    UITest::TearDown();
}

// The profile must change before the constants are reset, so that they are taken afresh under the
// new one.
void HomeFeedScreenTest::useProfile(const kit::DeviceProfile& profile)
{
    kit::Screen::setProfile(profile);
    resetScreenConstants();
}

// The width follows the current profile, so useProfile has to be called before this. The feed is
// swapped in before the cells are registered for its sections.
std::shared_ptr<HomeViewController> HomeFeedScreenTest::layoutScreen(const std::vector<PlaylistItem>& sections)
{
    screen = std::make_shared<HomeViewController>();
    screen->useFeed(std::make_shared<HomeFeedLoader>(sections));
    screen->collectionDataView()->setFrame({ 0, 0, screenBounds().width(), 600 });
    screen->collectionDataView()->setLayout(std::make_shared<kit::CollectionViewFlowLayout>());
    screen->layout().registerSectionCells(*screen->collectionDataView());
    return screen;
}

// The sections reach this screen through the settings, so they are stored before the storyboard
// makes it.
std::shared_ptr<HomeViewController> HomeFeedScreenTest::shownScreen(const std::vector<PlaylistItem>& sections)
{
    CMSConfig::settings().homeSections = sections;
    screen = kit::Storyboard("Main").instantiate<HomeViewController>(HomeViewController::storyboardIdentifier);
    show(kit::NavigationController::withRoot(screen));
    runFor(2.5);
    // Loading and appearing leave their own entries; clearing both records means a test sees just
    // what it causes.
    log.clear();
    sink->clear();
    return screen;
}

// Edits a copy and hands it back whole, so the loader's own lists change in a single step after
// the edit has finished.
void HomeFeedScreenTest::editFeedLists(const std::function<void(HomeFeedLoader::Lists&)>& edit)
{
    auto lists = screen->feed()->lists();
    edit(lists);
    screen->feed()->fillLists(std::move(lists));
}

// An event without a content type gives an empty name and so keeps its place in the order.
std::vector<std::string> HomeFeedScreenTest::actions() const
{
    std::vector<std::string> names;
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}

std::string HomeFeedScreenTest::topScreenName() const
{
    auto navigation = screen->navigationController();
    if (!navigation)
        return "no navigation";
    auto top = navigation->topViewController();
    if (top == screen)
        return "";
    if (auto destination = std::dynamic_pointer_cast<Destination>(top))
        return destination->name + (destination->item ? " with " + destination->item->type + " " + destination->item->key : "");
    return "other";
}

std::optional<PlaylistItem> HomeFeedScreenTest::topScreenItem() const
{
    auto navigation = screen->navigationController();
    auto destination = navigation ? std::dynamic_pointer_cast<Destination>(navigation->topViewController()) : nullptr;
    return destination ? destination->item : std::nullopt;
}
