/*
 * Feeds a table of article cards from newsItems and switches between the rows, the loading cover
 * and the empty panel. A subclass calls setupTable, then loadNews, which puts up the cover and
 * later hands its reply to didLoadNews; that takes the cover down and refills the table. Since
 * each article is a section with a single row, the section number serves as the index into
 * newsItems.
 */
#include "Sports/News/NewsListScreen.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/News/NewsScreenServices.h"
#include "Sports/News/NewsViewCell.h"
#include "Views/LoadingOverlay.h"
#include "Views/NoDataView.h"
#include "kit/ui/Nib.h"

void NewsListScreen::didLoadNews(std::vector<NewsItem> items)
{
    m_cover.hide();
    if (items.empty()) {
        // newsItems still holds the earlier reply here, so with 20 articles on screen an empty
        // reply passes false and the rows stay.
        showEmptyState(newsItems.empty());
        return;
    }
    showEmptyState(false);
    // Stored before the reload because the table's questions, such as numberOfSections, are
    // answered from newsItems.
    newsItems = std::move(items);
    if (m_table)
        m_table->reloadData();
}

int NewsListScreen::numberOfSections(kit::TableView&) { return static_cast<int>(newsItems.size()); }

int NewsListScreen::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> NewsListScreen::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    // The nib is registered on the first miss rather than in setupTable, and the dequeue is then
    // repeated.
    auto cell = std::dynamic_pointer_cast<NewsViewCell>(table.dequeueReusableCell(cellIdentifier));
    if (!cell) {
        table.registerNib(NewsViewCell::nibName, cellIdentifier);
        cell = std::dynamic_pointer_cast<NewsViewCell>(table.dequeueReusableCell(cellIdentifier));
    }
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    if (path.section >= 0 && static_cast<size_t>(path.section) < newsItems.size())
        cell->configure(newsItems[static_cast<size_t>(path.section)]);
    return cell;
}

std::optional<double> NewsListScreen::heightForRow(kit::TableView&, kit::IndexPath) { return newsRowHeight(); }

std::optional<double> NewsListScreen::heightForHeader(kit::TableView&, int) { return 0.1; }

std::optional<double> NewsListScreen::heightForFooter(kit::TableView&, int) { return 0.1; }

bool NewsListScreen::findSectionItemAmongTabs()
{
    const auto& tabs = CMSConfig::settings().tabbarControllerSections;
    if (!tabs)
        return false;
    // The first match wins, in tab order; without one sectionItem keeps its value.
    for (const PlaylistItem& item : *tabs)
        if (item.type == identifyVC) {
            sectionItem = item;
            return true;
        }
    return false;
}

void NewsListScreen::setupTable()
{
    const kit::Rect screen = screenBounds();
    const double top = topBarHeight();
    // With a screen 800 high, a top bar of 90 and no banner, the table starts at 90 and is 710
    // high.
    m_table = std::make_shared<kit::TableView>(
        kit::Rect { 0, top, screen.width(), screen.height() - newsWindowBannerHeight() - top }, kit::TableView::Style::Plain);
    m_table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    m_table->separatorStyle = kit::TableView::SeparatorStyle::None;
    m_table->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    m_table->setDataSource(sharedAs<kit::TableViewDataSource>());
    m_table->setDelegate(sharedAs<kit::TableViewDelegate>());
    view()->addSubview(m_table);
}


void NewsListScreen::showLoadingOverlay() { m_cover = LoadingOverlay::shared().showOverlay(false, *view()); }

void NewsListScreen::showEmptyState(bool shown)
{
    if (!shown) {
        if (m_noDataView)
            m_noDataView->setHidden(true);
        return;
    }
    // The panel is made on first need and takes the table's frame of that moment; being added
    // after the table, it lies above it.
    if (!m_noDataView) {
        m_noDataView = std::make_shared<NoDataView>();
        m_noDataView->configure("No news", "There are no articles to show right now.", std::nullopt, std::nullopt);
        if (m_table)
            m_noDataView->setFrame(m_table->frame());
        m_noDataView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
        view()->addSubview(m_noDataView);
    }
    m_noDataView->setHidden(false);
}
