/*
 * Runs the article screen from a cached list of settings sections: each table callback looks up
 * its section there and chooses row count, height and content by the section's type. Loading the
 * view builds the bar, then the table, then the picture header, and connects the table to its data
 * last. The body takes its own path: the height callback starts its layout, and filling the cell
 * draws the result. Related articles arrive later and reload their section. Scrolling moves the
 * bar and the table together, using the offset remembered from the previous call.
 */
#include "Sports/News/NewsDetailViewController.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/FirebaseDBModel.h"
#include "Core/Utils.h"
#include "Sports/News/NewsContentViewCell.h"
#include "Sports/News/NewsScreenServices.h"
#include "Sports/News/NewsThumbnail.h"
#include "Sports/News/NewsViewController.h"
#include "Sports/News/RelatedNewsViewCell.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SectionHeaderView.h"
#include "Views/StarRatingView.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/base/Queue.h"
#include "kit/draw/ControlLooks.h"
#include "kit/image/NamedImage.h"
#include "kit/net/Url.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/SwipeGestureRecognizer.h"

#include <charconv>
#include <cmath>

namespace {

constexpr double barHeight = 44;
constexpr const char* relatedType = "ralated";
constexpr double relatedRowHeight = 70;
constexpr double relatedHeaderHeight = 30;
constexpr double ratingHeaderHeight = 45;

bool isTextType(const std::string& type)
{
    return type == "title" || type == "date" || type == "description" || type == "content";
}

// The count of related articles: the note as a whole number, else 5.
unsigned relatedCount(const PlaylistItem& item)
{
    if (!item.note || item.note->empty())
        return NewsDetailViewController::defaultRelatedCount;
    long long value = 0;
    const char* first = item.note->data();
    const char* last = first + item.note->size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return NewsDetailViewController::defaultRelatedCount;
    // The database query takes no negative count; a negative note asks for none.
    return static_cast<unsigned>(std::clamp<long long>(value, 0, 1000));
}

} // namespace

// The body as the content row shows it, for one table width; without text
// when the HTML could not be read.
struct NewsDetailViewController::Body {
    // Compared with m_bodyWidth to tell whether this body answers the latest request.
    double tableWidth = 0;
    // Text and layout are set together, so a body with text has a layout too; fillTextCell relies
    // on that when it dereferences the layout.
    std::optional<kit::AttributedString> text;
    std::optional<kit::TextLayout> layout;
    double rowHeight = 0;
};

void NewsDetailViewController::registerNib()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<NewsDetailViewController>(); });
}

NewsDetailViewController::NewsDetailViewController()
    : minY(restingTop)
{
}

// The list is copied once and then kept, so section numbers and the pointers from sectionAt stay
// valid for the life of the screen even if the settings change. Missing settings give an empty
// list.
const std::vector<PlaylistItem>& NewsDetailViewController::newsDetailSections()
{
    if (!m_sections)
        m_sections = CMSConfig::settings().newsDetailSections.value_or(std::vector<PlaylistItem> {});
    return *m_sections;
}

void NewsDetailViewController::viewDidLoad()
{
    // Without an article nothing is built, so the table, the bar and the header stay null.
    if (!newsItem) {
        KIT_LOG_ERROR() << "newsItem hasn't set yet\n";
        return;
    }
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    setupTopBar();

    const kit::Rect screen = screenBounds();
    // With the bar resting at 20 and 44 high, the table starts at 64.
    const double top = minY + barHeight;
    m_table = std::make_shared<kit::TableView>(
        kit::Rect { 0, top, screen.width(), screen.height() - top - newsWindowBannerHeight() }, kit::TableView::Style::Plain);
    m_table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    m_table->separatorStyle = kit::TableView::SeparatorStyle::None;
    // The bar is already in the view, so the table goes in at index 0 to lie beneath it.
    view()->insertSubview(m_table, 0);

    // The cells are registered before the first reload asks for them.
    m_table->estimatedRowHeight = 45;
    m_table->setBackgroundColor(theme.bgColor);
    // Each text type has its own reuse identifier, so a reused title cell, with its larger font,
    // does not come back as a description.
    for (const char* identifier : { "title", "description", "date", "content" })
        m_table->registerNib(NewsContentViewCell::nibName, identifier);
    m_table->registerNib(RelatedNewsViewCell::nibName, relatedType);

    setupPictureHeader();
    if (auto title = m_lblTopTitle)
        title->setText(newsItem->title.value_or(""));
    // With a priority of zero or less the table gets no data source, and the screen shows just the
    // bar and any picture header.
    if (newsItem->priority > 0)
        setupSections();

    auto swipe = std::make_shared<kit::SwipeGestureRecognizer>();
    swipe->direction = kit::SwipeDirection::Right;
    swipe->addTarget(kit::weakBind(*this, [](NewsDetailViewController& self, kit::GestureRecognizer& recognizer) {
        if (recognizer.state() == kit::GestureRecognizer::Recognized)
            self.guestureSwiped();
    }));
    view()->addGestureRecognizer(swipe);

    newsShowInterstitialIfNeeded();
    newsTrackScreen("NewsDetail", newsItem->title.value_or(""));
}

