// NewsDetailViewController: one football article as a table of sections
// (title, description, date, body, rating, related articles) in the order
// of the settings list "newsDetailSections", under a stretchy picture
// header, with a top bar that slides away while scrolling.
//
// Made from its nib "NewsDetailViewController"; the opener sets newsItem
// and may set relatedNewsItems (then no related articles are read). Without
// a given list the related section is read from the database one second
// after opening. Either way the related rows leave out the shown article. A rating records a user
// activity of type "Feeling News". Share offers the app's store link. The
// back button and a right swipe return to popVC, else to a
// NewsViewController in the stack, else one screen back. Main thread only.
//
// The body is read and laid out once per table width, on a worker when it
// is long (its row stays empty until then), and drawn from that layout.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "Sports/News/StretchyHeaderView.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class NewsContentViewCell;
class SectionHeaderView;
class StarRatingView;

class NewsDetailViewController : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* nibName = "NewsDetailViewController";
    static constexpr const char* ratingActivityType = "Feeling News";
    static constexpr unsigned defaultRelatedCount = 5;
    // Bodies of this much HTML or more are laid out off the main queue.
    static constexpr size_t longBodyBytes = 16 * 1024;
    static void registerNib();

    std::shared_ptr<kit::View> navigationView;
    std::shared_ptr<kit::TableView> tblNewsDetail() const { return m_table; }
    std::shared_ptr<kit::Label> lblTopTitle() const { return m_lblTopTitle; }
    std::shared_ptr<StretchyHeaderView> header;

    std::optional<NewsItem> newsItem;
    std::optional<PlaylistItem> newsSection;
    std::vector<NewsItem> relatedNewsItems;
    std::shared_ptr<kit::ViewController> popVC;
    double previousScrollViewYOffset = 0;
    // The lowest top of the table and the top bar's resting top, on every device.
    static constexpr double restingTop = 20;
    double minY;

    // The sections, from the settings at first use.
    const std::vector<PlaylistItem>& newsDetailSections();
    // The rating bar (section header of the rating section), made at first use.
    std::shared_ptr<kit::View> ratingView();
    std::shared_ptr<StarRatingView> ratingControl() const { return m_ratingControl; }

    NewsDetailViewController();
    void viewDidLoad() override;
    // Leaving the screen (back, dismissal) cancels its loads in flight.
    void viewDidDisappear(bool animated) override;

    void btnBack_Clicked();
    void showShareSheet();
    void ratingView_ChangeValue(double value);
    void guestureSwiped();

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;
    void scrollViewDidScroll(kit::ScrollView&) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupTopBar();
    void setupPictureHeader();
    void setupSections();
    void loadRelatedNews();
    const PlaylistItem* sectionAt(int section);
    // The related articles listed: the related list without the shown article.
    std::vector<const NewsItem*> relatedRows() const;
    // Fills a text cell for the section type; false for other types.
    bool fillTextCell(NewsContentViewCell& cell, const std::string& type) const;
    double tableHeight();
    struct Body;
    // Reads and lays out the body for the table width, unless already done or under way.
    void prepareBody(double tableWidth);
    bool bodyUnderWay() const;

    std::shared_ptr<kit::TableView> m_table;
    std::shared_ptr<kit::Label> m_lblTopTitle;
    std::optional<std::vector<PlaylistItem>> m_sections;
    std::optional<double> m_tblHeight;
    std::shared_ptr<kit::View> m_emptyHeaderView;
    std::shared_ptr<SectionHeaderView> m_relatedHeaderView;
    std::shared_ptr<kit::View> m_ratingView;
    std::shared_ptr<StarRatingView> m_ratingControl;
    std::shared_ptr<NewsContentViewCell> m_sizingCell;
    std::shared_ptr<const Body> m_body;
    std::optional<double> m_bodyWidth; // of the body last asked for
    kit::RequestToken m_pictureLoad;
    kit::RequestToken m_relatedLoad;
    bool m_left = false; // popped or dismissed
};
