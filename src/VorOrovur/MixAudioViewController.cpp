/*
 * Runs the screen where tracks are collected, ordered and previewed before they go to the joiner.
 * m_recordItems is the state the rest is drawn from: chosen tracks arrive by notification,
 * imported ones through the document picker, and both lead to refreshList, which switches between
 * the empty and the filled layout. viewDidLayoutSubviews reads that choice from whether the bottom
 * bar is hidden. Adding or removing tracks has to end in refreshList; a reorder or a new highlight
 * needs only a table reload.
 */
#include "VorOrovur/MixAudioViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/QelUtils.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "VorOrovur/AudioJoinerViewController.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaItemJson.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

void MixAudioViewController::registerScene()
{
    kit::Storyboard::registerClass<MixAudioViewController>(storyboardName, identifier);
}

// Registers the class on demand, so no earlier registerScene is needed. The plain instance at the
// end still gets its views, since loadView builds them in code.
std::shared_ptr<MixAudioViewController> MixAudioViewController::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<MixAudioViewController>(identifier))
        return made;
    return std::make_shared<MixAudioViewController>();
}

// Callbacks bind to this weak pointer, so that a pending timer, import or notification does not
// keep the controller alive.
std::weak_ptr<MixAudioViewController> MixAudioViewController::weakSelf()
{
    return std::dynamic_pointer_cast<MixAudioViewController>(sharedController());
}

// An item without a duration counts as 0: durations of 60, none and 30 are formatted as 90.
std::string MixAudioViewController::totalDurationText(const std::vector<MediaItem>& items)
{
    long long total = 0;
    for (const auto& item : items)
        total += item.duration.value_or(0);
    return "Total duration: " + QelUtils::formatTime(total);
}

// Resolved on the first call and then kept, an empty result included, so later calls do not read
// the settings again.
const std::vector<PlaylistItem>& MixAudioViewController::guideItems()
{
    if (!m_guideItems)
        m_guideItems = sectionItemsOrFallback(CMSConfig::settings().guideCarouselItems, "guideCarouselItems")
                           .value_or(std::vector<PlaylistItem> {});
    return *m_guideItems;
}

void MixAudioViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const auto& settings = CMSConfig::settings();
    const auto& theme = settings.themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    AudioMixViewCell::registerNib();
    if (auto table = tblData()) {
        table->setBackgroundColor(theme.bgColorNavigationBar);
        table->registerNib(AudioMixViewCell::nibName, recordIdentifier);
        table->setDataSource(sharedAs<kit::TableViewDataSource>());
        table->setDelegate(sharedAs<kit::TableViewDelegate>());
    }
    std::string title = "Audio Joiner";
    // The section item's title wins, then that of the first tab whose type equals this screen's
    // identifier, then the fixed text.
    if (sectionItem) {
        title = sectionItem->title;
    } else if (settings.tabbarControllerSections) {
        for (const auto& tab : *settings.tabbarControllerSections)
            if (tab.type == identifier) {
                title = tab.title;
                break;
            }
    }
    if (auto header = headerView()) {
        if (auto back = header->btnBack())
            back->setHidden(!isShowBack);
        if (auto label = header->lblHeaderTitle())
            label->setText(title);
    }
    if (auto menu = btnMenu())
        menu->setHidden(isShowBack);
    for (const auto& button : { btnAddTracks(), btnJoin() }) {
        if (!button)
            continue;
        button->setBackgroundColor(theme.highlightColor);
        if (theme.textColorNavigationBar)
            button->setTitleColor(*theme.textColorNavigationBar, kit::ControlState::Normal);
    }
    // Posted by the chooser on the main queue; any other sender is moved there.
    m_addObserver = kit::NotificationCenter::defaultCenter().addObserver(AudioListViewController::chosenNotification,
        [append = kit::weakBind(weakSelf(), &MixAudioViewController::appendItems)](const kit::Notification& note) {
            // Decoding comes before the hop to the main queue, so a payload of the wrong shape
            // queues nothing. The inner lambda is mutable because a captured vector can only be
            // moved out of when it is not const.
            auto items = mediaItemsFromJson(note.object);
            if (!items)
                return;
            kit::mainQueue().async([append, items = std::move(*items)]() mutable { append(std::move(items)); });
        });
    if (auto guide = guideView()) {
        guide->setHidden(guideItems().empty());
        if (!guideItems().empty())
            guide->setGuideItems(guideItems());
    }
    refreshList();
}

void MixAudioViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    updateBottomPadding();
}

void MixAudioViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    ShellOperations::shared().interstitialGate();
    ShellOperations::shared().trackScreen("mix-audio", "open");
}

