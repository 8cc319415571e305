// NewsListScreen: what the two football news lists share: the table of
// article cards (one section per article), the tab lookup of the section
// item, the loading overlay and the empty state.
//
// A subclass makes its header, picks the source in loadNews and opens the
// article on a tap. didLoadNews replaces the articles with a non-empty
// list; an empty one hides the overlay and, when no article is shown, shows
// the empty-state panel over the table (earlier rows stay otherwise). The
// table's bottom inset clears the window banner and mini player.
// Main thread only.
#pragma once

#include "Views/LoadingOverlay.h"
#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NoDataView;

class NewsListScreen : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "newsCell";

    std::shared_ptr<kit::TableView> tblNewsView() const { return m_table; }
    std::shared_ptr<NoDataView> noDataView() const { return m_noDataView; }

    std::string identifyVC = "NewsViewController";
    std::optional<PlaylistItem> sectionItem;
    std::vector<NewsItem> newsItems;

    virtual void loadNews(const PlaylistItem& item) = 0;
    void didLoadNews(std::vector<NewsItem> items);

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;

protected:
    // Takes the first tab item whose type is identifyVC; true when found.
    bool findSectionItemAmongTabs();
    // The table below the bars, down to the window banner.
    void setupTable();
    void showLoadingOverlay();

private:
    void showEmptyState(bool shown);

    std::shared_ptr<kit::TableView> m_table;
    std::shared_ptr<NoDataView> m_noDataView;
    // The cover this screen showed; its replies take away only this one.
    LoadingCover m_cover;
};
