// HomeFeedRouter: what a tap on the home feed opens, owned by the screen:
// the tap table by section type, the route switch by item type, deep links,
// view-all, the title bar's buttons and sound tiles. Screens are made by
// their registered nib or storyboard name (several belong to libraries above
// this one) and pushed on the screen's navigation controller. Main thread
// only.
#pragma once

#include "Core/Match.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>

class HomeFeedLayout;
class HomeViewController;

class HomeFeedRouter {
public:
    HomeFeedRouter(HomeViewController& screen, const HomeFeedLayout& layout);

    void didSelectSectionItem(kit::IndexPath path);
    void didSelectMenuItem(kit::IndexPath path);
    void openSectionItem(const PlaylistItem& item);
    void openDeepLink(const PlaylistItem& item);
    void openMatch(const std::shared_ptr<Match>& match);
    void openSearch();
    void openFavourites();
    void openSoundScreen(const PlaylistItem& item);
    void viewAll(const PlaylistItem& section);
    void playSoundItem(const RadioItem& item, int index);
    void playRadioItem(const RadioItem& item);

private:
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen);

    HomeViewController& m_screen;
    const HomeFeedLayout& m_layout;
};