// The title keeps 56 points free on both sides, which centres it between the buttons: on a 320
// wide screen it is 208 wide. The buttons hold this controller weakly, because it owns the bar
// that owns them and a strong reference would keep the whole screen alive.
void NewsDetailViewController::setupTopBar()
{
    const kit::Rect screen = screenBounds();
    navigationView = std::make_shared<kit::View>(kit::Rect { 0, minY, screen.width(), barHeight });
    navigationView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    const kit::Color content = barContentColor();

    auto back = makeGlyphButton("chevron-left", 20, content);
    back->setFrame({ 4, 0, barHeight, barHeight });
    back->setIdentifier("btnBack");
    back->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](NewsDetailViewController& self, kit::Control&) { self.btnBack_Clicked(); }));
    auto share = makeGlyphButton("share-nodes", 20, content);
    share->setFrame({ screen.width() - barHeight - 4, 0, barHeight, barHeight });
    share->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    share->setIdentifier("btnShare");
    share->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](NewsDetailViewController& self, kit::Control&) { self.showShareSheet(); }));
    m_lblTopTitle = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Center);
    m_lblTopTitle->setFrame({ barHeight + 12, 0, screen.width() - 2 * (barHeight + 12), barHeight });
    m_lblTopTitle->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    m_lblTopTitle->setTextColor(content);

    navigationView->addSubview(back);
    navigationView->addSubview(m_lblTopTitle);
    navigationView->addSubview(share);
    view()->addSubview(navigationView);
}

// Needs the bar and the table to exist already. When a condition for the picture is not met,
// header stays null, which scrolling and sharing both check.
void NewsDetailViewController::setupPictureHeader()
{
    navigationView->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (!kit::namedImageExists("default.png") || !newsItem->thumbnail || !kit::Url::fromString(*newsItem->thumbnail))
        return;
    header = std::make_shared<StretchyHeaderView>(screenBounds().width(), newsHeaderHeight());
    header->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    m_pictureLoad = loadNewsThumbnail(header->imageView(), newsItem->thumbnail);
    m_table->setTableHeaderView(header);
}

void NewsDetailViewController::setupSections()
{
    if (newsDetailSections().empty())
        return;
    // The data source is set after the empty check and before the reload, which needs it to ask
    // for sections and rows.
    m_table->setDataSource(sharedAs<kit::TableViewDataSource>());
    m_table->setDelegate(sharedAs<kit::TableViewDelegate>());
    m_table->reloadData();
    // A list from the opener, even one holding just the shown article, skips the database load.
    if (relatedNewsItems.empty()) {
        m_delays.add(Utils::delay(1.0, kit::weakBind(*this, [](NewsDetailViewController& self) {
            // The screen may have been left during the second of waiting while something else
            // still holds the controller.
            if (!self.m_left)
                self.loadRelatedNews();
        })));
    }
}

