/*
 * Shows the plain news list: on load it settles the section item, builds header and table, and
 * requests the articles from the database. The reply returns through didLoadNews of the base
 * class, and a tap pushes the article screen.
 */
#include "Sports/News/NewsViewController.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/FirebaseDBModel.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/NewsScreenServices.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

void NewsViewController::viewDidLoad()
{
    if (!sectionItem)
        findSectionItemAmongTabs();

    m_header = std::make_shared<HeaderView>();
    m_header->setFrame({ 0, 0, screenBounds().width(), topBarHeight() });
    m_header->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    view()->addSubview(m_header);

    setupTable();
    // Articles set before the view loads suppress the request. The table already exists here, so a
    // reply has something to reload.
    if (newsItems.empty() && sectionItem)
        loadNews(*sectionItem);

    if (sectionItem) {
        if (auto title = m_header->lblTopTitle())
            title->setText(sectionItem->title);
        view()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    }
    newsShowInterstitialIfNeeded();
    newsTrackScreen("News", "Open");
}

void NewsViewController::loadNews(const PlaylistItem& item)
{
    showLoadingOverlay();
    // No token is kept, and dropping one would cancel the request, hence the detach; the weak
    // binding keeps the request from holding the screen.
    FirebaseDBModel::loadNewsList(item.key, databaseArticleCount,
        kit::weakBind(*this, [](NewsViewController& self, std::vector<NewsItem> items) { self.didLoadNews(std::move(items)); }))
        .detach();
}

void NewsViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    // The section is the article's index; one outside the list is ignored.
    if (path.section < 0 || static_cast<size_t>(path.section) >= newsItems.size())
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = kit::Nib::instantiateController<NewsDetailViewController>(NewsDetailViewController::nibName);
    if (!detail)
        return;
    detail->newsItem = newsItems[static_cast<size_t>(path.section)];
    navigation->push(detail, true);
}
