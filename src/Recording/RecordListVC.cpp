#include "Recording/RecordListVC.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Recording/AudioSources.h"
#include "Recording/RecordDetailVC.h"
#include "Video/PlayerViewController.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <iostream>

// The segment bar and the empty state own their delegates; this one only
// points back at the screen.
class RecordListVC::Forwarder : public MenuSegmentViewDelegate, public NoDataViewDelegate {
public:
    explicit Forwarder(std::weak_ptr<RecordListVC> screen) : m_screen(std::move(screen)) { }
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override
    {
        if (auto screen = m_screen.lock())
            screen->didSelectedSegmentItem(item);
    }
    void didClickedOKButton() override
    {
        if (auto screen = m_screen.lock())
            screen->didClickedNoDataButton();
    }

private:
    std::weak_ptr<RecordListVC> m_screen;
};

void RecordListVC::registerScene()
{
    kit::Storyboard::registerClass<RecordListVC>(storyboardName, identifier);
}

std::shared_ptr<RecordListVC> RecordListVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<RecordListVC>(identifier))
        return made;
    return std::make_shared<RecordListVC>();
}

std::weak_ptr<RecordListVC> RecordListVC::weakSelf()
{
    return std::dynamic_pointer_cast<RecordListVC>(sharedController());
}

const std::vector<PlaylistItem>& RecordListVC::segmentItems()
{
    if (!m_segmentItems)
        m_segmentItems = audioSourceItems();
    return *m_segmentItems;
}

const std::shared_ptr<MenuSegmentView>& RecordListVC::segment()
{
    if (!m_segment)
        m_segment = std::make_shared<MenuSegmentView>();
    return m_segment;
}

void RecordListVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    m_forwarder = std::make_shared<Forwarder>(weakSelf());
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
    if (auto menu = btnMenu())
        menu->setHidden(isShowBack);
    setupSegment();
}

void RecordListVC::setupSegment()
{
    auto container = segmentContainerView();
    if (!container)
        return;
    container->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (CMSConfig::settings().isEnableWidgets)
        setupSegmentMenu();
    else
        m_segmentHeigth = 0;
}

void RecordListVC::setupSegmentMenu()
{
    const auto& items = segmentItems();
    if (items.empty())
        return;
    currentSegmentItem = items.front();
    auto& bar = segment();
    bar->setSegmentItems(items);
    bar->menuItems->setSelectedSegmentIndex(0);
    bar->delegate = m_forwarder;
    if (items.size() > 1) {
        m_segmentHeigth = MenuSegmentView::height;
        if (auto container = segmentContainerView())
            container->addSubview(bar);
    } else {
        m_segmentHeigth = 0;
    }
    view()->setNeedsLayout();
}

void RecordListVC::selectSegment(size_t index)
{
    currentSegmentItem = segmentItems()[index];
    auto& bar = segment();
    if (!bar->segmentItems)
        bar->setSegmentItems(segmentItems());
    bar->menuItems->setSelectedSegmentIndex(static_cast<int>(index));
}

void RecordListVC::didSelectedSegmentItem(const PlaylistItem& item)
{
    currentSegmentItem = item;
    loadData();
}

void RecordListVC::loadData()
{
    if (!currentSegmentItem)
        return;
    const std::string& type = currentSegmentItem->type;
    auto items = loadAudioSource(type);
    m_isShouldShowMore = !isDeviceAudioSource(type);
    if (items)
        showItems(std::move(*items), type);
}

void RecordListVC::showItems(std::vector<MediaItem> items, const std::string& source)
{
    m_recordItems = std::move(items);
    auto table = tblData();
    if (table)
        table->reloadData();
    auto empty = noDataView();
    if (!empty)
        return;
    if (!m_recordItems.empty()) {
        empty->setHidden(true);
        if (table)
            table->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, true);
        return;
    }
    if (auto text = audioSourceEmptyText(source)) {
        if (isDeviceAudioSource(source)) {
            // Only the texts: the picture and the button stay as they were.
            if (auto title = empty->lblTitle.lock())
                title->setText(text->title);
            if (auto message = empty->lblMessage.lock())
                message->setText(text->message);
        } else {
            empty->delegate = m_forwarder;
            empty->configure(text->title, text->message, "cloud-download.png", "Import Audio");
        }
    }
    empty->setHidden(false);
}

int RecordListVC::numberOfRows(kit::TableView&, int) { return static_cast<int>(m_recordItems.size()); }

std::shared_ptr<kit::TableViewCell> RecordListVC::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<AudioRecordItemViewCell>(table.dequeueReusableCell(recordIdentifier, path));
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    const auto row = static_cast<size_t>(path.row);
    if (row >= m_recordItems.size())
        return cell;
    const MediaItem& item = m_recordItems[row];
    cell->configure(item);
    if (auto more = cell->btnMore.lock())
        more->setHidden(!m_isShouldShowMore);
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell->delegate = sharedAs<AudioRecordItemViewCellDelegate>();
    if (m_playingMediaItem && m_playingMediaItem->mediaId == item.mediaId) {
        if (auto play = cell->btnPlay.lock()) {
            play->setImage(kit::namedImage("pause.png"), kit::ControlState::Normal);
            play->setTag(1);
        }
    }
    return cell;
}

