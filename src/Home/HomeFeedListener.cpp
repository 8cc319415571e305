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
