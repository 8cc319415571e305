/*
 * Builds and runs a themed list of settings rows. loadView makes the header and the table,
 * viewDidLoad connects the table to this object and fills m_sections, and the table's callbacks
 * then read that map. Heights, cell texts and taps look their row up through itemAt, so an index
 * path outside the map gives no item instead of a bad access. A tap runs the action that belongs
 * to the item's key and then logs it.
 */
#include "App/MoreViewController.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/MenuSections.h"
#include "App/MoreTableViewCell.h"
#include "App/RateAppViewController.h"
#include "App/SmartAdViewController.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/SectionHeaderView.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

void MoreViewController::registerScene()
{
    kit::Storyboard::registerClass<MoreViewController>(storyboardName, identifier);
}

MoreViewController::MoreViewController()
    : cellHeight(isIPad() ? 75 : 50)
{
}

double MoreViewController::cellHeightOfChallenge()
{
    // Worked out on first use and kept from then on.
    if (!m_cellHeightOfChallenge)
        m_cellHeightOfChallenge = isIPad() ? 160 : 120;
    return *m_cellHeightOfChallenge;
}

// The scene: the header across the top and the table below it.
void MoreViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    setView(root);
    auto header = std::make_shared<HeaderBackView>();
    header->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    // The bar sits below the status bar (the safe area's top), as on the
    // settings screen and the matches tab.
    const double headerHeight = kit::Screen::main().profile().statusBarHeight() + 44;
    // With a 20-point status bar the header is 64 points high and the table starts at 64, so the
    // two meet without overlapping.
    header->setFrame({ 0, 0, screen.width(), headerHeight });
    root->addSubview(header);
    auto table = std::make_shared<kit::TableView>(
        kit::Rect { 0, headerHeight, screen.width(), screen.height() - headerHeight }, kit::TableView::Style::Plain);
    table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    root->addSubview(table);
    // The root view keeps both subviews alive; the members are weak, so tblData() and headerView()
    // give null once the views are gone.
    m_headerView = header;
    m_tblData = table;
}

void MoreViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const auto& theme = CMSConfig::settings().themeStyle;
    auto table = tblData();
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    table->setBackgroundColor(theme.bgColorNavigationBar);
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    // The table gets weak references to this controller. Strong ones would close a cycle from the
    // controller through its view and the table back to itself, and none of them would be freed.
    auto self = std::dynamic_pointer_cast<MoreViewController>(shared_from_this());
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));

    table->setTableFooterView(appDelegate().overlays().bannerAdView()->makeTableFooter());

    table->reloadData();
    loadSections();
    // The sections came after the reload; the first layout asks again.
    table->reloadData();

    if (auto header = headerView()) {
        header->setBackgroundColor(theme.bgColorNavigationBar);
        if (auto title = header->lblTitle())
            title->setText("Settings");
    }
    appDelegate().navigationVC()->trackScreenEvent(screenName, "Open");
}

void MoreViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The banner and the tab bar belong to the shared overlays, not to this screen, so their state
    // is set at each appearance rather than once at load.
    appDelegate().overlays().setBannerHidden(false);
    appDelegate().overlays().setTabbarVisible(CMSConfig::settings().isEnableShowTabbar);
}

void MoreViewController::loadSections()
{
    // Without a list in the settings m_sections stays as it is, which is empty on the first load,
    // and the table then has no sections.
    const auto& list = CMSConfig::settings().settingSections;
    if (!list)
        return;
    m_sections = groupMenuSections(*list);
}

int MoreViewController::numberOfRows(kit::TableView&, int section)
{
    // The map's keys count up from 0 without gaps, so the table's section index serves directly as
    // the key.
    auto found = m_sections.find(section);
    return found == m_sections.end() ? 0 : int(found->second.size());
}

// The pointer leads into m_sections and is valid only until loadSections replaces the map. Use it
// at once, or copy the item as didSelectMoreItem does.
const PlaylistItem* MoreViewController::itemAt(kit::IndexPath path) const
{
    auto found = m_sections.find(path.section);
    if (found == m_sections.end() || path.row < 0 || size_t(path.row) >= found->second.size())
        return nullptr;
    return &found->second[size_t(path.row)];
}

std::optional<double> MoreViewController::heightForRow(kit::TableView&, kit::IndexPath path)
{
    auto item = itemAt(path);
    // A path without an item, and a "web" row even with this key, gets the ordinary height.
    if (item && item->type != "web" && item->key == "challengeWord")
        return cellHeightOfChallenge();
    return cellHeight;
}

std::shared_ptr<kit::View> MoreViewController::viewForHeader(kit::TableView&, int)
{
    auto header = std::make_shared<SectionHeaderView>();
    header->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (auto title = header->lblSectionTitle())
        title->setText("");
    // A spacer between groups: nothing to view all of.
    if (auto viewAll = header->btnViewAll())
        viewAll->setHidden(true);
    return header;
}

std::shared_ptr<kit::TableViewCell> MoreViewController::cellForRow(kit::TableView&, kit::IndexPath path)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    // A new cell is made for each request instead of reusing one, so no text or colour from
    // another row has to be cleared.
    auto cell = std::make_shared<MoreTableViewCell>();
    auto label = cell->textLabel();
    if (auto item = itemAt(path))
        label->setText(item->title);
    label->setFont(appFont("-Regular", 15));
    if (theme.textColor)
        label->setTextColor(*theme.textColor);
    cell->accessoryType = kit::TableViewCell::AccessoryType::None;
    // A coloured cell would fill the margins that MoreTableViewCell leaves around its content, so
    // only the content view gets the row colour.
    cell->setBackgroundColor(kit::Color::clear());
    cell->contentView()->setBackgroundColor(theme.bgColor);
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    return cell;
}

void MoreViewController::didSelectMoreItem(kit::IndexPath path)
{
    auto found = itemAt(path);
    if (!found || found->type == "web")
        return;
    // The copy keeps the key readable for the log call at the end, even if an action leads to
    // m_sections being replaced.
    const PlaylistItem item = *found;
    // A key that matches no branch runs no action but still reaches the log call.
    if (item.key == "rate") {
        if (auto navigation = navigationController())
            navigation->push(RateAppViewController::instantiateFromNib(), true);
    } else if (item.key == "share") {
        share();
    } else if (item.key == "smartad") {
        // The nib is registered on first use, because the controller is made by nib name just
        // below; a registration that already exists is left alone.
        if (!kit::Nib::has(SmartAdViewController::nibName))
            SmartAdViewController::registerNib();
        if (auto navigation = navigationController())
            navigation->push(kit::Nib::instantiateController(SmartAdViewController::nibName), true);
    }
    AnaEvent::logEvent("more-selected-" + item.key);
}

void MoreViewController::share()
{
    const auto& settings = CMSConfig::settings();
    auto sheet = std::make_shared<kit::ActivityViewController>(
        std::vector<kit::ActivityItem> { kit::ActivityItem::makeText(settings.itunesURL) });
    sheet->subject = settings.localize.homeTitle.value_or("");
    // A popover needs a view to point from, here the table; on other devices the sheet keeps its
    // default style.
    if (isIPad()) {
        auto table = tblData();
        sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
        sheet->popoverPresentation.sourceView = table;
        if (table)
            sheet->popoverPresentation.sourceRect = table->frame();
    }
    // Logged from the presentation's completion, so the event counts sheets shown, not links
    // actually shared.
    present(sheet, true, [] { AnaEvent::logEvent("more-share-app"); });
}