// Brings the bar, guide, total and table into line with m_recordItems. An empty list also takes
// the preview down, stopping the player before its view is released. The total is left alone then,
// as its label sits on the bar being hidden.
void MixAudioViewController::refreshList()
{
    const bool empty = m_recordItems.empty();
    if (empty) {
        if (auto table = tblData())
            table->setTableHeaderView(nullptr);
        if (m_audioPlayerWaveForm && m_audioPlayerWaveForm->waveFromPlayerView)
            m_audioPlayerWaveForm->waveFromPlayerView->stop();
        m_audioPlayerWaveForm.reset();
    } else if (auto total = lblTotalDuration()) {
        total->setText(totalDurationText(m_recordItems));
    }
    if (auto bottom = bottomView())
        bottom->setHidden(empty);
    // Has to follow setHidden above: updateBottomPadding returns early while the bar is hidden, so
    // in the other order the first track added would leave the padding uncomputed.
    if (!empty)
        updateBottomPadding();
    if (auto guide = guideView())
        guide->setHidden(!empty || guideItems().empty());
    if (auto table = tblData())
        table->reloadData();
    // The add and import buttons move between the empty list and the bottom bar.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

// Works out how far the bottom bar is lifted. With an enabled banner of 50 and a cover of 114 both
// tests hold and the padding is 50 + 50 = 100; with a cover of 50 the second fails and it stays
// 50.
void MixAudioViewController::updateBottomPadding()
{
    auto bottom = bottomView();
    if (!bottom || bottom->isHidden())
        return;
    const auto& shell = ShellOperations::shared();
    double padding = 0;
    const double banner = shell.currentBannerHeight();
    if (CMSConfig::settings().admob.isEnableBanner)
        padding += banner;
    // What covers the bottom beyond the banner is the audio mini player.
    if (shell.bottomOverlayCover(*view()) > banner)
        padding += 50;
    if (padding > 0) {
        m_bottomPadding = padding;
        view()->setNeedsLayout();
    }
}

void MixAudioViewController::appendItems(std::vector<MediaItem> items)
{
    for (auto& item : items)
        m_recordItems.push_back(std::move(item));
    refreshList();
}

// `index` is 1-based, like the number cellForRow passes to configure: in a list of three, moving
// number 3 up makes `at` 2 and swaps positions 2 and 1. The first item up and the last one down
// change nothing. Total and emptiness stay as they were, so a table reload is enough.
void MixAudioViewController::moveMediaItem(bool isUp, const std::optional<MediaItem>& item, std::optional<int> index)
{
    if (!item || !index || *index < 1 || static_cast<size_t>(*index) > m_recordItems.size())
        return;
    const size_t at = static_cast<size_t>(*index) - 1;
    if (isUp) {
        if (at == 0)
            return;
        std::swap(m_recordItems[at], m_recordItems[at - 1]);
    } else {
        if (at + 1 >= m_recordItems.size())
            return;
        std::swap(m_recordItems[at], m_recordItems[at + 1]);
    }
    if (auto table = tblData())
        table->reloadData();
}

// The range is checked first because erasing past the end is undefined. It ends in refreshList, as
// the total changes and removing the last row must bring back the empty layout.
void MixAudioViewController::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle style, kit::IndexPath path)
{
    if (style != kit::TableViewCellEditingStyle::Delete || path.row < 0
        || static_cast<size_t>(path.row) >= m_recordItems.size())
        return;
    m_recordItems.erase(m_recordItems.begin() + path.row);
    refreshList();
}

void MixAudioViewController::btnClear_Clicked()
{
    m_recordItems.clear();
    refreshList();
    AnaEvent::logEvent("btnClear_Clicked");
}

int MixAudioViewController::numberOfRows(kit::TableView&, int) { return static_cast<int>(m_recordItems.size()); }

std::shared_ptr<kit::TableViewCell> MixAudioViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<AudioMixViewCell>(table.dequeueReusableCell(recordIdentifier, path));
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    // A negative row turns into a huge size_t, so the one comparison below rejects both ends of
    // the range.
    const auto row = static_cast<size_t>(path.row);
    if (row >= m_recordItems.size())
        return cell;
    const MediaItem& item = m_recordItems[row];
    cell->configure(item, path.row + 1);
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    // Matched by mediaId, not by row, so the highlight follows its track when the list is
    // reordered; rows sharing a mediaId light up together. The colour is set in both cases because
    // a reused cell may still carry that of an earlier row.
    const bool highlighted = m_highlightMediaItem && m_highlightMediaItem->mediaId == item.mediaId;
    if (auto container = cell->vContainer.lock())
        container->setBackgroundColor(highlighted ? std::optional(highlightRowColor()) : CMSConfig::settings().themeStyle.bgColor);
    cell->delegate = sharedAs<AudioMixViewCellDelegate>();
    return cell;
}

void MixAudioViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= m_recordItems.size())
        return;
    m_highlightMediaItem = m_recordItems[row];
    preview(m_recordItems[row]);
    if (auto table = tblData())
        table->reloadData();
}

// Creates the player view when there is none and puts it above the rows as the table's header.
// Tracks of unknown duration, or up to and including immediatePreviewSeconds, are shown at once;
// longer ones wait a second under a loading cover.
void MixAudioViewController::preview(const MediaItem& item)
{
    if (!m_audioPlayerWaveForm) {
        m_audioPlayerWaveForm = std::make_shared<SoundWaveView>(kit::Rect(0, 0, kit::Screen::main().bounds().width(), 120));
        m_audioPlayerWaveForm->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
        if (auto table = tblData())
            table->setTableHeaderView(m_audioPlayerWaveForm);
    }
    if (!item.duration || *item.duration <= immediatePreviewSeconds) {
        showPreview(item);
        return;
    }
    m_cover = LoadingOverlay::shared().showOverlayInView(*m_audioPlayerWaveForm);
    // `item` is captured by value: the reference may point into m_recordItems, which can change
    // within that second.
    m_previewDelay = kit::Timer::scheduled(1.0, false,
        kit::weakBind(weakSelf(), [item](MixAudioViewController& self, kit::Timer&) {
            self.m_cover.hide();
            self.showPreview(item);
        }));
}

// Clearing the list during the delay resets the player view, so a late call finds none and plays
// nothing.
void MixAudioViewController::showPreview(const MediaItem& item)
{
    if (!m_audioPlayerWaveForm)
        return;
    m_audioPlayerWaveForm->showMediaItem(item);
    if (m_audioPlayerWaveForm->waveFromPlayerView)
        m_audioPlayerWaveForm->waveFromPlayerView->play();
}

void MixAudioViewController::btnAddTrack_Clicked()
{
    present(AudioListViewController::instantiate(), true);
    AnaEvent::logEvent("btnAddTrack_Clicked");
}

// The button sits on the bottom bar, which refreshList hides while there are no tracks. The items
// are set before the push so that they are in place when the joiner appears.
void MixAudioViewController::btnJoin_Clicked()
{
    auto joiner = AudioJoinerViewController::instantiate();
    joiner->mediaItems = m_recordItems;
    if (auto navigation = navigationController())
        navigation->push(joiner, true);
    AnaEvent::logEvent("btnJoin_Clicked");
}

void MixAudioViewController::btnImport_Clicked()
{
    present(AudioFileImport::makePicker(sharedAs<kit::DocumentPickerDelegate>()), true);
    AnaEvent::logEvent("btnImport_Clicked");
}

void MixAudioViewController::documentPickerDidPick(kit::DocumentPickerViewController&, const std::vector<std::string>& paths)
{
    importPickedFile(paths);
}

void MixAudioViewController::importPickedFile(const std::vector<std::string>& paths)
{
    AudioFileImport::importFile(paths, kit::weakBind(weakSelf(), &MixAudioViewController::didImportFile));
}

// A failed save, or one without an item, logs, shows a toast and leaves the list alone. On success
// the item joins m_recordItems at once, while the delayed refreshList updates the screen a second
// later.
void MixAudioViewController::didImportFile(bool saved, const std::optional<MediaItem>& item)
{
    if (!saved || !item) {
        AnaEvent::logEvent("mix-imported-save-audio-error");
        Utils::showToastWithType("Can not save this file", 3, 3);
        return;
    }
    m_recordItems.push_back(*item);
    ReloadFlags::shared().isShouldReload = true;
    m_delays.add(Utils::delay(1.0, kit::weakBind(weakSelf(), [](MixAudioViewController& self) { self.refreshList(); })));
    AnaEvent::logEvent("mix-imported-audio-file-success");
}

// The mix list's scene: the header bar (menu button where no back button
// shows), the guide carousel and the add and import buttons under it while
// the list is empty, the table, and the bottom bar with the total, the add
// and import buttons side by side (so more tracks can join the list), Join
// and Clear. Frames are set in viewDidLayoutSubviews; the bottom bar stays
// clear of the banner and the mini player by the bottom padding.
namespace {

constexpr double mixMargin = 16;
constexpr double mixButtonHeight = 44;
// Join sits on the bar's bottom edge, below the band where toasts show.
constexpr double bottomHeight = 132;
// Measured from the bar's top: the total takes 8 to 28, this row 36 to 80, and Join and Clear 88
// to 132.
constexpr double bottomRowY = 36;

std::shared_ptr<kit::Button> mixScenePillButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(themedTextColor(), kit::ControlState::Normal);
    button->layer().cornerRadius = mixButtonHeight / 2;
    return button;
}

} // namespace

