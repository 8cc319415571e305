/*
 * Turns taps into screens, playback or a redraw. Row taps go through didSelectRow(), which reads
 * the tapped entry from the loader's lists; whole items go through openSectionItem(), which
 * chooses by type and comes back through openDeepLink() for links. Most screens are made by name,
 * handed their item and passed to pushScreen(), where a null screen ends the tap quietly. Sounds
 * go to the shared audio objects, and the collection is then reloaded. useFeed() and attachHost()
 * have to come first: without a feed the row and sound taps do nothing, and without a host nothing
 * is pushed.
 */
#include "Home/HomeFeedRouter.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/MenuItemReceiver.h"
#include "Home/HomeFeedLoader.h"
#include "Home/HomeHandOver.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Video/VideoPlayer.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

// Null for a name that is not registered, which given() and pushScreen() both accept, so callers
// can chain them without a check.
std::shared_ptr<kit::ViewController> fromNib(const std::string& name)
{
    return kit::Nib::has(name) ? kit::Nib::instantiateController(name) : nullptr;
}

// As fromNib(), null when the storyboard has no such identifier; has() is asked before anything is
// instantiated.
std::shared_ptr<kit::ViewController> fromStoryboard(const std::string& storyboard, const std::string& identifier)
{
    kit::Storyboard board(storyboard);
    return board.has(identifier) ? board.instantiate(identifier) : nullptr;
}

// Hands the item to a screen that takes one.
std::shared_ptr<kit::ViewController> given(std::shared_ptr<kit::ViewController> screen, const PlaylistItem& item)
{
    // The cast gives null both for a null screen and for one that takes no item; either comes back
    // as it was.
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(item, false);
    return screen;
}

// The types whose rows didSelectRow() plays as videos. A type missing here and from its other
// branches, such as "banner", does nothing on a row tap.
bool isVideoList(const std::string& type)
{
    return type == "playlist" || type == "channel" || type == "highlight" || type == "live";
}

// Bounds-checked lookup, since a load may have replaced the list after the row was drawn: with 3
// entries, row 3 or -1 gives null. The pointer leads into the loader's own list, so it is good
// only until that list changes.
template <typename List>
const typename List::value_type* routedEntry(const List& list, int row)
{
    if (row < 0 || row >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(row)];
}

} // namespace

HomeFeedRouter::HomeFeedRouter(std::weak_ptr<kit::CollectionView> collection)
    : m_collection(std::move(collection))
{
}

// The host is locked for each push, so a tap that arrives after the screen has gone, or while it
// has no navigation controller, is dropped.
void HomeFeedRouter::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    auto host = m_host.lock();
    auto navigation = host ? host->navigationController() : nullptr;
    if (screen && navigation)
        navigation->push(screen, true);
}

void HomeFeedRouter::reloadCollection()
{
    if (auto collection = m_collection.lock())
        collection->reloadData();
}

