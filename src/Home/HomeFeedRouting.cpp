// What a tap on the home feed does: the tap table by section type, the
// route switch by item type, deep links, view-all, the title bar's buttons,
// sound tiles and pull to refresh. Screens are made by their registered
// nib or storyboard name (several belong to libraries above this one) and
// pushed on the feed's navigation controller.
#include "Core/AnaEvent.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/ShellOperations.h"
#include "Core/CMSConfig.h"
#include "Core/MenuItemReceiver.h"
#include "Core/Utils.h"
#include "Home/HomeFeedListener.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeViewController.h"
#include "Sports/News/NewsDetailViewController.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

// Looks the name up before instantiating, so a name no library has registered yields null.
// pushScreen ignores null, which turns a tap on an unregistered screen into no action.
std::shared_ptr<kit::ViewController> fromNib(const std::string& name)
{
    return kit::Nib::has(name) ? kit::Nib::instantiateController(name) : nullptr;
}

// Checks the identifier before instantiating, as fromNib does for nibs, and leaves the null for
// pushScreen to drop.
std::shared_ptr<kit::ViewController> fromStoryboard(const std::string& storyboard, const std::string& identifier)
{
    kit::Storyboard board(storyboard);
    return board.has(identifier) ? board.instantiate(identifier) : nullptr;
}

// Hands the item to a screen that takes one.
std::shared_ptr<kit::ViewController> given(std::shared_ptr<kit::ViewController> screen, const PlaylistItem& item)
{
    // The cast gives null both for a null screen and for one that takes no item. In either case
    // the screen is returned as it came, so callers can wrap a lookup without checking it first.
    // The item is handed over here, before the push.
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(item, false);
    return screen;
}

// These four section types share one playing path in didSelectSectionItem, which then picks the
// list to play from by type.
bool isVideoList(const std::string& type)
{
    return type == "playlist" || type == "channel" || type == "highlight" || type == "live";
}

// Bounds check shared by the tap handlers, for vectors of different item types. With three
// entries, rows 0 to 2 give a pointer, while -1 and 3 give null. The pointer refers into the list
// itself, so it must not be kept past a change to that list. The negative test comes first because
// the cast to size_t would turn -1 into a huge index.
template <typename List>
const typename List::value_type* routedEntry(const List& list, int row)
{
    if (row < 0 || row >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(row)];
}

} // namespace

// The screen is held weakly, so a listener that outlives it does nothing. Each callback locks the
// pointer for the length of its own call and passes the tap on.
HomeFeedListener::HomeFeedListener(std::weak_ptr<HomeViewController> screen)
    : m_screen(std::move(screen))
{
}

void HomeFeedListener::didSelectedOnSearch()
{
    if (auto screen = m_screen.lock())
        screen->openSearch();
}

void HomeFeedListener::didSelectedOnFavorite()
{
    if (auto screen = m_screen.lock())
        screen->openFavourites();
}

void HomeFeedListener::didSelectedMoreWithSectionItem(const PlaylistItem& sectionItem)
{
    if (auto screen = m_screen.lock())
        screen->viewAll(sectionItem);
}

// The one place where this code pushes. A null screen, or a feed outside a navigation controller,
// ends here without effect, and the lookups above rely on that instead of checking their own
// results.
void HomeViewController::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->push(screen, true);
}

void HomeViewController::didSelectItem(kit::CollectionView&, kit::IndexPath path) { didSelectSectionItem(path); }

