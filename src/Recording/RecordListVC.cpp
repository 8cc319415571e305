/*
 * Runs a screen that lists audio files by source and passes most of the work on: m_list holds the
 * sources, the loaded rows and the preview, and rowActions() handles rename, removal, sharing and
 * the audio tools. Choosing a source, finding the reload flag raised or importing a file each ends
 * in loadData, which loads the selected source; the list's change report then reloads the table.
 * Row callbacks index recordItems() and check the row first, as the table and the list can briefly
 * disagree. The source must be selected before loadData is called, because that is where it is
 * read from.
 */
#include "Recording/RecordListVC.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Recording/AudioFileReceiver.h"
#include "Recording/AudioSources.h"
#include "Recording/RecordDetailVC.h"
#include "Recording/RecordRowActions.h"
#include "Video/PlayerViewController.h"
#include "Views/NibParts.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TextField.h"

// Static because it runs as the initializer of m_list, before the rest of the object is ready. The
// list therefore exists before any view loads, and the accessors that go through m_list need no
// null check.
std::shared_ptr<AudioFileList> RecordListVC::makeList()
{
    return std::make_shared<AudioFileList>(AudioFileList::Setup { .playEvent = "record-list-play-item",
        .pauseEvent = "record-list-pause-item",
        .takesOverPlayback = true,
        .offersImport = true });
}

void RecordListVC::registerScene()
{
    kit::Storyboard::registerClass<RecordListVC>(storyboardName, identifier);
}

// Registers the scene on first need and falls back to a plainly constructed controller, so the
// caller gets an object even when the storyboard cannot make one.
std::shared_ptr<RecordListVC> RecordListVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<RecordListVC>(identifier))
        return made;
    return std::make_shared<RecordListVC>();
}

void RecordListVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // Set before the first load, so that the changes it reports already reach
    // audioFileListDidChange.
    m_list->delegate = sharedAs<AudioFileListDelegate>();
    setupView();
    loadData();
}

void RecordListVC::setupView()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    AudioRecordItemViewCell::registerNibs();
    if (auto table = tblData()) {
        table->setBackgroundColor(theme.bgColorNavigationBar);
        // The nib is registered under the same identifier that cellForRow dequeues with; the two
        // must stay equal or rows come out blank.
        table->registerNib(AudioRecordItemViewCell::nibName, recordIdentifier);
        table->setDataSource(sharedAs<kit::TableViewDataSource>());
        table->setDelegate(sharedAs<kit::TableViewDelegate>());
    }
    if (auto header = headerView()) {
        if (auto title = header->lblHeaderTitle())
            title->setText(sectionItem ? sectionItem->title : "Audio Files");
        if (auto back = header->btnBack())
            back->setHidden(!isShowBack);
    }
    // The menu and back buttons exclude each other: exactly one of them is meant to show, chosen
    // by isShowBack.
    if (auto menu = btnMenu())
        menu->setHidden(isShowBack);
    setupSegment();
}

void RecordListVC::setupSegment()
{
    auto container = segmentContainerView();
    m_list->segments().setupSegment(container.get(), *view(), sharedAs<MenuSegmentViewDelegate>());
}

void RecordListVC::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // The choice comes first, since loadData asks the list for its current source type.
    m_list->chooseSource(item);
    loadData();
}

// With no source type yet, nothing is touched and the rows stay as they are.
void RecordListVC::loadData()
{
    const std::string type = m_list->sourceType();
    if (type.empty())
        return;
    // Settled before the load, because cellForRow reads it when the rows are drawn again. Device
    // sounds get no "more" button.
    m_isShouldShowMore = !isDeviceAudioSource(type);
    m_list->load(tblData().get(), noDataView().get(), sharedAs<NoDataViewDelegate>());
}

int RecordListVC::numberOfRows(kit::TableView&, int) { return static_cast<int>(recordItems().size()); }

// Returns a cell in every case: a blank one if dequeuing gives another type, and an unfilled one
// if the row is already past the end of the list.
std::shared_ptr<kit::TableViewCell> RecordListVC::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<AudioRecordItemViewCell>(table.dequeueReusableCell(recordIdentifier, path));
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    const auto row = static_cast<size_t>(path.row);
    if (row >= recordItems().size())
        return cell;
    m_list->fillRow(*cell, row, sharedAs<AudioRecordItemViewCellDelegate>());
    // Set both ways on each pass, since a reused cell may still carry the hidden state of another
    // source.
    if (auto more = cell->btnMore.lock())
        more->setHidden(!m_isShouldShowMore);
    return cell;
}

bool RecordListVC::canEditRow(kit::TableView&, kit::IndexPath path)
{
    // The device's own sounds cannot be removed from here.
    const auto row = static_cast<size_t>(path.row);
    return row < recordItems().size() && !recordItems()[row].fileURL;
}

