// NewsViewController: the simpler football news list: database articles
// only (the last 20 under the section item's key), no pull-to-refresh and
// no back button. Opened as a tab, it finds its section item among the tab
// items. A tap opens the article alone, so the article screen loads its
// own related articles. No storyboard scene hosts it; code makes it.
// Main thread only.
#pragma once

#include "Sports/News/NewsListScreen.h"
#include "Views/HeaderView.h"

class NewsViewController : public NewsListScreen {
public:
    static constexpr unsigned databaseArticleCount = 20;

    std::shared_ptr<HeaderView> headerView() const { return m_header; }

    void viewDidLoad() override;
    void loadNews(const PlaylistItem& item) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    std::shared_ptr<HeaderView> m_header;
};