void MixAudioViewController::loadView()
{
    registerSharedViewNibs();
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto menuButton = makeGlyphButton("bars", 20, themedTextColor());
    header->addSubview(menuButton);
    auto guide = std::make_shared<GuideView>();
    auto add = mixScenePillButton("Add Tracks");
    auto import = mixScenePillButton("Import");
    import->layer().borderWidth = 1;
    import->layer().borderColor = themedTextColor();
    auto table = std::make_shared<kit::TableView>();
    auto bottom = std::make_shared<kit::View>();
    auto total = makeLabel(appFont("-Regular", 14), kit::TextAlignment::Left);
    total->setTextColor(themedTextColor());
    auto join = mixScenePillButton("Join");
    auto clear = mixScenePillButton("Clear");
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { total, join, clear })
        bottom->addSubview(view);
    // Later siblings are drawn above earlier ones. The guide follows the table, which reaches the
    // bottom of the screen while the list is empty. Add Tracks and Import follow the bar because
    // they lie over it, not inside it, and so stay visible when it hides.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, table, guide, bottom, add, import })
        root->addSubview(view);
    add->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnAddTrack_Clicked(); });
    import->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnImport_Clicked(); });
    join->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnJoin_Clicked(); });
    clear->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnClear_Clicked(); });
    m_headerView = header;
    m_btnMenu = menuButton;
    m_guideView = guide;
    m_btnAddTracks = add;
    m_btnImport = import;
    m_tblData = table;
    m_bottomView = bottom;
    m_lblTotalDuration = total;
    m_btnJoin = join;
    m_btnClear = clear;
}

void MixAudioViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width();
    auto header = headerView();
    if (auto menu = btnMenu())
        menu->setFrame({ 4, 0, 44, 44 });
    const double top = header ? header->frame().maxY() : 64;
    // Clear of the banner and the mini player as they stand now, not only
    // as they stood when the list last changed: the mini player may have
    // come up on another screen meanwhile.
    const double cover = ShellOperations::shared().bottomOverlayCover(*view());
    // With a height of 844, a padding of 50 and a cover of 114, the larger wins and the bar starts
    // at 844 - 114 - 132 = 598.
    const double bottomY = bounds.height() - std::max(m_bottomPadding, cover) - bottomHeight;
    const bool filled = bottomView() && !bottomView()->isHidden();
    // Two equal columns with a margin outside and between: at width 390 `half` is 171, and the
    // columns span 16 to 187 and 203 to 374.
    const double half = (width - 3 * mixMargin) / 2;
    const kit::Rect left(mixMargin, 0, half, mixButtonHeight);
    const kit::Rect right(2 * mixMargin + half, 0, half, mixButtonHeight);
    const auto at = [](kit::Rect frame, double y) { return kit::Rect(frame.x(), y, frame.width(), frame.height()); };
    if (auto bottom = bottomView()) {
        bottom->setFrame({ 0, bottomY, width, bottomHeight });
        if (auto total = lblTotalDuration())
            total->setFrame({ mixMargin, 8, width - 2 * mixMargin, 20 });
        const double joinY = bottomHeight - mixButtonHeight;
        if (auto join = btnJoin())
            join->setFrame(at(left, joinY));
        if (auto clear = m_btnClear.lock())
            clear->setFrame(at(right, joinY));
    }
    if (auto table = tblData())
        table->setFrame({ 0, top, width, (filled ? bottomY : bounds.height()) - top });
    if (auto guide = guideView())
        guide->setFrame({ 0, top + mixMargin, width, GuideView::height });
    // Add Tracks and Import are children of the root, so the bar's own top is added: with bottomY
    // at 598 they land at 634.
    if (filled) {
        if (auto add = btnAddTracks())
            add->setFrame(at(left, bottomY + bottomRowY));
        if (auto import = btnImport())
            import->setFrame(at(right, bottomY + bottomRowY));
        return;
    }
    // The guide's height is reserved even when it is hidden, so the buttons keep their place. They
    // stack at full width, 44 + 16 = 60 points apart.
    double y = top + mixMargin + GuideView::height + 2 * mixMargin;
    for (const auto& button : { btnAddTracks(), btnImport() }) {
        if (button)
            button->setFrame({ mixMargin, y, width - 2 * mixMargin, mixButtonHeight });
        y += mixButtonHeight + mixMargin;
    }
}