// A section given by the opener decides the key and the count; otherwise the first related section
// in the settings does. The index to reload comes from the settings list in both cases, and stays
// -1 when that list has no related section.
void NewsDetailViewController::loadRelatedNews()
{
    std::optional<PlaylistItem> item = newsSection;
    int sectionIndex = -1;
    const auto& sections = newsDetailSections();
    for (size_t index = 0; index < sections.size(); ++index)
        if (sections[index].type == relatedType) {
            if (!item)
                item = sections[index];
            if (sectionIndex < 0)
                sectionIndex = static_cast<int>(index);
        }
    if (!item || item->key.empty())
        return;
    m_relatedLoad = FirebaseDBModel::loadNewsList(item->key, relatedCount(*item),
        kit::weakBind(*this, [sectionIndex](NewsDetailViewController& self, std::vector<NewsItem> items) {
            if (!self.newsItem)
                return;
            // Titles are compared as optionals, so two missing titles count as equal: an untitled
            // article leaves other untitled ones out of its list.
            for (auto& article : items)
                if (article.title != self.newsItem->title)
                    self.relatedNewsItems.push_back(std::move(article));
            // Without a related section the articles are still stored, but there is nothing to
            // reload.
            if (self.m_table && sectionIndex >= 0)
                self.m_table->reloadSections({ sectionIndex }, kit::TableViewRowAnimation::Automatic);
        }));
}

// The pointers lead into relatedNewsItems and are good only until that list changes, so callers
// ask again each time instead of keeping them. Row numbers count in this filtered list, not in the
// stored one; counting, filling and selecting must all go through here to agree.
std::vector<const NewsItem*> NewsDetailViewController::relatedRows() const
{
    // A list handed over by the opener holds the shown article too; it is
    // left out as the database load leaves it out (by its title).
    std::vector<const NewsItem*> rows;
    for (const auto& article : relatedNewsItems)
        if (!newsItem || article.title != newsItem->title)
            rows.push_back(&article);
    return rows;
}

const PlaylistItem* NewsDetailViewController::sectionAt(int section)
{
    const auto& sections = newsDetailSections();
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return nullptr;
    return &sections[static_cast<size_t>(section)];
}

int NewsDetailViewController::numberOfSections(kit::TableView&) { return static_cast<int>(newsDetailSections().size()); }

int NewsDetailViewController::numberOfRows(kit::TableView&, int section)
{
    const PlaylistItem* item = sectionAt(section);
    if (!item)
        return 0;
    if (item->type == relatedType)
        return static_cast<int>(relatedRows().size());
    // The stars are drawn as the section's header, so the section itself has no rows.
    if (item->type == "rating")
        return 0;
    return 1;
}

// Fills both the visible cells and the sizing cell, so a row is measured with the same text and
// font it is shown with.
bool NewsDetailViewController::fillTextCell(NewsContentViewCell& cell, const std::string& type) const
{
    auto label = cell.lblContent.lock();
    if (!label || !newsItem)
        return false;
    if (type == "title") {
        label->setFont(appFont("-Semibold", 17));
        label->setText(newsItem->title.value_or(""));
    } else if (type == "date") {
        label->setFont(appFont("Light-Italic", 15));
        label->setText(newsItem->publishTime.value_or(""));
    } else if (type == "description") {
        cell.configure(newsItem->newsDescription.value_or(""));
    } else if (type == "content") {
        // The prepared layout is handed to the label along with its text, which saves laying out
        // the body again for drawing. While a body is awaited the label is emptied, since a reused
        // cell may hold old text. The last branch serves a body that could not be prepared, for
        // instance when the theme has no text colour.
        if (m_body && m_body->text) {
            label->setAttributedText(*m_body->text);
            kit::useTextLayout(*label, *m_body->layout);
        } else if (bodyUnderWay()) {
            label->setText("");
        } else {
            cell.configure(newsItem->contentHtml.value_or(""));
        }
    } else {
        return false;
    }
    return true;
}

std::shared_ptr<kit::TableViewCell> NewsDetailViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    const PlaylistItem* item = sectionAt(path.section);
    const std::string type = item ? item->type : std::string();
    if (isTextType(type)) {
        if (auto cell = std::dynamic_pointer_cast<NewsContentViewCell>(table.dequeueReusableCell(type))) {
            fillTextCell(*cell, type);
            cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            return cell;
        }
    } else if (type == relatedType) {
        auto cell = std::dynamic_pointer_cast<RelatedNewsViewCell>(table.dequeueReusableCell(relatedType));
        const auto rows = relatedRows();
        if (cell && path.row >= 0 && static_cast<size_t>(path.row) < rows.size()) {
            cell->configure(*rows[static_cast<size_t>(path.row)]);
            cell->selectionStyle = kit::TableViewCell::SelectionStyle::Gray;
            return cell;
        }
    }
    // Reached for an unknown type, a cell of the wrong class or a related row past the end of the
    // list; the table gets a blank cell rather than null.
    return std::make_shared<kit::TableViewCell>();
}

