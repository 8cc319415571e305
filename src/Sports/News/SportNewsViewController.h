// SportNewsViewController: the football news list in use, the scene
// "NewsViewController" of the storyboard "Main".
//
// Opened with a section item (side menu, home feed) it shows a back button;
// made as a tab without one, it finds its item among the tab items and
// hides the back button. A key containing "http" is a web address on the
// football service; any other key is a database path, of which the last 20
// articles are read. Pull-to-refresh reloads one second after the release.
// A tap opens the article with the whole list as related articles.
// Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MenuItemReceiver.h"
#include "Sports/News/NewsListScreen.h"
#include "Sports/News/PullRefreshView.h"
#include "Views/HeaderBackView.h"
#include "kit/net/RequestToken.h"

class SportNewsViewController : public NewsListScreen, public PullRefreshViewDelegate, public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "NewsViewController";
    static constexpr unsigned databaseArticleCount = 20;
    static void registerScene();

    // True when the key names the football service rather than a database path.
    static bool isWebSource(const std::string& key);

    std::shared_ptr<HeaderBackView> headerView() const { return m_header; }
    std::shared_ptr<PullRefreshView> pullRefreshView() const { return m_pullRefresh; }
    bool isShowBack = true;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        if (showBack)
            isShowBack = true;
    }

    void viewDidLoad() override;
    void loadNews(const PlaylistItem& item) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;
    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;
    void pullRefreshViewDidChangeState(PullRefreshView& view, PullRefreshState state, double offset, double threshold) override;

    // Leaving the screen (back, dismissal) cancels its request in flight.
    void viewDidDisappear(bool animated) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    std::shared_ptr<HeaderBackView> m_header;
    kit::RequestToken m_load;
    std::shared_ptr<PullRefreshView> m_pullRefresh;
};
