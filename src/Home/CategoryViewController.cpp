/*
 * Shows one category as a table of videos under a header bar and a segment strip, with buttons for
 * search, bookmark and shuffle. The screen holds the item being shown, while CategoryVideoLoader
 * holds the lists and the paging state and calls back when the table should reload, scroll up or
 * stop its spinner. The item comes from a menu, a segment or, if neither gave one, the tab
 * settings; it is set through showSource, so that answers for the previous source are dropped.
 * loadView builds the views, viewDidLoad connects them and starts the first load, and scrolling
 * asks for further pages.
 */
#include "Home/CategoryViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Home/HomeHandOver.h"
#include "Home/VideoViewCell.h"
#include "Video/VideoPlayer.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

#include <string_view>

namespace {

constexpr double headerBarHeight = 44;
constexpr double buttonSize = 40;

// An unknown icon name gives a button with an empty title, and a theme without a navigation text
// colour gives white.
std::shared_ptr<kit::Button> iconButton(const std::string& codeName, double size)
{
    auto button = std::make_shared<kit::Button>(kit::Rect { 0, 0, buttonSize, buttonSize });
    button->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, size));
    button->setTitle(iconGlyph(codeName).value_or(""));
    button->setTitleColor(CMSConfig::settings().themeStyle.textColorNavigationBar.value_or(kit::Color::white()));
    return button;
}

// The action holds the screen weakly: the screen owns its buttons, so a strong reference would
// form a cycle and keep both alive.
template <typename Method>
void onTap(kit::Button& button, CategoryViewController& screen, Method method)
{
    button.addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(screen, [method](CategoryViewController& self, kit::Control&) { (self.*method)(); }));
}

} // namespace

void CategoryViewController::registerScene()
{
    // The nib name is registered only if it is still free, so a second call leaves an earlier
    // registration in place. Screens made this way are given no tab identifier.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<CategoryViewController>(); });
    // Each scene passes its own identifier to the screen, which lookUpTabItem later compares with
    // the type of the configured tabs. The lambda may keep the bare pointer because string
    // literals live as long as the program.
    for (const char* identifier : { "CategoryViewController", "CategoryViewController2", "CategoryViewController3" })
        kit::Storyboard::registerScene("Main", identifier, [identifier] {
            return std::make_shared<CategoryViewController>(identifier);
        });
    VideoViewCell::registerNib();
}

CategoryViewController::CategoryViewController(std::string tabIdentifier)
    : isShouldShowMore(CMSConfig::settings().isEnableAddToPlaylist)
    , m_tabIdentifier(std::move(tabIdentifier))
    , m_videoLoader(std::make_shared<CategoryVideoLoader>())
{
}

// Only stores the item; the load itself happens in viewDidLoad. It has to arrive before that,
// since viewDidLoad treats a screen without an item differently.
void CategoryViewController::receiveMenuItem(const PlaylistItem& item, bool) { showSource(item); }

void CategoryViewController::showSource(const PlaylistItem& item)
{
    // The key and type together identify a source. An item that differs only in title or subnote
    // keeps the answers under way, while a new key or type makes the loader ignore them.
    if (!m_sectionItem || m_sectionItem->key != item.key || m_sectionItem->type != item.type)
        m_videoLoader->dropAnswers();
    m_sectionItem = item;
}

void CategoryViewController::loadView()
{
    const auto bounds = screenBounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, bounds.width(), bounds.height() });
    m_headerView = std::make_shared<kit::View>(kit::Rect { 0, 0, bounds.width(), statusBarHeight() + headerBarHeight });
    m_btnBack = iconButton("chevron-left", 20);
    m_btnSearch = iconButton("search", 20);
    m_btnSearch->setIdentifier("btnSearch");
    m_btnAddPlaylist = iconButton("bookmark", 22);
    m_btnShufflePlay = iconButton("random", 20);
    m_lblHeaderTitle = std::make_shared<kit::Label>();
    m_lblHeaderTitle->setFont(appFont("-Semibold", 17));
    m_lblHeaderTitle->setTextAlignment(kit::TextAlignment::Center);
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>> { m_btnBack, m_lblHeaderTitle, m_btnSearch,
             m_btnAddPlaylist, m_btnShufflePlay })
        m_headerView->addSubview(part);
    // The container's height follows segmentHeigth() while the segment inside keeps its full
    // height, so clipping hides the part that does not fit when the strip is shorter.
    m_segmentContainerView = std::make_shared<kit::View>();
    m_segmentContainerView->setClipsToBounds(true);
    m_tblData = std::make_shared<kit::TableView>(kit::Rect { 0, 0, bounds.width(), bounds.height() }, kit::TableView::Style::Plain);
    m_tblData->separatorStyle = kit::TableView::SeparatorStyle::None;
    m_loadingBottom = std::make_shared<kit::ActivityIndicatorView>();
    // Stays hidden until loadNextPageIfNeeded shows it for the first page asked for by a scroll.
    m_loadingBottom->setHidden(true);
    root->addSubview(m_tblData);
    root->addSubview(m_segmentContainerView);
    root->addSubview(m_headerView);
    root->addSubview(m_loadingBottom);
    setView(root);
    m_segmentBar.attach(m_segmentContainerView, root);
    onTap(*m_btnBack, *this, &CategoryViewController::btnBack_Clicked);
    onTap(*m_btnSearch, *this, &CategoryViewController::openSearch);
    onTap(*m_btnAddPlaylist, *this, &CategoryViewController::btnAddPlaylist_Clicked);
    onTap(*m_btnShufflePlay, *this, &CategoryViewController::btnShuffle_Clicked);
}

void CategoryViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = statusBarHeight();
    m_headerView->setFrame({ 0, 0, bounds.width(), top + headerBarHeight });
    // Centres the buttons in the bar below the status bar: with a status bar of 20, y is 20 + (44
    // - 40) / 2 = 22.
    const double y = top + (headerBarHeight - buttonSize) / 2;
    m_btnBack->setFrame({ 4, y, buttonSize, buttonSize });
    m_btnShufflePlay->setFrame({ bounds.width() - 4 - buttonSize, y, buttonSize, buttonSize });
    m_btnAddPlaylist->setFrame({ bounds.width() - 4 - 2 * buttonSize, y, buttonSize, buttonSize });
    m_btnSearch->setFrame({ bounds.width() - 4 - 3 * buttonSize, y, buttonSize, buttonSize });
    // The title fills the space between the back button and the search button. At a width of 375
    // it starts at 44 and is 375 - 8 - 160 = 207 wide, ending at 251, where the search button
    // begins.
    m_lblHeaderTitle->setFrame({ 4 + buttonSize, top, bounds.width() - 8 - 4 * buttonSize, headerBarHeight });
    const double segmentTop = top + headerBarHeight;
    m_segmentContainerView->setFrame({ 0, segmentTop, bounds.width(), segmentHeigth() });
    if (segment())
        segment()->setFrame({ 0, 0, bounds.width(), MenuSegmentView::height });
    // The table starts where the strip ends, so a shorter strip gives the rows more room at the
    // next layout. The height is held at zero or more for bounds smaller than the header and
    // strip.
    const double tableTop = segmentTop + segmentHeigth();
    m_tblData->setFrame({ 0, tableTop, bounds.width(), std::max(0.0, bounds.height() - tableTop) });
    m_loadingBottom->setFrame({ (bounds.width() - 20) / 2, bounds.height() - 30, 20, 20 });
}

void CategoryViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto& root = *view();
    m_cover = LoadingOverlay::shared().showOverlay(false, root);
    // The cover goes after two seconds whether or not videos have come. The weak binding lets the
    // delay outlive the screen without harm.
    m_delays.add(Utils::delay(2, kit::weakBind(*this, [](CategoryViewController& screen) { screen.m_cover.hide(); })));
    // Has to be asked before loadData, which may fill m_sectionItem from the tab settings. At this
    // point a missing item still means that nobody handed one over.
    if (!m_sectionItem)
        HomeHandOver::attachSideMenuSwipe(*this);

    const auto& theme = CMSConfig::settings().themeStyle;
    root.setBackgroundColor(theme.bgColorNavigationBar);
    m_headerView->setBackgroundColor(kit::Color::clear());
    m_lblHeaderTitle->setTextColor(theme.textColorNavigationBar.value_or(kit::Color::white()));
    if (theme.textColor)
        m_loadingBottom->color = *theme.textColor;
    m_tblData->setBackgroundColor(theme.bgColor);
    // shared_from_this requires the screen to be owned by a shared_ptr already. The table, the
    // loader and the segment bar get weak pointers, so none of them keeps the screen alive.
    auto self = std::static_pointer_cast<CategoryViewController>(shared_from_this());
    m_tblData->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    m_tblData->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    m_tblData->registerNib(VideoViewCell::nibName, cellIdentifier);
    // Set before the first load, so that an answer finds a delegate to tell.
    m_videoLoader->delegate = std::weak_ptr<CategoryVideoLoaderDelegate>(self);
    m_btnSearch->setHidden(!CMSConfig::settings().isEnableSearch);

    // Comes before loadData because it hides the bookmark button, which loadData shows again for a
    // source that can be bookmarked.
    setupBookmarkButton();
    loadData();
    // Comes after loadData so that an item looked up from the tab settings is already there for
    // the segment bar.
    if (auto shown = m_segmentBar.setupSegmentContainer(m_sectionItem, std::weak_ptr<MenuSegmentViewDelegate>(self)))
        showSource(*shown);
}

void CategoryViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // The screen draws its own header, so the navigation controller's bar is hidden at each
    // appearance.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // While the player fills the screen, the banner, interstitial and tab bar are left as they
    // are.
    if (VideoPlayer::shared()->state() == stateOfVC::fullScreen)
        return;
    auto& shell = ShellOperations::shared();
    const auto& settings = CMSConfig::settings();
    shell.bannerHidden(!settings.admob.isEnableBanner);
    shell.interstitialGate();
    shell.tabbarVisible(settings.isEnableShowTabbar);
}

void CategoryViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    // Other kinds of event are neither handled nor logged.
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        AnaEvent::logEvent("categoryvc-event-play");
        VideoPlayer::shared()->resumeVideo();
        break;
    case kit::RemoteControlEvent::Pause:
        AnaEvent::logEvent("categoryvc-event-pause");
        VideoPlayer::shared()->pauseVideo();
        break;
    case kit::RemoteControlEvent::TogglePlayPause:
        AnaEvent::logEvent("categoryvc-event-toggle");
        VideoPlayer::shared()->togglePlayPause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        AnaEvent::logEvent("categoryvc-event-play-next");
        VideoPlayer::shared()->playNextVideo();
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        AnaEvent::logEvent("categoryvc-event-play-pre");
        VideoPlayer::shared()->playPreviousVideo();
        break;
    default:
        break;
    }
    // Reached from each case, the default too, so a remote command without a case of its own is
    // still counted.
    AnaEvent::logEvent("category-remoteevent");
}

// Buttons.

void CategoryViewController::btnBack_Clicked()
{
    // Goes back to the root of the stack, not just one screen. Without an item the tap is only
    // logged.
    if (m_sectionItem) {
        HomeHandOver::placeBannerAboveTabBar();
        if (auto navigation = navigationController())
            navigation->popToRoot(true);
    }
    AnaEvent::logEvent("category-back-clicked");
}

void CategoryViewController::openSearch()
{
    // The search screen is found by its nib name; if none is registered or it cannot be made, the
    // tap is only logged.
    if (kit::Nib::has("SearchVideoViewController"))
        if (auto search = kit::Nib::instantiateController("SearchVideoViewController"))
            if (auto navigation = navigationController())
                navigation->push(search, true);
    AnaEvent::logEvent("category-search-clicked");
}

void CategoryViewController::btnShuffle_Clicked()
{
    // Only the ordinary videos are shuffled; the live block is left out.
    VideoPlayer::shared()->playShuffled(videoItems());
    AnaEvent::logEvent("category-shuffle-clicked");
}

void CategoryViewController::setupBookmarkButton()
{
    if (!CMSConfig::settings().isEnableAddToPlaylist)
        return;
    // Hidden until updateBookmarkButton learns from a load that the source can be bookmarked.
    m_btnAddPlaylist->setHidden(true);
    m_btnAddPlaylist->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 22));
    m_btnAddPlaylist->setTitle(iconGlyph("bookmark").value_or(""));
}

// Compares the stored value with the mark instead of asking whether the key exists, because the
// same key could hold one of the app's settings. Without an item the answer is false.
bool CategoryViewController::isBookmarked() const
{
    return m_sectionItem && kit::UserDefaults::standard().stringForKey(m_sectionItem->key) == std::string(bookmarkMark);
}

void CategoryViewController::updateBookmarkButton()
{
    if (!CMSConfig::settings().isEnableAddToPlaylist || !m_sectionItem)
        return;
    m_btnAddPlaylist->setHidden(false);
    // The colour is the only sign of the state: highlighted when bookmarked, white when not.
    m_btnAddPlaylist->setTitleColor(isBookmarked() ? CMSConfig::settings().themeStyle.highlightColor : kit::Color::white());
}