// path.row picks the entry, and path.section matters only for "playlist" and "channel", whose
// lists the loader keeps by section index. A row that is out of range opens nothing.
void HomeFeedRouter::didSelectRow(kit::IndexPath path, const PlaylistItem& section)
{
    if (!m_feed)
        return;
    const std::string& type = section.type;
    const int row = path.row;
    if (type == "sound") {
        if (auto sound = routedEntry(m_feed->lists().soundItems, row))
            playSoundItem(*sound, row);
    } else if (type == "category") {
        if (auto round = routedEntry(m_feed->lists().roundItems, row))
            pushScreen(given(fromStoryboard("Sports", "MatchesViewController"), *round));
    } else if (type == "local" || type == "firebase") {
        // The whole list goes along with the row, so the row must index that same list.
        if (auto radio = routedEntry(m_feed->lists().radioItems, row))
            AudioShell::shared().presentRadio(*radio, m_feed->lists().radioItems, row);
    } else if (isVideoList(type)) {
        // Bound by reference, not copied: live and highlight videos have one list each, while the
        // other two types read their own section's page.
        const auto& list = type == "live" ? m_feed->lists().liveItems : type == "highlight" ? m_feed->lists().highlightItems : m_feed->sectionVideos(static_cast<size_t>(path.section));
        auto video = routedEntry(list, row);
        if (!video)
            return;
        // With the native player off, only the tapped video is handed over, without its list.
        // Otherwise the list goes too, and a live video also takes its section along.
        if (!CMSConfig::settings().isEnableNativeVideo)
            VideoPlayer::shared()->playInSystemPlayer(*video);
        else if (type == "live")
            VideoPlayer::shared()->play(*video, list, section);
        else
            VideoPlayer::shared()->play(*video, list, std::nullopt);
    } else if (type == "news") {
        if (m_feed->lists().newsItems.empty())
            return;
        // Null when the nib is not registered or makes another class, so the fields below are set
        // only on a real news screen.
        auto detail = std::dynamic_pointer_cast<NewsDetailViewController>(fromNib(NewsDetailViewController::nibName));
        if (!detail)
            return;
        detail->newsItem = m_feed->lists().newsItems.front();
        detail->relatedNewsItems = m_feed->lists().newsItems;
        pushScreen(detail);
    } else if (type == "schedule") {
        if (auto match = routedEntry(m_feed->lists().scheduleMatches, row))
            openMatch(*match);
    }
}

// Routes by the item's type alone; a type not listed opens nothing. "rank" and "radio" screens are
// pushed without the item, the others are offered it through given().
void HomeFeedRouter::openSectionItem(const PlaylistItem& item)
{
    const std::string& type = item.type;
    if (type == "playlist" || type == "firebase" || type == "mostPopular" || type == "customSection" || type == "channel"
        || type == "related")
        pushScreen(given(fromNib("CategoryViewController"), item));
    else if (type == "rank")
        pushScreen(fromNib("LeagueRankViewController"));
    else if (type == "news")
        pushScreen(given(fromStoryboard("Main", "NewsViewController"), item));
    else if (type == "radio")
        pushScreen(fromStoryboard("Main", "RadioCategoryViewController"));
    else if (type == "score")
        pushScreen(given(fromStoryboard("Sports", "MatchesViewController"), item));
    else if (type == "sound" || type == "banner")
        openSoundScreen(item);
    else if (type == "carousel")
        openSoundScreen(item);
    else if (type == "web")
        pushScreen(given(fromNib("WebViewController"), item));
    else if (type == "deepLink")
        openDeepLink(item);
}

void HomeFeedRouter::openDeepLink(const PlaylistItem& item)
{
    if (!item.subnote)
        return;
    // The subnote becomes the type of a fresh item: type "deepLink" with subnote "news" opens the
    // news screen with the same title and key. The subnote itself is not copied, so a link whose
    // subnote is again "deepLink" stops at the check above on its second pass instead of recursing
    // forever.
    PlaylistItem link;
    link.title = item.title;
    link.key = item.key;
    link.type = *item.subnote;
    // A web page opens only an http(s) address.
    if (link.type == "web" && !HomeFeedLoader::isWebAddress(link.key))
        return;
    openSectionItem(link);
}

void HomeFeedRouter::openMatch(const std::shared_ptr<Match>& match)
{
    pushScreen(HomeHandOver::makeMatchScreen(match, CMSConfig::settings().isEnableSearch));
}

void HomeFeedRouter::openSearch() { pushScreen(fromNib("SearchVideoViewController")); }

void HomeFeedRouter::openFavourites() { pushScreen(fromStoryboard("Main", "RadioFavouriteViewController")); }

void HomeFeedRouter::openSoundScreen(const PlaylistItem& item)
{
    pushScreen(given(fromStoryboard("Main", "SoundViewController"), item));
}