// The section's type decides both which list the row indexes and what the tap does. A row past the
// end of its list is ignored, which covers a tap that arrives after the list has shrunk. A type
// without a branch does nothing.
void HomeViewController::didSelectSectionItem(kit::IndexPath path)
{
    const PlaylistItem* section = sectionItem(path.section);
    if (!section)
        return;
    const std::string& type = section->type;
    const int row = path.row;
    // The row doubles as the index into soundItems, so the player gets the tapped entry together
    // with its place in the list.
    if (type == "sound") {
        if (auto sound = routedEntry(feed->soundItems, row))
            playSoundItem(*sound, row);
    } else if (type == "menuItem") {
        // The row here counts in categoryItems, not in one of the feed's lists, so the menu
        // handler does its own bounds check.
        didSelectMenuItem(path);
    } else if (type == "category") {
        if (auto round = routedEntry(feed->roundItems, row))
            pushScreen(given(fromStoryboard("Sports", "MatchesViewController"), *round));
    } else if (type == "local" || type == "firebase") {
        // Both radio types read the same radioItems list, and the whole list goes along with the
        // tapped channel and its row.
        if (auto radio = routedEntry(feed->radioItems, row))
            AudioShell::shared().presentRadio(*radio, feed->radioItems, row);
    } else if (isVideoList(type)) {
        // Live and highlight sections have one list each in the feed, while playlist and channel
        // sections use the videos stored for their own section number. Row 2 of a live section is
        // liveItems[2], whichever section it sits in. The same list is later passed to the player,
        // so the video and its neighbours agree.
        const auto& list = type == "live" ? feed->liveItems : type == "highlight" ? feed->highlightItems : videoItems(path.section);
        auto video = routedEntry(list, row);
        if (!video)
            return;
        // With native video off, the single video goes to the system player without its list.
        // Otherwise the list goes too, and a live video also carries its section, where the other
        // types pass nullopt.
        if (!CMSConfig::settings().isEnableNativeVideo)
            ShellOperations::shared().playInSystemPlayer(*video);
        else if (type == "live")
            ShellOperations::shared().play(*video, list, *section);
        else
            ShellOperations::shared().play(*video, list, std::nullopt);
    } else if (type == "news") {
        // front() on an empty vector is undefined, so the empty case has to leave before the
        // detail screen is filled in.
        if (feed->newsItems.empty())
            return;
        // The cast covers two failures at once: no registered nib, and a nib that makes some other
        // class. The fields below exist on NewsDetailViewController alone, and they are set before
        // the push.
        auto detail = std::dynamic_pointer_cast<NewsDetailViewController>(fromNib(NewsDetailViewController::nibName));
        if (!detail)
            return;
        detail->newsItem = feed->newsItems.front();
        detail->relatedNewsItems = feed->newsItems;
        pushScreen(detail);
    } else if (type == "schedule") {
        if (auto match = routedEntry(feed->scheduleMatches, row))
            openMatch(*match);
    } else if (type == "deepLink") {
        // The section itself is the link, so the tapped row plays no part.
        openDeepLink(*section);
    }
}

// Menu tiles are sections of their own: the row picks one from categoryItems, and its type then
// chooses the screen in openSectionItem.
void HomeViewController::didSelectMenuItem(kit::IndexPath path)
{
    if (auto category = routedEntry(categoryItems, path.row))
        openSectionItem(*category);
}

// Route switch shared by menu tiles and deep links. Screens wrapped in given receive the item,
// whereas the rank and radio screens open without it. An unlisted type opens nothing, so a new
// type from the configuration needs a branch here before its tile responds.
void HomeViewController::openSectionItem(const PlaylistItem& item)
{
    const std::string& type = item.type;
    // These six types differ in content but open the same category screen, which gets the item and
    // with it the type.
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
        didSelectedViewAllWithSection(item);
    else if (type == "web")
        pushScreen(given(fromNib("WebViewController"), item));
    else if (type == "deepLink")
        openDeepLink(item);
}

// Turns a link item into an ordinary one and routes it again. The target type is in subnote: an
// item with type "deepLink" and subnote "news" becomes an item of type "news" with the same title
// and key, and opens the news screen. Without a subnote there is no target and nothing happens.
void HomeViewController::openDeepLink(const PlaylistItem& item)
{
    if (!item.subnote)
        return;
    // Only title, key and type are carried over. The link's own subnote stays unset, so a subnote
    // of "deepLink" comes back here once and stops at the check above.
    PlaylistItem link;
    link.title = item.title;
    link.key = item.key;
    link.type = *item.subnote;
    // A web page opens only an http(s) address.
    if (link.type == "web" && !HomeFeedLoader::isWebAddress(link.key))
        return;
    openSectionItem(link);
}

void HomeViewController::openMatch(const std::shared_ptr<Match>& match)
{
    // The isEnableSearch setting is what chooses between the two match screens. The result is null
    // while no services are installed, and then nothing is pushed.
    pushScreen(HomeHandOver::makeMatchScreen(match, CMSConfig::settings().isEnableSearch));
}

void HomeViewController::openSearch() { pushScreen(fromNib("SearchVideoViewController")); }

void HomeViewController::openFavourites() { pushScreen(fromStoryboard("Main", "RadioFavouriteViewController")); }

