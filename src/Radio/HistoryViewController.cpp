/*
 * Lists the channels listened to, or shows a message panel when there are none. Both ways of
 * refreshing, the screen appearing and the history notification, end in reload, which takes the
 * list from RadioModel and decides which of the two views is visible. The table's callbacks read
 * the same radioItems, and a tap passes that list on to the player.
 */
#include "Radio/HistoryViewController.h"

#include "Audio/AudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Radio/RadioChannelCells.h"
#include "Radio/RadioModel.h"
#include "Views/AppFont.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

void HistoryViewController::registerScene()
{
    registerRadioCellNibs();
    kit::Storyboard::registerClass<HistoryViewController>(storyboardName, identifier);
}

void HistoryViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    headerView = std::make_shared<HeaderBackView>();
    headerView->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    tableDataView = std::make_shared<kit::TableView>(kit::TableView::Style::Plain);
    hideView = std::make_shared<kit::View>();
    hideView->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    auto message = std::make_shared<kit::Label>();
    message->setText("No listening history yet");
    message->setFont(appFont("-Regular", 16));
    message->setTextAlignment(kit::TextAlignment::Center);
    // The theme may carry no text colour; white is used then.
    message->setTextColor(CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()));
    message->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    hideView->addSubview(message);
    // Order matters where frames overlap: the message panel lies over the table, and the header
    // over both.
    root->addSubview(tableDataView);
    root->addSubview(hideView);
    root->addSubview(headerView);
    setView(root);
}

void HistoryViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    // The title bar sits below the status bar; the list below the bar.
    const double barBottom = kit::Screen::main().profile().statusBarHeight() + 44;
    headerView->setFrame({ 0, 0, bounds.width(), barBottom });
    // With a status bar of 47 the bar ends at 91, and a view 844 high leaves 753 for the table.
    // The lower bound of 0 prevents a negative height in a very short view.
    tableDataView->setFrame({ 0, barBottom, bounds.width(), std::max(0.0, bounds.height() - barBottom) });
    hideView->setFrame({20, bounds.height() / 2 - 60, bounds.width() - 40, 120});
    // The message was created without a frame, so it gets the panel's full size here rather than
    // relying on its resizing mask.
    for (const auto& child : hideView->subviews())
        child->setFrame(hideView->bounds());
}

void HistoryViewController::viewDidLoad()
{
    auto self = std::static_pointer_cast<HistoryViewController>(shared_from_this());
    tableDataView->setDataSource(self);
    tableDataView->setDelegate(self);
    tableDataView->registerNib(RadioTableViewCell::nibName, cellId);
    // The table is the starting state; the first reload, as the screen appears, settles which view
    // stays.
    tableDataView->setHidden(false);
    hideView->setHidden(true);
    // A title set on the tab item takes precedence over the default.
    if (auto title = headerView->lblTitle())
        title->setText(tabBarItem().title.empty() ? defaultTitle : tabBarItem().title);
    // The token is the screen's, so a screen that goes hears nothing more.
    m_historyObserver = kit::NotificationCenter::defaultCenter().addObserver(updateHistoryNotification,
        [this](const kit::Notification&) { updateData(); });
}

// Reloads on every appearance, not just the first, so the list is fresh even if no notification
// came.
void HistoryViewController::viewWillAppear(bool) { reload(); }

void HistoryViewController::updateData() { reload(); }

void HistoryViewController::reload()
{
    // No result keeps the rows already shown, whereas a result that is an empty list clears them
    // and brings up the message. The table is reloaded at once so that its row count matches
    // radioItems.
    if (auto history = RadioModel::getHistoryChannel()) {
        radioItems = std::move(*history);
        tableDataView->reloadData();
    }
    // Judged by the rows now held, not by whether this read succeeded: after a failed read, old
    // rows stay visible.
    bool empty = radioItems.empty();
    tableDataView->setHidden(empty);
    hideView->setHidden(!empty);
    if (empty)
        hideView->layer().cornerRadius = 5;
}

int HistoryViewController::numberOfRows(kit::TableView&, int) { return static_cast<int>(radioItems.size()); }

std::shared_ptr<kit::TableViewCell> HistoryViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = table.dequeueReusableCell(cellId, path);
    // Rows beyond the list, or cells of another class, come back unconfigured rather than reading
    // past the end.
    if (auto row = std::dynamic_pointer_cast<RadioTableViewCell>(cell);
        row && path.row >= 0 && path.row < static_cast<int>(radioItems.size()))
        row->configure(radioItems[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> HistoryViewController::heightForRow(kit::TableView&, kit::IndexPath)
{
    // A share of the screen height: 812 / 9 is about 90 on a notch phone, 667 / 8 about 83 on
    // others.
    return screenBounds().height() / (isIPhoneX() ? 9 : 8);
}

void HistoryViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    // A notification can replace radioItems between drawing and tap, so the row is checked against
    // the list as it stands now.
    if (path.row < 0 || path.row >= static_cast<int>(radioItems.size()))
        return;
    AudioShell::shared().presentRadio(radioItems[static_cast<size_t>(path.row)], radioItems, path.row);
    RadioModel::showHistoryChannel();
}