void CategoryViewController::btnAddPlaylist_Clicked()
{
    if (!m_sectionItem)
        return;
    // A tap toggles the bookmark. Removing it clears both the stored playlist and the mark in the
    // user defaults, since isBookmarked reads only the mark and would otherwise still say yes.
    if (isBookmarked()) {
        CoreDataModel::shared().removePlaylist(m_sectionItem->key);
        auto& defaults = kit::UserDefaults::standard();
        defaults.removeObject(m_sectionItem->key);
        defaults.synchronize();
        m_btnAddPlaylist->setHidden(false);
        m_btnAddPlaylist->setTitleColor(kit::Color::white());
        AnaEvent::logEvent("removed-yt-playlist");
        return;
    }
    bookmarkPlaylist();
}

void CategoryViewController::bookmarkPlaylist()
{
    // The mark shares the user defaults with the app's own settings: a key
    // already holding something else is never overwritten.
    auto& defaults = kit::UserDefaults::standard();
    // The caller has already ruled out a bookmark, so a key present here holds some other value.
    // The bookmark is then refused without a toast or a colour change.
    if (m_sectionItem->key.empty() || defaults.hasKey(m_sectionItem->key))
        return;
    PlaylistItem bookmark;
    bookmark.key = m_sectionItem->key;
    bookmark.title = m_sectionItem->title;
    bookmark.type = m_sectionItem->type;
    // The note counts the videos loaded so far, not the whole playlist: after one page of 20 it is
    // "20". With no videos loaded, icon and note keep their defaults.
    if (!videoItems().empty()) {
        bookmark.icon = videoItems().front().videoThumbnail;
        bookmark.note = std::to_string(videoItems().size());
    }
    auto& store = CoreDataModel::shared();
    store.addPlaylist(bookmark);
    // The playlists are read back after the insert, so the success toast appears only if the row
    // is really in the store.
    bool stored = false;
    for (const auto& row : store.loadAllPlaylists())
        stored = stored || row.key == bookmark.key;
    m_btnAddPlaylist->setHidden(false);
    m_btnAddPlaylist->setTitleColor(CMSConfig::settings().themeStyle.highlightColor);
    if (stored)
        Utils::showToast("Bookmarked playlist sucessful!");
    ReloadFlags::shared().isShouldReloadLocaPlaylist = true;
    defaults.setString(bookmark.key, bookmarkMark);
    defaults.synchronize();
    AnaEvent::logEvent("saved-yt-playlist");
}

// Table.

int CategoryViewController::numberOfSections(kit::TableView&) { return liveItems().empty() ? 1 : 2; }

// The live block, when there is one, takes section 0 and moves the videos to section 1. With 3
// live items and 20 videos the sections have 3 and 20 rows; without live items the only section
// has 20. cellForRow and didSelectRow use the same test, so the three must change together.
int CategoryViewController::numberOfRows(kit::TableView&, int section)
{
    if (section == 0 && !liveItems().empty())
        return static_cast<int>(liveItems().size());
    return static_cast<int>(videoItems().size());
}

std::shared_ptr<kit::TableViewCell> CategoryViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = table.dequeueReusableCell(cellIdentifier, path);
    auto row = std::dynamic_pointer_cast<VideoViewCell>(cell);
    // A cell of another class is returned as it is, and a missing one is replaced by a plain cell,
    // so the table does not receive null.
    if (!row)
        return cell ? cell : std::make_shared<kit::TableViewCell>();
    row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    const bool live = path.section == 0 && !liveItems().empty();
    const auto& list = live ? liveItems() : videoItems();
    // A row outside the list returns the cell unconfigured instead of reading past the end.
    if (path.row < 0 || path.row >= static_cast<int>(list.size()))
        return cell;
    row->configure(list[static_cast<size_t>(path.row)]);
    if (!live)
        row->setShowAddMark(isShouldShowMore);
    return cell;
}

std::optional<double> CategoryViewController::heightForRow(kit::TableView&, kit::IndexPath) { return videoRowHeight(); }

// A tenth of a point leaves no visible gap between the live block and the videos.
std::optional<double> CategoryViewController::heightForHeader(kit::TableView&, int) { return 0.1; }

std::optional<double> CategoryViewController::heightForFooter(kit::TableView&, int) { return 0.1; }

void CategoryViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const bool live = path.section == 0 && !liveItems().empty();
    const auto& list = live ? liveItems() : videoItems();
    if (path.row < 0 || path.row >= static_cast<int>(list.size()))
        return;
    // Copied so that the log line below can still use it if the list is replaced while the player
    // starts.
    const VideoItem item = list[static_cast<size_t>(path.row)];
    // The native player also receives the list the row came from, live items or videos; the system
    // player gets just the one video.
    if (CMSConfig::settings().isEnableNativeVideo)
        VideoPlayer::shared()->play(item, list, std::nullopt);
    else
        VideoPlayer::shared()->playInSystemPlayer(item);
    AnaEvent::logEvent("category-video-" + item.videoId.value_or(""));
}

void CategoryViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // If the bar does not accept the selection, the list and any load under way stay untouched.
    if (!m_segmentBar.selectSegmentItem(item))
        return;
    m_videoLoader->restart();
    // Has to come before loadData: it raises the loader's generation, and the new request must be
    // stamped with the raised number or its own answer would be dropped.
    showSource(item);
    loadData();
}

void CategoryViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // The scroll event that begins a page does not move the strip; the next one does.
    if (loadNextPageIfNeeded(scrollView))
        return;
    updateSegmentHeader(scrollView);
}

void CategoryViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { m_segmentBar.snapSegmentHeader(); }

void CategoryViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    // If the table is still gliding, scrollViewDidEndDecelerating does the snapping once it rests,
    // so the strip is not snapped in mid-movement.
    if (!willDecelerate)
        m_segmentBar.snapSegmentHeader();
}

const std::vector<PlaylistItem>& CategoryViewController::segmentItems() { return m_segmentBar.segmentItems(m_sectionItem); }

void CategoryViewController::updateSegmentHeader(kit::ScrollView& scrollView) { m_segmentBar.updateSegmentHeader(scrollView); }

void CategoryViewController::setSegmentHeight(double height) { m_segmentBar.setSegmentHeight(height); }

// Loading.

void CategoryViewController::loadData()
{
    // An item handed over or chosen earlier wins; the tab settings are consulted only while there
    // is none, and again at each load until one is found.
    if (!m_sectionItem)
        lookUpTabItem();
    if (m_sectionItem && m_lblHeaderTitle)
        m_lblHeaderTitle->setText(m_sectionItem->title);
    // True only for channels and playlists, so the other sources do not show the bookmark button
    // from here.
    if (m_videoLoader->loadData(m_sectionItem))
        updateBookmarkButton();
}

bool CategoryViewController::lookUpTabItem()
{
    if (m_tabIdentifier.empty())
        return false;
    const auto& tabs = CMSConfig::settings().tabbarControllerSections;
    if (!tabs)
        return false;
    std::optional<PlaylistItem> found;
    // The loop runs to the end, so the last of several matching tabs is taken. The item's type is
    // then the tab identifier itself, which the loader has no branch for and therefore loads as a
    // playlist.
    for (const auto& tab : *tabs)
        if (tab.type == m_tabIdentifier)
            found = tab;
    if (found)
        showSource(*found);
    return found.has_value();
}

bool CategoryViewController::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    // A true result has already marked the loader as busy, so loadData below must follow; its
    // answer is what clears that state.
    if (!m_videoLoader->beginNextPageIfNeeded(scrollView))
        return false;
    m_loadingBottom->setHidden(false);
    m_loadingBottom->startAnimating();
    // The same call as for a first load: the loader's stored token or page index makes it fetch
    // the next part.
    loadData();
    AnaEvent::logEvent("category-paging");
    return true;
}

void CategoryViewController::didLoadLiveVideos(std::vector<VideoItem> videos) { m_videoLoader->didLoadLiveVideos(std::move(videos)); }

void CategoryViewController::videoLoaderDidChangeList() { m_tblData->reloadData(); }

void CategoryViewController::videoLoaderDidLoadFirstPage()
{
    // The loader reports the changed list first, so the table has reloaded and its counts are
    // current. They are checked because scrolling to a row that does not exist is an error.
    if (!CMSConfig::settings().isEnableWidgets || m_tblData->numberOfSections() == 0 || m_tblData->numberOfRows(0) == 0)
        return;
    m_tblData->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, false);
}

void CategoryViewController::videoLoaderDidMovePlaylist(const PlaylistItem& playlist)
{
    // A move reported for another playlist than the one shown is ignored.
    if (!m_sectionItem || m_sectionItem->key != playlist.key)
        return;
    // Only the subnote is taken over, so the title and other fields of the shown item survive.
    // With key and type unchanged, showSource does not drop the answers still expected, and the
    // next page is asked for with the new subnote.
    auto moved = *m_sectionItem;
    moved.subnote = playlist.subnote;
    showSource(moved);
}

void CategoryViewController::videoLoaderDidEndPaging()
{
    // Stops the spinner that loadNextPageIfNeeded started; a first load does not come here,
    // because the loader reports the end of scroll-driven pages only.
    if (m_loadingBottom)
        m_loadingBottom->stopAnimating();
}