std::optional<double> NewsDetailViewController::heightForRow(kit::TableView& table, kit::IndexPath path)
{
    const PlaylistItem* item = sectionAt(path.section);
    if (!item)
        return 0;
    if (item->type == relatedType)
        return relatedRowHeight;
    if (!isTextType(item->type))
        return 0;
    if (item->type == "content") {
        // This must come before the check below, because it records the width that bodyUnderWay
        // compares. A short body is finished when the call returns, so its real height is given at
        // once.
        prepareBody(table.bounds().width());
        // The row stays closed until the worker's result arrives and reloads the table, which asks
        // for this height again.
        if (bodyUnderWay())
            return 0;
        if (m_body && m_body->text)
            return m_body->rowHeight;
    }
    // Rows fit their text: a sizing cell is filled like the shown one and measured.
    if (!m_sizingCell)
        m_sizingCell = std::dynamic_pointer_cast<NewsContentViewCell>(NewsContentViewCell::loadNib(nullptr));
    if (!m_sizingCell)
        return 45;
    // One sizing cell serves all text types, so the previous text and font are cleared first.
    // Otherwise a description whose HTML cannot be read would be measured with the text of the row
    // before it.
    if (auto label = m_sizingCell->lblContent.lock()) {
        label->setAttributedText(std::nullopt);
        label->setFont(appFont("-Regular", 15));
    }
    fillTextCell(*m_sizingCell, item->type);
    return m_sizingCell->fittingHeight(table.bounds().width());
}

std::optional<double> NewsDetailViewController::heightForHeader(kit::TableView&, int section)
{
    const PlaylistItem* item = sectionAt(section);
    if (item && item->type == relatedType)
        return relatedHeaderHeight;
    if (item && item->type == "rating")
        return ratingHeaderHeight;
    return 0;
}

std::optional<double> NewsDetailViewController::heightForFooter(kit::TableView&, int) { return 0; }

std::shared_ptr<kit::View> NewsDetailViewController::viewForHeader(kit::TableView&, int section)
{
    const PlaylistItem* item = sectionAt(section);
    if (item && item->type == relatedType) {
        // The related header is made once and reused, with its title and tag set again on each
        // call.
        if (!m_relatedHeaderView)
            m_relatedHeaderView = std::make_shared<SectionHeaderView>();
        if (auto title = m_relatedHeaderView->lblSectionTitle())
            title->setText(item->title);
        if (auto button = m_relatedHeaderView->btnViewAll())
            button->setHidden(true);
        m_relatedHeaderView->setTag(section);
        return m_relatedHeaderView;
    }
    if (item && item->type == "rating")
        return ratingView();
    if (!m_emptyHeaderView)
        m_emptyHeaderView = std::make_shared<kit::View>();
    return m_emptyHeaderView;
}

// The same view is returned on every call, so the chosen stars survive a table reload. The control
// is 150 wide and centred: on a 320 wide screen it runs from 85 to 235.
std::shared_ptr<kit::View> NewsDetailViewController::ratingView()
{
    if (m_ratingView)
        return m_ratingView;
    const double width = screenBounds().width();
    m_ratingView = std::make_shared<kit::View>(kit::Rect { 0, 0, width, 35 });
    m_ratingView->setBackgroundColor(kit::Color::white());
    m_ratingControl = std::make_shared<StarRatingView>(kit::Rect { width / 2 - 75, 10, 150, 25 });
    m_ratingControl->setMinimumValue(0);
    if (auto tint = CMSConfig::settings().themeStyle.bgColorNavigationBar)
        m_ratingControl->setStarColor(*tint);
    m_ratingControl->setValue(0);
    m_ratingControl->addAction(kit::ControlEvent::ValueChanged, kit::weakBind(*this, [](NewsDetailViewController& self, kit::Control& control) {
        if (auto stars = dynamic_cast<StarRatingView*>(&control))
            self.ratingView_ChangeValue(stars->value());
    }));
    m_ratingView->addSubview(m_ratingControl);
    return m_ratingView;
}