void RecordListVC::commitEditingStyle(kit::TableView& table, kit::TableViewCellEditingStyle style, kit::IndexPath path)
{
    // canEditRow also checks the range, so the index below needs no check of its own.
    if (style == kit::TableViewCellEditingStyle::Delete && canEditRow(table, path))
        showRemoveConfirm(recordItems()[static_cast<size_t>(path.row)]);
}

void RecordListVC::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= recordItems().size())
        return;
    // A copy, not a reference: it stays valid if the list's items are replaced while the next
    // screen opens.
    const MediaItem item = recordItems()[row];
    if (CMSConfig::settings().isEnableLogo)
        presentMediaPlayer(item);
    else
        openRecordDetail(item, false, false);
}

// Hands over the whole list with the position of the chosen item, found by mediaId. With ids 7, 9
// and 12, item 12 gives index 2. The first match wins if an id repeats, and an item no longer in
// the list gives 0. Nothing happens while the shell has no screens.
void RecordListVC::presentMediaPlayer(const MediaItem& item)
{
    if (!AudioShell::shared().screens())
        return;
    int index = 0;
    for (size_t i = 0; i < recordItems().size(); ++i)
        if (recordItems()[i].mediaId == item.mediaId) {
            index = static_cast<int>(i);
            break;
        }
    AudioShell::shared().presentMedia(item, recordItems(), index);
}

void RecordListVC::openRecordDetail(const MediaItem& item, bool isAutoPlay, bool isShouldShowKeyboard)
{
    auto detail = RecordDetailVC::instantiate();
    // The detail gets its own copy, so a note saved there changes that copy and not the element in
    // this list. The inputs must be set before the push, which brings the view to load.
    detail->mediaItem = std::make_shared<MediaItem>(item);
    detail->isAutoPlay = isAutoPlay;
    detail->isShouldShowKeyboard = isShouldShowKeyboard;
    if (auto navigation = navigationController())
        navigation->push(detail, true);
}

void RecordListVC::didClickedPlay(const MediaItem& item, bool isPlay) { m_list->preview(item, isPlay); }

void RecordListVC::audioFileListDidChange()
{
    if (auto table = tblData())
        table->reloadData();
}

// Tests the kind of the top controller, not its identity, so another instance of this screen in
// front counts as well.
bool RecordListVC::audioFileListIsInFront() { return std::dynamic_pointer_cast<RecordListVC>(kit::topViewController()) != nullptr; }

void RecordListVC::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The scene draws its own header bar, so the navigation controller's bar would be a second
    // one.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void RecordListVC::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    ShellOperations::shared().interstitialGate();
    auto& flags = ReloadFlags::shared();
    if (flags.isShouldReload) {
        // Lowered before the reload, so that one raised flag causes one reload and the next
        // appearance leaves the user's chosen source alone.
        flags.isShouldReload = false;
        // Index 0 exists only once the bar has sources, hence the check; loadData still runs
        // without them and returns early if there is no type.
        if (!m_list->segments().segmentItems().empty())
            m_list->segments().selectSegment(0);
        loadData();
    }
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge(std::nullopt, identifier);
    ShellOperations::shared().trackScreen("record-list", "open");
}

void RecordListVC::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // A preview belongs to this screen and is stopped as the screen goes, so it does not play on
    // under the next one.
    m_list->stopPreview();
}

// The audio files list's scene: the header bar (menu button where no back
// button shows, import button on the right), the segment container (its
// height follows the number of sources), the table and the empty state
// over it. Frames are set in viewDidLayoutSubviews.
void RecordListVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto menuButton = makeGlyphButton("bars", 20, themedTextColor());
    auto importButton = makeGlyphButton("file-import", 20, themedTextColor());
    importButton->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnImport_Clicked(); });
    header->addSubview(menuButton);
    header->addSubview(importButton);
    auto container = std::make_shared<kit::View>();
    // Keeps the source bar from drawing outside the container when its height is small.
    container->setClipsToBounds(true);
    auto table = std::make_shared<kit::TableView>();
    auto empty = std::make_shared<NoDataView>();
    empty->setHidden(true);
    // Later views lie on top, so the empty state must be added after the table to cover it.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, container, table, empty })
        root->addSubview(view);
    m_headerView = header;
    m_btnMenu = menuButton;
    m_btnImport = importButton;
    m_segmentContainerView = container;
    m_tblData = table;
    m_noDataView = empty;
}

void RecordListVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    if (auto menu = btnMenu())
        menu->setFrame({ 4, 0, 44, 44 });
    // Both buttons are subviews of the header, so these are header coordinates. At a width of 375
    // the import button spans 327 to 371, leaving the same 4 at the edge as the menu button.
    if (auto import = btnImport())
        import->setFrame({ bounds.width() - 48, 0, 44, 44 });
    // The list places its source bar under the header and returns where the content starts. Table
    // and empty state share that frame, so one can stand in for the other.
    double y = m_list->segments().layout(segmentContainerView().get(), header ? header->frame().maxY() : 64, bounds.width());
    if (auto table = tblData())
        table->setFrame({ 0, y, bounds.width(), bounds.height() - y });
    if (auto empty = noDataView())
        empty->setFrame({ 0, y, bounds.width(), bounds.height() - y });
}

// The audio files list: what it does with one row (the menu's actions,
// share, rename, remove) and the import of a picked file.
void RecordListVC::didSelectedMoreAction(const std::optional<MediaItem>& item, const std::string& type)
{
    if (!item)
        return;
    // The type strings must match those the row's menu sends; an unknown one falls through without
    // effect. "listen" and "note" both open the detail, but only "note" asks for the keyboard, and
    // neither starts playback by itself.
    if (type == "listen") {
        if (CMSConfig::settings().isEnableLogo)
            presentMediaPlayer(*item);
        else
            openRecordDetail(*item, false, false);
    } else if (type == "note") {
        // Downloaded items are refused with a toast before any screen opens.
        if (item->type == "download")
            Utils::showToastWithType("Can't take note for this audio.", 2, 3);
        else
            openRecordDetail(*item, false, true);
    } else if (type == "rename") {
        showRenameAlert(*item);
    } else if (type == "edit") {
        rowActions().pushAudioTool("SoundEditorVC", *item);
    } else if (type == "effect") {
        rowActions().pushAudioTool("PlaySoundsViewController", *item);
    } else if (type == "remove") {
        // The device's own sounds are not ours to remove.
        if (!item->fileURL)
            showRemoveConfirm(*item);
    }
}

void RecordListVC::showRenameAlert(const MediaItem& item) { rowActions().showRenameAlert(item); }

void RecordListVC::showRemoveConfirm(const MediaItem& item) { rowActions().showRemoveConfirm(item); }

void RecordListVC::didSelectedShare(const std::optional<MediaItem>& item, AudioRecordItemViewCell& cell)
{
    if (item)
        rowActions().share(*item, cell);
}

// Made on first use and kept, so later actions share one object. It is built with a reference to
// this controller, which owns it.
RecordRowActions& RecordListVC::rowActions()
{
    if (!m_rowActions)
        m_rowActions = std::make_shared<RecordRowActions>(*this);
    return *m_rowActions;
}

void RecordListVC::dismissAlertController()
{
    // The call takes "hidden", the setting says "enabled", hence the negation: an enabled banner
    // passes false and shows again once the alert is gone.
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    dismiss(true);
}

void RecordListVC::btnImport_Clicked()
{
    openDocumentPicker();
    AnaEvent::logEvent("RecordListImport_Clicked");
}

void RecordListVC::didClickedOKButton()
{
    openDocumentPicker();
    AnaEvent::logEvent("RecordListImport-Nodata-Clicked");
}

// This screen is the picker's delegate, so a choice comes back through documentPickerDidPick and
// goes on to importPickedFile.
void RecordListVC::openDocumentPicker()
{
    present(AudioFileImport::makePicker(sharedAs<kit::DocumentPickerDelegate>()), true);
}

void RecordListVC::documentPickerDidPick(kit::DocumentPickerViewController&, const std::vector<std::string>& paths)
{
    importPickedFile(paths);
}

void RecordListVC::importPickedFile(const std::vector<std::string>& paths)
{
    // The callback is bound weakly: an import that ends after the screen is gone does not keep it
    // alive or call into it.
    AudioFileImport::importFile(paths, kit::weakBind(*this, &RecordListVC::didImportFile));
}

// Three outcomes: a failed save logs and shows a toast, a save that brings no item ends silently,
// and a save with an item moves the list to the imported files.
void RecordListVC::didImportFile(bool saved, const std::optional<MediaItem>& item)
{
    if (!saved) {
        AnaEvent::logEvent("record-list-imported-save-audio-error");
        Utils::showToastWithType("Can not save this file", 3, 3);
        return;
    }
    if (!item)
        return;
    // The list goes to the imported files, where the new one is.
    const auto& items = m_list->segments().segmentItems();
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index].type != "imported")
            continue;
        // Selected first, as loadData reads the selection. Leaving the loop right after also means
        // `items` is not read again once the list has been reloaded. If no source is of type
        // "imported", the list stays where it is and the success is still logged.
        m_list->segments().selectSegment(index);
        loadData();
        break;
    }
    AnaEvent::logEvent("record-list-imported-audio-file-success");
}
