/*
 * Passes each callback of the feed's views on to one operation of the screen. Every method locks
 * the weak screen pointer first, so a call that comes after the screen is gone does nothing, and
 * the locked pointer keeps the screen alive until the operation returns. Nothing is kept here
 * beyond that pointer.
 */
#include "Home/HomeFeedListener.h"

#include "Home/HomeViewController.h"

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

void HomeFeedListener::didSelectedViewAllWithSection(const PlaylistItem& section)
{
    if (auto screen = m_screen.lock())
        screen->openSoundScreen(section);
}

void HomeFeedListener::didSelectedCellItemWithSoundItem(const RadioItem&)
{
    if (auto screen = m_screen.lock())
        screen->collectionDataView()->reloadData();
}

void HomeFeedListener::didSelectedChannelItemWithItem(const PlaylistItem& item)
{
    if (auto screen = m_screen.lock())
        screen->openSoundScreen(item);
}

void HomeFeedListener::setRecentPlayedVideo(std::optional<VideoItem> video)
{
    // The feed is checked as well as the screen, since the video is stored in the loader and not
    // in the screen; with either missing, the video is dropped.
    auto screen = m_screen.lock();
    if (screen && screen->feed())
        screen->feed()->setRecentPlayedVideo(std::move(video));
}

void HomeFeedListener::loadHomeData()
{
    if (auto screen = m_screen.lock())
        screen->loadHomeData();
}

void HomeFeedListener::didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& match)
{
    if (auto screen = m_screen.lock())
        screen->openMatch(match);
}

void HomeFeedListener::didSelectedPlayWithRadioItem(const RadioItem& item)
{
    if (auto screen = m_screen.lock())
        screen->playRadioItem(item);
}
