/*
 * Shows the settings rows that one database read delivers. Loading the view styles the screen,
 * puts up a cover and starts the read; success and refusal both end in didLoadSettingItems, which
 * removes the cover, swaps the rows and reloads the table. The table asks this screen for its rows
 * through weak links, so the row list and the reload have to change together on the main queue.
 */
#include "App/SettingViewController.h"

#include "App/AppDelegate.h"
#include "App/SettingViewCell.h"
#include "App/CustomNavigationViewController.h"
#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/Database.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

void SettingViewController::registerNib()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<SettingViewController>(); });
    // The row nib is registered along with the screen's, ready for cellForRow to hand to the
    // table.
    SettingViewCell::registerNib();
}

// The nib: a header (back button and title) under the status bar and the
// table filling the rest.
void SettingViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    setView(root);
    // With a status bar of 20 the header is 64 high: its controls start at 20, below the status
    // bar, and the table starts at 64.
    const double headerHeight = kit::Screen::main().profile().statusBarHeight() + 44;
    const kit::Color barText = CMSConfig::settings().themeStyle.textColorNavigationBar.value_or(kit::Color::white());

    auto header = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), headerHeight });
    header->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    root->addSubview(header);
    auto back = kit::Button::make();
    back->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 20));
    back->setTitle(kit::IconFont::glyph("chevron-left", kit::IconStyle::Solid).value_or("<"));
    back->setTitleColor(barText);
    back->setFrame({ 4, headerHeight - 44, 44, 44 });
    header->addSubview(back);
    // The same 56 points are left free on both sides, so the centred text stays in the middle of
    // the screen although only the left side has a button. On a 320 wide screen that leaves 208.
    auto title = std::make_shared<kit::Label>(kit::Rect { 56, headerHeight - 44, screen.width() - 112, 44 });
    title->setFont(appFont("-Semibold", 17));
    title->setTextColor(barText);
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setText("Settings");
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    header->addSubview(title);

    auto table = std::make_shared<kit::TableView>(
        kit::Rect { 0, headerHeight, screen.width(), screen.height() - headerHeight }, kit::TableView::Style::Plain);
    table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    root->addSubview(table);

    m_headerView = header;
    m_lblHeaderTitle = title;
    m_tblData = table;
    back->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnBack_Click(); });
}

void SettingViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    loadSettingItems();
}

void SettingViewController::setupUI()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    headerView()->setBackgroundColor(theme.bgColorNavigationBar);
    auto table = tblData();
    table->setBackgroundColor(theme.bgColorNavigationBar);
    // The table lives in this screen's view, so weak links avoid a cycle. shared_from_this needs a
    // screen already held by a shared pointer, as the nib factory makes it, so this cannot run
    // from a constructor.
    auto self = std::dynamic_pointer_cast<SettingViewController>(shared_from_this());
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
}

void SettingViewController::loadSettingItems()
{
    setupUI();
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());

    auto& paths = CMSConfig::settings().firebasePaths;
    // The reference points into the shared settings, so the default path is written back there and
    // stays for later readers.
    if (paths.appSettings.empty())
        paths.appSettings = defaultSettingsPath;
    // The root kept by the app's launch object comes first; the default database's root is used
    // only when there is none.
    auto root = appDelegate().launch().refDatabase().value_or(kit::Database::database().reference());
    // Both callbacks share this one way back. It holds the screen weakly, so a pending read does
    // not keep a closed screen alive.
    auto deliver = kit::weakBind(*this, [](SettingViewController& self, PlaylistItems items) {
        self.didLoadSettingItems(std::move(items));
    });
    // Reads the node once, so later changes to it show only after loadSettingItems runs again.
    root.child(paths.appSettings)
        .observeSingleEvent(
            kit::DataEventType::value,
            [deliver](const kit::DataSnapshot& snapshot) { FirebaseDBModel::parseSectionItems(snapshot, deliver); },
            // A refused read would otherwise leave the overlay up for good.
            [deliver](const kit::DatabaseError&) { deliver(PlaylistItems {}); });

    appDelegate().navigationVC()->trackScreenEvent(screenName, "Open");
}

void SettingViewController::didLoadSettingItems(PlaylistItems items)
{
    // Queued even when the reply comes on the main thread, so the rows are never swapped in the
    // middle of loadSettingItems. The lambda is mutable because it moves its own copy of the items
    // out, which works for a single run only.
    kit::mainQueue().async(kit::weakBind(*this, [items = std::move(items)](SettingViewController& self) mutable {
        self.m_cover.hide();
        self.settingItems = std::move(items);
        if (auto table = self.tblData())
            table->reloadData();
    }));
}

std::shared_ptr<kit::TableViewCell> SettingViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SettingViewCell>(table.dequeueReusableCell(SettingViewCell::reuseIdentifier));
    // The first row finds nothing to dequeue because the table does not know the nib yet; it is
    // registered here and the dequeue tried again. The direct construction below makes sure that a
    // cell is returned in any case.
    if (!cell) {
        if (!kit::Nib::has(SettingViewCell::nibName))
            SettingViewCell::registerNib();
        table.registerNib(SettingViewCell::nibName, SettingViewCell::reuseIdentifier);
        cell = std::dynamic_pointer_cast<SettingViewCell>(table.dequeueReusableCell(SettingViewCell::reuseIdentifier));
    }
    if (!cell)
        cell = std::make_shared<SettingViewCell>();
    // The row is used as an index without a check. That holds because numberOfRows reports the
    // size of this same list and didLoadSettingItems reloads the table whenever it replaces it.
    cell->setSettingItem(settingItems[size_t(path.row)]);
    return cell;
}

void SettingViewController::btnBack_Click()
{
    // Without a navigation controller the tap does nothing.
    if (auto navigation = navigationController())
        navigation->pop(true);
}