void NewsDetailViewController::ratingView_ChangeValue(double value)
{
    // Halves round away from zero, so 3.5 stars are recorded as "4 - " followed by the title; a
    // missing title leaves nothing after the dash.
    const long long stars = std::llround(value);
    const std::string title = newsItem ? newsItem->title.value_or("") : std::string();
    FirebaseDBModel::addUserActivity(ratingActivityType, std::to_string(stars) + " - " + title);
}

void NewsDetailViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const PlaylistItem* item = sectionAt(path.section);
    const auto rows = relatedRows();
    if (!item || item->type != relatedType || path.row < 0 || static_cast<size_t>(path.row) >= rows.size())
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = kit::Nib::instantiateController<NewsDetailViewController>(nibName);
    if (!detail)
        return;
    // These fields are set before the push because viewDidLoad reads the article and returns early
    // without one.
    detail->newsItem = *rows[static_cast<size_t>(path.row)];
    // The stored list is passed on rather than the filtered rows, since the next screen leaves out
    // its own article. As it is not empty here, that screen does not query the database.
    detail->relatedNewsItems = relatedNewsItems;
    // Passing this on lets back return to the same screen however many related articles were
    // opened in between.
    detail->popVC = popVC;
    navigation->push(detail, true);
}

// True from the moment a width is asked for until a body for that width is stored. After a change
// from 320 to 480, the body made for 320 no longer counts.
bool NewsDetailViewController::bodyUnderWay() const
{
    return m_bodyWidth && (!m_body || m_body->tableWidth != *m_bodyWidth);
}

// Repeated height requests for the same width end at the first check, whether the body is finished
// or still being made. A new width starts the work again.
void NewsDetailViewController::prepareBody(double tableWidth)
{
    const std::optional<kit::Color> textColor = CMSConfig::settings().themeStyle.textColor;
    if (m_bodyWidth == tableWidth || !newsItem || !newsItem->contentHtml || !textColor)
        return;
    // The label as the content row shows it gives the style the body is drawn in.
    auto made = std::dynamic_pointer_cast<NewsContentViewCell>(NewsContentViewCell::loadNib(nullptr));
    auto label = made ? made->lblContent.lock() : nullptr;
    if (!label)
        return;
    // Recorded before the work starts, so that further height requests do not start it twice, and
    // after the label check, so that a failed cell does not leave a body awaited forever.
    m_bodyWidth = tableWidth;
    // Everything the work needs is copied into the lambda, so the worker never touches the
    // controller or a view.
    auto readAndLayOut = [html = *newsItem->contentHtml, style = kit::labelTextStyle(*label), color = *textColor,
                             font = label->font(), tableWidth] {
        auto body = std::make_shared<Body>();
        body->tableWidth = tableWidth;
        body->text = NewsContentViewCell::styledText(html, color, font);
        // A body without text still carries its width, which ends the waiting and lets
        // heightForRow fall back to the sizing cell.
        if (!body->text)
            return body;
        // The width must match the label's in NewsContentViewCell, or the lines would break
        // differently from the measured ones: a 320 wide table gives 288.
        const double width = std::max(0.0, tableWidth - 2 * NewsContentViewCell::horizontalMargin);
        body->layout.emplace(body->text->string(), style, kit::textRanges(*body->text));
        body->layout->prepare(width);
        body->rowHeight = std::ceil(body->layout->measure(width).height) + 2 * NewsContentViewCell::verticalPadding;
        return body;
    };
    // HTML of 16383 bytes is laid out right here; from 16384 bytes it goes to the worker.
    if (newsItem->contentHtml->size() < longBodyBytes) {
        m_body = readAndLayOut();
        return;
    }
    // Bound here, on the main thread; the worker only carries it back.
    auto show = kit::weakBind(*this, [](NewsDetailViewController& self, const std::shared_ptr<const Body>& body) {
        // A body for a width no longer asked for is dropped.
        if (self.m_bodyWidth != body->tableWidth)
            return;
        // Stored before the reload, so the height and fill callbacks find the finished body
        // instead of an empty row.
        self.m_body = body;
        if (self.m_table)
            self.m_table->reloadData();
    });
    kit::globalQueue().async([show, readAndLayOut = std::move(readAndLayOut)] {
        std::shared_ptr<const Body> body = readAndLayOut();
        // The result returns to the main queue because showing it changes members and reloads the
        // table.
        kit::mainQueue().async([show, body]() mutable { show(body); });
    });
}

