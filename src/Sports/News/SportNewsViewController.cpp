/*
 * Shows the news list with pull-to-refresh, reading from the web service or the database according
 * to the section item's key. Both sources deliver through the same callback, which moves to the
 * main queue before didLoadNews fills the table. Scroll events pass from the table to the refresh
 * strip, whose state changes come back here to set its message and start the reload. The token of
 * the latest request is kept so that leaving the screen can cancel it.
 */
#include "Sports/News/SportNewsViewController.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/FirebaseDBModel.h"
#include "Core/Utils.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/NewsScreenServices.h"
#include "kit/base/RunLoop.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

void SportNewsViewController::registerScene()
{
    kit::Storyboard::registerClass<SportNewsViewController>(storyboardName, identifier);
}

// Matches "http" anywhere in the key, not just at its start; a key such as "football/news" goes to
// the database.
bool SportNewsViewController::isWebSource(const std::string& key) { return key.find("http") != std::string::npos; }

void SportNewsViewController::viewDidLoad()
{
    // The tabs are searched only when no item was handed in, so a screen opened with one keeps its
    // isShowBack.
    if (!sectionItem && findSectionItemAmongTabs())
        isShowBack = false;

    m_header = std::make_shared<HeaderBackView>();
    m_header->setFrame({ 0, 0, screenBounds().width(), topBarHeight() });
    m_header->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    view()->addSubview(m_header);

    setupTable();
    // Needs the table from setupTable, both for its width and as the parent view.
    m_pullRefresh = std::make_shared<PullRefreshView>(tblNewsView()->bounds().width());
    m_pullRefresh->delegate = sharedAs<PullRefreshViewDelegate>();
    tblNewsView()->addSubview(m_pullRefresh);

    // Comes after setupTable so that the cover lies above the table; without a section item
    // nothing is requested.
    if (sectionItem)
        loadNews(*sectionItem);

    if (sectionItem) {
        if (auto title = m_header->lblTitle())
            title->setText(sectionItem->title);
        view()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
        if (auto back = m_header->btnLeft())
            back->setHidden(!isShowBack);
    }
    newsShowInterstitialIfNeeded();
    newsTrackScreen("news", "open");
}

void SportNewsViewController::loadNews(const PlaylistItem& item)
{
    showLoadingOverlay();
    auto show = kit::weakBind(*this, [](SportNewsViewController& self, std::vector<NewsItem> items) { self.didLoadNews(std::move(items)); });
    auto deliver = [show](std::vector<NewsItem> items) {
        // The reply is queued rather than handled in place, so didLoadNews runs on the main
        // thread, and after this method has returned when called from there.
        kit::mainQueue().async([show, items = std::move(items)]() mutable { show(std::move(items)); });
    };
    if (isWebSource(item.key))
        m_load = FootballAPIModel::getNews(item.key, deliver);
    else
        m_load = FirebaseDBModel::loadNewsList(item.key, databaseArticleCount, deliver);
}

void SportNewsViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    if (path.section < 0 || static_cast<size_t>(path.section) >= newsItems.size())
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = kit::Nib::instantiateController<NewsDetailViewController>(NewsDetailViewController::nibName);
    if (!detail)
        return;
    detail->newsItem = newsItems[static_cast<size_t>(path.section)];
    // The list includes the tapped article itself.
    detail->relatedNewsItems = newsItems;
    navigation->push(detail, true);
}

void SportNewsViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (m_pullRefresh)
        m_pullRefresh->scrollViewDidScroll(scrollView);
}

void SportNewsViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool)
{
    if (m_pullRefresh)
        m_pullRefresh->scrollViewDidEndDragging(scrollView);
}

void SportNewsViewController::pullRefreshViewDidChangeState(PullRefreshView& view, PullRefreshState state, double offset, double threshold)
{
    auto message = view.messageLabel();
    switch (state) {
    case PullRefreshState::pulling:
        // Uses the same limit as the release test: with a threshold of -60, an offset of -59 still
        // asks to pull, while -60 offers the release.
        message->setText(offset > threshold ? "Pull to refresh latest news" : "Release to refresh");
        break;
    case PullRefreshState::loading: {
        message->setText("Updating...");
        // The strip ignores scrolling while it is loading, so a second pull cannot queue another
        // reload during this second.
        m_delays.add(Utils::delay(1.0, kit::weakBind(*this, [](SportNewsViewController& self) {
            // Closing the strip first returns it to idle, which clears the message; the loading
            // cover then takes over as the sign of progress.
            if (self.m_pullRefresh)
                self.m_pullRefresh->finishLoading();
            if (self.sectionItem)
                self.loadNews(*self.sectionItem);
        })));
        break;
    }
    case PullRefreshState::idle:
        message->setText("");
        break;
    }
}

void SportNewsViewController::viewDidDisappear(bool animated)
{
    NewsListScreen::viewDidDisappear(animated);
    // Left, not merely covered: popped or dismissed.
    if (isBeingDismissed() || (!parent() && !presentingViewController()))
        m_load.cancel();
}
