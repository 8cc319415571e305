/*
 * Lets the user pick audio files and posts the picks as JSON through the notification centre under
 * chosenNotification. m_list does the loading, the choice of source and the previews, while this
 * class feeds the table and keeps the picks in m_selectedItems. A tapped row is either posted at
 * once, closing the screen, or, when isChooseMultiple is set, switched in or out of
 * m_selectedItems until Done posts them together. Changes in the list come back through
 * audioFileListDidChange, which redraws the table.
 */
#include "VorOrovur/AudioListViewController.h"

#include "Audio/AudioPlayer.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Recording/AudioSources.h"
#include "Views/AppFont.h"
#include "VorOrovur/MediaItemJson.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

std::shared_ptr<AudioFileList> AudioListViewController::makeList()
{
    return std::make_shared<AudioFileList>(AudioFileList::Setup { .playEvent = "audio-list-play-item",
        .pauseEvent = "audio-list-pause-item",
        .takesOverPlayback = false,
        .offersImport = false });
}

void AudioListViewController::registerScene()
{
    kit::Storyboard::registerClass<AudioListViewController>(storyboardName, identifier);
}

// Registers the scene if the storyboard lacks it, and falls back to a directly built controller if
// the storyboard gives nothing of this type.
std::shared_ptr<AudioListViewController> AudioListViewController::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<AudioListViewController>(identifier))
        return made;
    return std::make_shared<AudioListViewController>();
}

void AudioListViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // Set before loadData so that a change reported during the load reaches this screen; setupUI
    // comes in between because the table needs its cells and data source before rows arrive.
    m_list->delegate = sharedAs<AudioFileListDelegate>();
    setupUI();
    loadData();
    ShellOperations::shared().trackScreen("choose-tracks", "open");
}

void AudioListViewController::setupUI()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto header = headerView()) {
        if (auto title = header->lblHeaderTitle())
            title->setText("Choose Tracks");
        header->showCloseButton();
        header->setDelegate(sharedAs<NavigationBackViewDelegate>());
    }
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    AudioRecordItemViewCell::registerNibs();
    if (auto table = tblData()) {
        table->setBackgroundColor(theme.bgColorNavigationBar);
        // Registered under the identifier that cellForRow dequeues by; with a different one, rows
        // would not get the choose layout.
        table->registerNib(AudioRecordItemViewCell::chooseNibName, recordIdentifier);
        table->setDataSource(sharedAs<kit::TableViewDataSource>());
        table->setDelegate(sharedAs<kit::TableViewDelegate>());
    }
    setupSegment();
}

void AudioListViewController::setupSegment()
{
    auto container = segmentContainerView();
    m_list->segments().setupSegment(container.get(), *view(), sharedAs<MenuSegmentViewDelegate>());
}

// m_selectedItems is left alone when the source changes, so picks can be gathered from several
// sources before Done.
void AudioListViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    m_list->chooseSource(item);
    loadData();
}

void AudioListViewController::loadData() { m_list->load(tblData().get(), noDataView().get()); }

void AudioListViewController::reloadTable()
{
    if (auto table = tblData())
        table->reloadData();
}

int AudioListViewController::numberOfRows(kit::TableView&, int) { return static_cast<int>(audioItems().size()); }

std::shared_ptr<kit::TableViewCell> AudioListViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<AudioRecordItemViewCell>(table.dequeueReusableCell(recordIdentifier, path));
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    const auto row = static_cast<size_t>(path.row);
    // Guards against a list that has shrunk since the table asked for its row count; the cell is
    // then returned unfilled.
    if (row >= audioItems().size())
        return cell;
    m_list->fillRow(*cell, row, sharedAs<AudioRecordItemViewCellDelegate>());
    cell->isChooseMode = true;
    const auto& item = audioItems()[row];
    // Compared by mediaId and not by row, so the ticks stay with their items when the list is
    // reloaded or reordered.
    const bool chosen = std::any_of(m_selectedItems.begin(), m_selectedItems.end(),
        [&](const MediaItem& selected) { return selected.mediaId == item.mediaId; });
    // Set for unpicked rows too, because a reused cell may still carry the tick of the row it
    // showed before.
    cell->setChecked(chosen);
    return cell;
}