// Measured from minY rather than from below the bar: once the bar has slid away, the table's top
// is at 20 and this height reaches down to the banner. On an 800 high screen without a banner that
// is 780.
double NewsDetailViewController::tableHeight()
{
    if (!m_tblHeight)
        m_tblHeight = screenBounds().height() - minY - newsWindowBannerHeight();
    return *m_tblHeight;
}


void NewsDetailViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    // Left, not merely covered: popped or dismissed.
    if (isBeingDismissed() || (!parent() && !presentingViewController())) {
        // The tokens cancel loads already started; this flag stops the delayed related load that
        // may not have started yet.
        m_left = true;
        m_pictureLoad.cancel();
        m_relatedLoad.cancel();
    }
}

void NewsDetailViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (header)
        header->scrollViewDidScroll(scrollView);
    if (!navigationView || !m_table)
        return;
    const double y = scrollView.contentOffset().y;
    const kit::Rect bar = navigationView->frame();
    const double barTop = bar.y();
    const double h = bar.height();
    double newTop = barTop;
    // At or above the top the bar is put back at rest, so the bounce there does not move it.
    if (y <= -scrollView.contentInset().top) {
        newTop = minY;
        navigationView->setAlpha(1);
    } else if (scrollView.contentSize().height + scrollView.adjustedContentInset().bottom <= y + scrollView.frame().height()) {
        // At the end of the content the bar is kept out of sight; otherwise the rebound would
        // count as scrolling back and pull it in again.
        newTop = -h;
    } else {
        // In between, the bar moves against the scroll, within -44 and 20. From rest, scrolling
        // from 100 to 110 puts it at 10 with alpha 0.5. A minY of zero would divide by zero, so
        // alpha is then 1.
        newTop = std::clamp(barTop - (y - previousScrollViewYOffset), -h, minY);
        navigationView->setAlpha(minY > 0 ? newTop / minY : 1);
    }
    navigationView->setFrame({ bar.x(), newTop, bar.width(), h });
    const kit::Rect table = m_table->frame();
    // The table's top follows the bar's lower edge but stops at minY: a bar at 10 puts it at 54, a
    // hidden bar at 20.
    m_table->setFrame({ table.x(), std::max(h + newTop, minY), table.width(), tableHeight() });
    // Updated in all three cases, so the next step is measured from this call and the bar does not
    // jump.
    previousScrollViewYOffset = y;
}

void NewsDetailViewController::showShareSheet()
{
    auto& appearance = kit::NavigationBarAppearance::global();
    // The global navigation bar setting is turned on before the sheet is made, and the callback
    // given to present turns it off again; the two belong together.
    appearance.hidden = false;
    auto sheet = std::make_shared<kit::ActivityViewController>(
        std::vector<kit::ActivityItem> { kit::ActivityItem::makeText(CMSConfig::settings().itunesURL) });
    if (newsItem && newsItem->title)
        sheet->subject = *newsItem->title;
    if (isIPad()) {
        sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
        sheet->popoverPresentation.sourceView = view();
        // Without a picture header the popover points at the top bar.
        sheet->popoverPresentation.sourceRect = header ? header->frame() : navigationView->frame();
    }
    present(sheet, true, [] { kit::NavigationBarAppearance::global().hidden = true; });
}

void NewsDetailViewController::btnBack_Clicked() { guestureSwiped(); }

// The back button comes here too. If the stack holds several news lists, the first one in its
// order is the target. Without a navigation controller nothing happens.
void NewsDetailViewController::guestureSwiped()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (popVC) {
        navigation->popTo(popVC.get(), true);
        return;
    }
    for (const auto& screen : navigation->viewControllers())
        if (std::dynamic_pointer_cast<NewsViewController>(screen)) {
            navigation->popTo(screen.get(), true);
            return;
        }
    navigation->pop(true);
}