bool RecordListVC::canEditRow(kit::TableView&, kit::IndexPath path)
{
    // The device's own sounds cannot be removed from here.
    const auto row = static_cast<size_t>(path.row);
    return row < m_recordItems.size() && !m_recordItems[row].fileURL;
}

void RecordListVC::commitEditingStyle(kit::TableView& table, kit::TableViewCellEditingStyle style, kit::IndexPath path)
{
    if (style == kit::TableViewCellEditingStyle::Delete && canEditRow(table, path))
        showRemoveConfirm(m_recordItems[static_cast<size_t>(path.row)]);
}

void RecordListVC::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= m_recordItems.size())
        return;
    const MediaItem item = m_recordItems[row];
    if (CMSConfig::settings().isEnableLogo)
        presentMediaPlayer(item);
    else
        openRecordDetail(item, false, false);
}

void RecordListVC::presentMediaPlayer(const MediaItem& item)
{
    const auto& present = AudioShell::shared().presentMediaPlayer;
    if (!present)
        return;
    int index = 0;
    for (size_t i = 0; i < m_recordItems.size(); ++i)
        if (m_recordItems[i].mediaId == item.mediaId) {
            index = static_cast<int>(i);
            break;
        }
    present(item, m_recordItems, index);
}

void RecordListVC::openRecordDetail(const MediaItem& item, bool isAutoPlay, bool isShouldShowKeyboard)
{
    auto detail = RecordDetailVC::instantiate();
    detail->mediaItem = std::make_shared<MediaItem>(item);
    detail->isAutoPlay = isAutoPlay;
    detail->isShouldShowKeyboard = isShouldShowKeyboard;
    if (auto navigation = navigationController())
        navigation->push(detail, true);
}

void RecordListVC::didClickedPlay(const MediaItem& item, bool isPlay)
{
    auto& player = AudioPlayer::shared();
    if (!isPlay) {
        player.pause();
        m_playingMediaItem.reset();
        AnaEvent::logEvent("record-list-pause-item");
        if (auto table = tblData())
            table->reloadData();
        return;
    }
    if (!m_hasRegisterObserver) {
        // The player may post from its loading thread: handle it on the main queue.
        auto weak = weakSelf();
        m_readyObserver = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayer::readyToLoadAudioNotification,
            [weak](const kit::Notification&) {
                kit::mainQueue().async([weak] {
                    if (auto self = weak.lock())
                        self->readyToLoadAudio();
                });
            });
        m_endObserver = player.observeEndOfItem([weak] {
            kit::mainQueue().async([weak] {
                if (auto self = weak.lock())
                    self->playerDidFinishPlaying();
            });
        });
        m_hasRegisterObserver = true;
    }
    if (const auto& hide = AudioShell::shared().hideMiniPlayer)
        hide();
    if (auto video = PlayerViewController::shared(); video && video->state() == stateOfVC::minimized)
        video->closePlayer();
    if (item.fileURL)
        player.loadLocalAudio(*item.fileURL);
    else
        player.playLocalOrRemote(item.fileName, std::nullopt);
    m_playingMediaItem = item;
    AnaEvent::logEvent("record-list-play-item");
    if (auto table = tblData())
        table->reloadData();
}

void RecordListVC::readyToLoadAudio()
{
    if (std::dynamic_pointer_cast<RecordListVC>(kit::topViewController()))
        AudioPlayer::shared().play();
}

void RecordListVC::playerDidFinishPlaying()
{
    std::cout << "audio playerDidFinishPlaying" << std::endl;
    if (!std::dynamic_pointer_cast<RecordListVC>(kit::topViewController()))
        return;
    m_playingMediaItem.reset();
    if (auto table = tblData())
        table->reloadData();
}

void RecordListVC::stopObserving()
{
    m_readyObserver.reset();
    m_endObserver.reset();
    m_hasRegisterObserver = false;
}

void RecordListVC::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void RecordListVC::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    ShellOperations::shared().interstitialGate();
    auto& flags = ReloadFlags::shared();
    if (flags.isShouldReload) {
        flags.isShouldReload = false;
        if (!segmentItems().empty())
            selectSegment(0);
        loadData();
    }
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge(std::nullopt, identifier);
    ShellOperations::shared().trackScreen("record-list", "open");
}

void RecordListVC::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    if (!m_playingMediaItem)
        return;
    AudioPlayer::shared().pause();
    m_playingMediaItem.reset();
    if (m_hasRegisterObserver)
        stopObserving();
    if (auto table = tblData())
        table->reloadData();
}