// Takes fewer types than openSectionItem(), and is the way from a section header to the match list
// for "upnextmatches".
void HomeFeedRouter::viewAll(const PlaylistItem& section)
{
    const std::string& type = section.type;
    if (type == "carousel")
        openSoundScreen(section);
    else if (type == "playlist" || type == "channel" || type == "related")
        pushScreen(given(fromNib("CategoryViewController"), section));
    else if (type == "upnextmatches")
        openScheduleList(section);
}

void HomeFeedRouter::playSoundItem(const RadioItem& item, int index)
{
    // The now-playing information is refreshed only when playSound() reports true, but the
    // collection is reloaded either way. index has to be the item's place in soundItems.
    if (m_feed && HomeHandOver::playSound(item, m_feed->lists().soundItems, index))
        updateNowPlayingInfo();
    reloadCollection();
}

// One button with three outcomes: it pauses the sound that is current, switches from another
// sound, or, with nothing current, presents the player.
void HomeFeedRouter::playRadioItem(const RadioItem& item)
{
    if (!m_feed)
        return;
    const auto current = AudioPlaybackModel::shared().nowPlaying();
    if (current && current->channelID == item.channelID) {
        AudioPlayer::shared().pause();
    } else if (current) {
        // Another sound's button starts that sound.
        int index = 0;
        // Finds the place by channelID, because the cell hands over only the item: with sounds A,
        // B, C and A current, C's button gives index 2.
        for (size_t at = 0; at < m_feed->lists().soundItems.size(); ++at)
            if (m_feed->lists().soundItems[at].channelID == item.channelID) {
                index = static_cast<int>(at);
                break;
            }
        playSoundItem(item, index);
        // playSoundItem() has already reloaded the collection, so this path skips the reload
        // below.
        return;
    } else {
        AudioShell::shared().presentRadio(item, m_feed->lists().soundItems, 0);
    }
    reloadCollection();
}

// Host, navigation controller and storyboard entry are checked before the screen is made, so none
// is built that could not be pushed. The event is logged only after a push.
void HomeFeedRouter::openScheduleList(const PlaylistItem& section)
{
    kit::Storyboard sports("Sports");
    auto host = m_host.lock();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation || !sports.has("MatchesViewController"))
        return;
    auto screen = sports.instantiate("MatchesViewController");
    if (!screen)
        return;
    // Done here rather than through given(), which passes false as the second argument where this
    // list needs true.
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(section, true);
    navigation->push(screen, true);
    AnaEvent::logEvent("home-schedule-open");
}

void HomeFeedRouter::updateNowPlayingInfo()
{
    const auto channel = AudioPlaybackModel::shared().nowPlaying();
    if (!channel)
        return;
    // Title and artist are captured by value and the router is not captured, so a picture that
    // arrives late still goes with the channel it was asked for and needs no live router.
    auto apply = [title = channel->channelName, artist = channel->frequency](kit::ImagePtr image) {
        if (!image)
            return;
        kit::NowPlayingInfo info;
        info.title = title;
        info.artist = artist;
        info.artwork = std::make_shared<kit::Image>(*image);
        info.duration = 0;
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
    };
    // No address means no load: the bundled picture goes through the same callback at once.
    if (channel->channelImageUrl.empty()) {
        apply(kit::namedImage("launchicon"));
        return;
    }
    // The token is kept in a member so that it outlives this call; a later load replaces it.
    m_artworkLoad = kit::ImageLoader::shared().load(channel->channelImageUrl, apply);
}

void HomeFeedRouter::didSelectedCellItemWithSoundItem(const RadioItem&) { reloadCollection(); }

// Only stores the video: the loader's setter tells no delegate, so no redraw starts from here.
void HomeFeedRouter::setRecentPlayedVideo(std::optional<VideoItem> video)
{
    if (m_feed)
        m_feed->setRecentPlayedVideo(std::move(video));
}

void HomeFeedRouter::loadHomeData()
{
    if (m_feed)
        m_feed->loadHomeData();
}
