// HomeFeedListener: the home feed's delegate for the title bar (search,
// favourites) and the section headers (view all). Those views own their
// delegates, so this small object stands between them and the screen,
// which it holds weakly. Main thread only.
#pragma once

#include "Views/HeaderView.h"
#include "Views/SectionCollectionReusableView.h"

#include <memory>

class HomeViewController;

class HomeFeedListener : public headerViewDelegate, public SectionCollectionReusableViewDelegate {
public:
    explicit HomeFeedListener(std::weak_ptr<HomeViewController> screen);

    void didSelectedOnSearch() override;
    void didSelectedOnFavorite() override;
    void didSelectedMoreWithSectionItem(const PlaylistItem& sectionItem) override;

private:
    std::weak_ptr<HomeViewController> m_screen;
};