// In single mode the item is posted as a list of one, so receivers get the same form of JSON in
// both modes.
void AudioListViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= audioItems().size())
        return;
    // A copy, so the priority and duration set further down do not alter the list's own item.
    MediaItem item = audioItems()[row];
    if (!isChooseMultiple) {
        post({ item });
        dismiss(true);
        return;
    }
    const auto sameId = [&](const MediaItem& selected) { return selected.mediaId == item.mediaId; };
    if (std::any_of(m_selectedItems.begin(), m_selectedItems.end(), sameId)) {
        // A second tap on a picked row takes the pick back.
        m_selectedItems.erase(std::remove_if(m_selectedItems.begin(), m_selectedItems.end(), sameId), m_selectedItems.end());
    } else {
        item.priority = 100;
        // An item that has only a duration text gets its seconds worked out here, before it is
        // stored for posting.
        if (!item.duration && item.durationText)
            item.duration = QelUtils::secondsFromTimeString(*item.durationText);
        // Appended, so the picks are posted in the order they were tapped; unticking an item and
        // ticking it again moves it to the end.
        m_selectedItems.push_back(std::move(item));
    }
    reloadTable();
    // Follows the number of picks, so taking back the last one hides the button again.
    if (auto done = btnDone())
        done->setHidden(m_selectedItems.empty());
}

void AudioListViewController::post(const std::vector<MediaItem>& items)
{
    kit::NotificationCenter::defaultCenter().post(chosenNotification, mediaItemsJson(items));
}

void AudioListViewController::btnDone_Clicked()
{
    // With no picks the screen closes without a notification, so receivers do not get an empty
    // list from here.
    if (!m_selectedItems.empty())
        post(m_selectedItems);
    dismiss(true);
}

// Closes without posting, which drops the picks made so far.
void AudioListViewController::didClickBack()
{
    dismiss(true);
}

void AudioListViewController::didClickedPlay(const MediaItem& item, bool isPlay) { m_list->preview(item, isPlay); }

void AudioListViewController::audioFileListDidChange() { reloadTable(); }

// Checks the type of the topmost controller and not its identity, so another chooser on top would
// count as well.
bool AudioListViewController::audioFileListIsInFront()
{
    return std::dynamic_pointer_cast<AudioListViewController>(kit::topViewController()) != nullptr;
}

void AudioListViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // Done, Back and a single pick all dismiss the screen, so stopping the preview here covers
    // each of them.
    m_list->stopPreview();
}

// The track chooser's scene: the header bar (its back button closes), the
// segment container, the table with the empty state over it, and the Done
// button at the bottom. Frames are set in viewDidLayoutSubviews.
namespace {

constexpr double doneHeight = 44;
constexpr double listMargin = 16;

} // namespace

void AudioListViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto container = std::make_shared<kit::View>();
    container->setClipsToBounds(true);
    auto table = std::make_shared<kit::TableView>();
    auto empty = std::make_shared<NoDataView>();
    empty->setHidden(true);
    auto done = kit::Button::withTitle("Done");
    done->titleLabel()->setFont(appFont("-Semibold", 15));
    done->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    done->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
    done->layer().cornerRadius = doneHeight / 2;
    done->setHidden(true);
    // The raw this makes no ownership cycle, as the screen owns the button through its view.
    done->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnDone_Clicked(); });
    // Later subviews are drawn over earlier ones: the empty state must follow the table to cover
    // it, and Done goes on top.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, container, table, empty, done })
        root->addSubview(view);
    m_headerView = header;
    m_segmentContainerView = container;
    m_tblData = table;
    m_noDataView = empty;
    m_btnDone = done;
}

void AudioListViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    // Places the segments under the header, or at 64 without one, and gives the y at which the
    // table starts.
    double y = m_list->segments().layout(segmentContainerView().get(), header ? header->frame().maxY() : 64, bounds.width());
    // Done stays where a finger reaches it: above the home indicator, and
    // above a banner or mini player the window may draw over this screen.
    const double clear = std::max(view()->safeAreaInsets().bottom, ShellOperations::shared().bottomOverlayCover(*view()));
    // The table's lower edge, leaving room for Done with a margin above and below it. With a
    // height of 800 and 34 to keep clear, it is 800 - 34 - 44 - 32 = 690; Done then runs from 706
    // to 750, 16 above the covered strip that begins at 766.
    const double bottom = bounds.height() - clear - doneHeight - 2 * listMargin;
    if (auto table = tblData())
        table->setFrame({ 0, y, bounds.width(), bottom - y });
    if (auto empty = noDataView())
        empty->setFrame({ 0, y, bounds.width(), bottom - y });
    if (auto done = btnDone())
        done->setFrame({ listMargin, bottom + listMargin, bounds.width() - 2 * listMargin, doneHeight });
}