// Common end of several routes: sound and banner items, carousels, channel items and the view-all
// callback all arrive here.
void HomeViewController::openSoundScreen(const PlaylistItem& item)
{
    pushScreen(given(fromStoryboard("Main", "SoundViewController"), item));
}

// Handles fewer types than openSectionItem, and not always in the same way: "upnextmatches" opens
// the schedule list here and has no branch there. For other types, such as "highlight", the
// view-all tap has no effect.
void HomeViewController::viewAll(const PlaylistItem& section)
{
    const std::string& type = section.type;
    if (type == "carousel")
        openSoundScreen(section);
    else if (type == "playlist" || type == "channel" || type == "related")
        pushScreen(given(fromNib("CategoryViewController"), section));
    else if (type == "upnextmatches")
        openScheduleList(section);
}

// Does not look at the type, so whatever section is passed in opens the sound screen.
// openSectionItem uses it for carousels.
void HomeViewController::didSelectedViewAllWithSection(const PlaylistItem& section) { openSoundScreen(section); }

// Starts no playback. It redraws the cells, and the item passed in is not used.
void HomeViewController::didSelectedCellItemWithSoundItem(const RadioItem&)
{
    if (collectionDataView)
        collectionDataView->reloadData();
}

void HomeViewController::didSelectedChannelItemWithItem(const PlaylistItem& item) { didSelectedViewAllWithSection(item); }

void HomeViewController::didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& match) { openMatch(match); }

void HomeViewController::didSelectedPlayWithRadioItem(const RadioItem& item) { playRadioItem(item); }

// Passing nullopt clears the stored video. Without a feed the value is dropped, not kept for
// later.
void HomeViewController::setRecentPlayedVideo(std::optional<VideoItem> video)
{
    if (feed)
        feed->recentPlayedVideo = std::move(video);
}

// The index must be the item's place in soundItems, since that is the list handed to the player
// with it. The cells are reloaded whichever player took the sound.
void HomeViewController::playSoundItem(const RadioItem& item, int index)
{
    // True means the mini player took the sound, and only then is the now-playing information
    // updated from here.
    if (HomeHandOver::playSound(item, feed->soundItems, index))
        updateNowPlayingInfo();
    if (collectionDataView)
        collectionDataView->reloadData();
}

// One button, three outcomes, decided by the current channel. If channel 7 is current, a tap on 7
// pauses it and a tap on 9 switches to 9. With no current channel the audio player is presented.
void HomeViewController::playRadioItem(const RadioItem& item)
{
    const auto current = AudioShell::shared().currentChannel();
    if (current && current->channelID == item.channelID) {
        AudioPlayer::shared().pause();
    } else if (current) {
        // Another sound's button starts that sound.
        int index = 0;
        // Finds the item's place by channel ID, the first match winning if an ID occurs twice. If
        // 9 is at soundItems[3], index becomes 3. An item that is not in the list keeps index 0.
        for (size_t at = 0; at < feed->soundItems.size(); ++at)
            if (feed->soundItems[at].channelID == item.channelID) {
                index = static_cast<int>(at);
                break;
            }
        playSoundItem(item, index);
        // playSoundItem has already reloaded the collection, so returning here avoids a second
        // reload.
        return;
    } else {
        AudioShell::shared().presentRadio(item, feed->soundItems, 0);
    }
    if (collectionDataView)
        collectionDataView->reloadData();
}

void HomeViewController::refreshControlDidPull(kit::RefreshControl& control, kit::Point offset, double threshold)
{
    control.messageLabel()->setText(offset.y > threshold ? "Pull to refresh latest data" : "Release to refresh");
}

void HomeViewController::refreshControlDidStartLoading(kit::RefreshControl& control, kit::OnceCallback<void()> completion)
{
    control.messageLabel()->setText("Updating...");
    AnaEvent::logEvent("home-pull-to-reload");
    // The completion can be called once, so it is moved into the callback, and the lambda is
    // mutable to allow calling it. After the delay the control is told to finish first, and then
    // the sections load. The weak binding keeps a pending delay from holding the screen.
    m_delays.add(Utils::delay(pullReloadDelay, kit::weakBind(*this, [completion = std::move(completion)](HomeViewController& screen) mutable {
        completion();
        screen.loadHomeData();
    })));
}

void HomeViewController::refreshControlDidReset(kit::RefreshControl& control)
{
    control.messageLabel()->setText(std::string());
}
