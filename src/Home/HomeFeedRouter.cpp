#include "Core/AnaEvent.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/ShellOperations.h"
#include "Core/CMSConfig.h"
#include "Core/MenuItemReceiver.h"
#include "Core/Utils.h"
#include "Home/HomeFeedLayout.h"
#include "Home/HomeFeedRouter.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeViewController.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Video/VideoPlayer.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

std::shared_ptr<kit::ViewController> fromNib(const std::string& name)
{
    return kit::Nib::has(name) ? kit::Nib::instantiateController(name) : nullptr;
}

std::shared_ptr<kit::ViewController> fromStoryboard(const std::string& storyboard, const std::string& identifier)
{
    kit::Storyboard board(storyboard);
    return board.has(identifier) ? board.instantiate(identifier) : nullptr;
}

// Hands the item to a screen that takes one.
std::shared_ptr<kit::ViewController> given(std::shared_ptr<kit::ViewController> screen, const PlaylistItem& item)
{
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(item, false);
    return screen;
}

bool isVideoList(const std::string& type)
{
    return type == "playlist" || type == "channel" || type == "highlight" || type == "live";
}

template <typename List>
const typename List::value_type* routedEntry(const List& list, int row)
{
    if (row < 0 || row >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(row)];
}

} // namespace

HomeFeedRouter::HomeFeedRouter(HomeViewController& screen, const HomeFeedLayout& layout)
    : m_screen(screen)
    , m_layout(layout)
{
}

void HomeFeedRouter::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    auto navigation = m_screen.navigationController();
    if (screen && navigation)
        navigation->push(screen, true);
}

void HomeFeedRouter::didSelectSectionItem(kit::IndexPath path)
{
    const PlaylistItem* section = m_layout.sectionItem(path.section);
    if (!section)
        return;
    const std::string& type = section->type;
    const int row = path.row;
    if (type == "sound") {
        if (auto sound = routedEntry(m_screen.feed()->lists().soundItems, row))
            playSoundItem(*sound, row);
    } else if (type == "menuItem") {
        didSelectMenuItem(path);
    } else if (type == "category") {
        if (auto round = routedEntry(m_screen.feed()->lists().roundItems, row))
            pushScreen(given(fromStoryboard("Sports", "MatchesViewController"), *round));
    } else if (type == "local" || type == "firebase") {
        if (auto radio = routedEntry(m_screen.feed()->lists().radioItems, row))
            AudioShell::shared().presentRadio(*radio, m_screen.feed()->lists().radioItems, row);
    } else if (isVideoList(type)) {
        const auto& list = type == "live" ? m_screen.feed()->lists().liveItems : type == "highlight" ? m_screen.feed()->lists().highlightItems : m_layout.videoItems(path.section);
        auto video = routedEntry(list, row);
        if (!video)
            return;
        if (!CMSConfig::settings().isEnableNativeVideo)
            VideoPlayer::shared()->playInSystemPlayer(*video);
        else if (type == "live")
            VideoPlayer::shared()->play(*video, list, *section);
        else
            VideoPlayer::shared()->play(*video, list, std::nullopt);
    } else if (type == "news") {
        if (m_screen.feed()->lists().newsItems.empty())
            return;
        auto detail = std::dynamic_pointer_cast<NewsDetailViewController>(fromNib(NewsDetailViewController::nibName));
        if (!detail)
            return;
        detail->newsItem = m_screen.feed()->lists().newsItems.front();
        detail->relatedNewsItems = m_screen.feed()->lists().newsItems;
        pushScreen(detail);
    } else if (type == "schedule") {
        if (auto match = routedEntry(m_screen.feed()->lists().scheduleMatches, row))
            openMatch(*match);
    } else if (type == "deepLink") {
        openDeepLink(*section);
    }
}

void HomeFeedRouter::didSelectMenuItem(kit::IndexPath path)
{
    if (auto category = routedEntry(m_screen.categoryItems(), path.row))
        openSectionItem(*category);
}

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

void HomeFeedRouter::viewAll(const PlaylistItem& section)
{
    const std::string& type = section.type;
    if (type == "carousel")
        openSoundScreen(section);
    else if (type == "playlist" || type == "channel" || type == "related")
        pushScreen(given(fromNib("CategoryViewController"), section));
    else if (type == "upnextmatches")
        m_screen.openScheduleList(section);
}

void HomeFeedRouter::playSoundItem(const RadioItem& item, int index)
{
    if (HomeHandOver::playSound(item, m_screen.feed()->lists().soundItems, index))
        m_screen.updateNowPlayingInfo();
    m_screen.collectionDataView()->reloadData();
}

void HomeFeedRouter::playRadioItem(const RadioItem& item)
{
    const auto current = AudioPlaybackModel::shared().nowPlaying();
    if (current && current->channelID == item.channelID) {
        AudioPlayer::shared().pause();
    } else if (current) {
        // Another sound's button starts that sound.
        int index = 0;
        for (size_t at = 0; at < m_screen.feed()->lists().soundItems.size(); ++at)
            if (m_screen.feed()->lists().soundItems[at].channelID == item.channelID) {
                index = static_cast<int>(at);
                break;
            }
        playSoundItem(item, index);
        return;
    } else {
        AudioShell::shared().presentRadio(item, m_screen.feed()->lists().soundItems, 0);
    }
    m_screen.collectionDataView()->reloadData();
}

