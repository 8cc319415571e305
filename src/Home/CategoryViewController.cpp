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

std::shared_ptr<kit::Button> iconButton(const std::string& codeName, double size)
{
    auto button = std::make_shared<kit::Button>(kit::Rect { 0, 0, buttonSize, buttonSize });
    button->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, size));
    button->setTitle(iconGlyph(codeName).value_or(""));
    button->setTitleColor(CMSConfig::settings().themeStyle.textColorNavigationBar.value_or(kit::Color::white()));
    return button;
}

template <typename Method>
void onTap(kit::Button& button, CategoryViewController& screen, Method method)
{
    button.addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(screen, [method](CategoryViewController& self, kit::Control&) { (self.*method)(); }));
}

} // namespace

void CategoryViewController::registerScene()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<CategoryViewController>(); });
    for (const char* identifier : { "CategoryViewController", "CategoryViewController2", "CategoryViewController3" })
        kit::Storyboard::registerScene("Main", identifier, [identifier] {
            auto screen = std::make_shared<CategoryViewController>();
            screen->tabIdentifier = identifier;
            return screen;
        });
    VideoViewCell::registerNib();
}

CategoryViewController::CategoryViewController()
    : isShouldShowMore(CMSConfig::settings().isEnableAddToPlaylist)
    , m_segmentBar(*this)
    , m_videoLoader(*this)
{
}

void CategoryViewController::receiveMenuItem(const PlaylistItem& item, bool) { sectionItem = item; }

void CategoryViewController::loadView()
{
    const auto bounds = screenBounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, bounds.width(), bounds.height() });
    headerView = std::make_shared<kit::View>(kit::Rect { 0, 0, bounds.width(), statusBarHeight() + headerBarHeight });
    btnBack = iconButton("chevron-left", 20);
    btnSearch = iconButton("search", 20);
    btnSearch->setIdentifier("btnSearch");
    btnAddPlaylist = iconButton("bookmark", 22);
    btnShufflePlay = iconButton("random", 20);
    lblHeaderTitle = std::make_shared<kit::Label>();
    lblHeaderTitle->setFont(appFont("-Semibold", 17));
    lblHeaderTitle->setTextAlignment(kit::TextAlignment::Center);
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>> { btnBack, lblHeaderTitle, btnSearch,
             btnAddPlaylist, btnShufflePlay })
        headerView->addSubview(part);
    segmentContainerView = std::make_shared<kit::View>();
    segmentContainerView->setClipsToBounds(true);
    tblData = std::make_shared<kit::TableView>(kit::Rect { 0, 0, bounds.width(), bounds.height() }, kit::TableView::Style::Plain);
    tblData->separatorStyle = kit::TableView::SeparatorStyle::None;
    loadingBottom = std::make_shared<kit::ActivityIndicatorView>();
    loadingBottom->setHidden(true);
    root->addSubview(tblData);
    root->addSubview(segmentContainerView);
    root->addSubview(headerView);
    root->addSubview(loadingBottom);
    setView(root);
    onTap(*btnBack, *this, &CategoryViewController::btnBack_Clicked);
    onTap(*btnSearch, *this, &CategoryViewController::openSearch);
    onTap(*btnAddPlaylist, *this, &CategoryViewController::btnAddPlaylist_Clicked);
    onTap(*btnShufflePlay, *this, &CategoryViewController::btnShuffle_Clicked);
}

void CategoryViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = statusBarHeight();
    headerView->setFrame({ 0, 0, bounds.width(), top + headerBarHeight });
    const double y = top + (headerBarHeight - buttonSize) / 2;
    btnBack->setFrame({ 4, y, buttonSize, buttonSize });
    btnShufflePlay->setFrame({ bounds.width() - 4 - buttonSize, y, buttonSize, buttonSize });
    btnAddPlaylist->setFrame({ bounds.width() - 4 - 2 * buttonSize, y, buttonSize, buttonSize });
    btnSearch->setFrame({ bounds.width() - 4 - 3 * buttonSize, y, buttonSize, buttonSize });
    lblHeaderTitle->setFrame({ 4 + buttonSize, top, bounds.width() - 8 - 4 * buttonSize, headerBarHeight });
    const double segmentTop = top + headerBarHeight;
    segmentContainerView->setFrame({ 0, segmentTop, bounds.width(), segmentHeigth });
    if (segment)
        segment->setFrame({ 0, 0, bounds.width(), MenuSegmentView::height });
    const double tableTop = segmentTop + segmentHeigth;
    tblData->setFrame({ 0, tableTop, bounds.width(), std::max(0.0, bounds.height() - tableTop) });
    loadingBottom->setFrame({ (bounds.width() - 20) / 2, bounds.height() - 30, 20, 20 });
}

void CategoryViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto& root = *view();
    m_cover = LoadingOverlay::shared().showOverlay(false, root);
    m_delays.add(Utils::delay(2, kit::weakBind(*this, [](CategoryViewController& screen) { screen.m_cover.hide(); })));
    if (!sectionItem)
        HomeHandOver::attachSideMenuSwipe(*this);

    const auto& theme = CMSConfig::settings().themeStyle;
    root.setBackgroundColor(theme.bgColorNavigationBar);
    headerView->setBackgroundColor(kit::Color::clear());
    lblHeaderTitle->setTextColor(theme.textColorNavigationBar.value_or(kit::Color::white()));
    if (theme.textColor)
        loadingBottom->color = *theme.textColor;
    tblData->setBackgroundColor(theme.bgColor);
    auto self = std::static_pointer_cast<CategoryViewController>(shared_from_this());
    tblData->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    tblData->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    tblData->registerNib(VideoViewCell::nibName, cellIdentifier);
    btnSearch->setHidden(!CMSConfig::settings().isEnableSearch);

    setupBookmarkButton();
    loadData();
    m_segmentBar.setupSegmentContainer();
}

void CategoryViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    auto& shell = ShellOperations::shared();
    if (shell.playerState() == stateOfVC::fullScreen)
        return;
    const auto& settings = CMSConfig::settings();
    shell.bannerHidden(!settings.admob.isEnableBanner);
    shell.interstitialGate();
    shell.tabbarVisible(settings.isEnableShowTabbar);
}

void CategoryViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        AnaEvent::logEvent("categoryvc-event-play");
        ShellOperations::shared().resumeVideo();
        break;
    case kit::RemoteControlEvent::Pause:
        AnaEvent::logEvent("categoryvc-event-pause");
        ShellOperations::shared().pauseVideo();
        break;
    case kit::RemoteControlEvent::TogglePlayPause:
        AnaEvent::logEvent("categoryvc-event-toggle");
        ShellOperations::shared().togglePlayPause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        AnaEvent::logEvent("categoryvc-event-play-next");
        ShellOperations::shared().playNextVideo();
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        AnaEvent::logEvent("categoryvc-event-play-pre");
        ShellOperations::shared().playPreviousVideo();
        break;
    default:
        break;
    }
    AnaEvent::logEvent("category-remoteevent");
}

// Buttons.

void CategoryViewController::btnBack_Clicked()
{
    if (sectionItem) {
        HomeHandOver::placeBannerAboveTabBar();
        if (auto navigation = navigationController())
            navigation->popToRoot(true);
    }
    AnaEvent::logEvent("category-back-clicked");
}

void CategoryViewController::openSearch()
{
    if (kit::Nib::has("SearchVideoViewController"))
        if (auto search = kit::Nib::instantiateController("SearchVideoViewController"))
            if (auto navigation = navigationController())
                navigation->push(search, true);
    AnaEvent::logEvent("category-search-clicked");
}

void CategoryViewController::btnShuffle_Clicked()
{
    ShellOperations::shared().playShuffled(videoItems);
    AnaEvent::logEvent("category-shuffle-clicked");
}

void CategoryViewController::setupBookmarkButton()
{
    if (!CMSConfig::settings().isEnableAddToPlaylist)
        return;
    btnAddPlaylist->setHidden(true);
    btnAddPlaylist->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 22));
    btnAddPlaylist->setTitle(iconGlyph("bookmark").value_or(""));
}

bool CategoryViewController::isBookmarked() const
{
    return sectionItem && kit::UserDefaults::standard().stringForKey(sectionItem->key) == std::string(bookmarkMark);
}

void CategoryViewController::updateBookmarkButton()
{
    if (!CMSConfig::settings().isEnableAddToPlaylist || !sectionItem)
        return;
    btnAddPlaylist->setHidden(false);
    btnAddPlaylist->setTitleColor(isBookmarked() ? CMSConfig::settings().themeStyle.highlightColor : kit::Color::white());
}

void CategoryViewController::btnAddPlaylist_Clicked()
{
    if (!sectionItem)
        return;
    if (isBookmarked()) {
        CoreDataModel::shared().removePlaylist(sectionItem->key);
        auto& defaults = kit::UserDefaults::standard();
        defaults.removeObject(sectionItem->key);
        defaults.synchronize();
        btnAddPlaylist->setHidden(false);
        btnAddPlaylist->setTitleColor(kit::Color::white());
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
    if (sectionItem->key.empty() || defaults.hasKey(sectionItem->key))
        return;
    PlaylistItem bookmark;
    bookmark.key = sectionItem->key;
    bookmark.title = sectionItem->title;
    bookmark.type = sectionItem->type;
    if (!videoItems.empty()) {
        bookmark.icon = videoItems.front().videoThumbnail;
        bookmark.note = std::to_string(videoItems.size());
    }
    auto& store = CoreDataModel::shared();
    store.addPlaylist(bookmark);
    bool stored = false;
    for (const auto& row : store.loadAllPlaylists())
        stored = stored || row.key == bookmark.key;
    btnAddPlaylist->setHidden(false);
    btnAddPlaylist->setTitleColor(CMSConfig::settings().themeStyle.highlightColor);
    if (stored)
        Utils::showToast("Bookmarked playlist sucessful!");
    ReloadFlags::shared().isShouldReloadLocaPlaylist = true;
    defaults.setString(bookmark.key, bookmarkMark);
    defaults.synchronize();
    AnaEvent::logEvent("saved-yt-playlist");
}

// Table.

int CategoryViewController::numberOfSections(kit::TableView&) { return liveItems.empty() ? 1 : 2; }

int CategoryViewController::numberOfRows(kit::TableView&, int section)
{
    if (section == 0 && !liveItems.empty())
        return static_cast<int>(liveItems.size());
    return static_cast<int>(videoItems.size());
}

std::shared_ptr<kit::TableViewCell> CategoryViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = table.dequeueReusableCell(cellIdentifier, path);
    auto row = std::dynamic_pointer_cast<VideoViewCell>(cell);
    if (!row)
        return cell ? cell : std::make_shared<kit::TableViewCell>();
    row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    const bool live = path.section == 0 && !liveItems.empty();
    const auto& list = live ? liveItems : videoItems;
    if (path.row < 0 || path.row >= static_cast<int>(list.size()))
        return cell;
    row->configure(list[static_cast<size_t>(path.row)]);
    if (!live)
        row->setShowAddMark(isShouldShowMore);
    return cell;
}

std::optional<double> CategoryViewController::heightForRow(kit::TableView&, kit::IndexPath) { return videoRowHeight(); }

std::optional<double> CategoryViewController::heightForHeader(kit::TableView&, int) { return 0.1; }

std::optional<double> CategoryViewController::heightForFooter(kit::TableView&, int) { return 0.1; }

void CategoryViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const bool live = path.section == 0 && !liveItems.empty();
    const auto& list = live ? liveItems : videoItems;
    if (path.row < 0 || path.row >= static_cast<int>(list.size()))
        return;
    const VideoItem item = list[static_cast<size_t>(path.row)];
    if (CMSConfig::settings().isEnableNativeVideo)
        ShellOperations::shared().play(item, list, std::nullopt);
    else
        ShellOperations::shared().playInSystemPlayer(item);
    AnaEvent::logEvent("category-video-" + item.videoId.value_or(""));
}

void CategoryViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    if (currentSegmentItem && item.key == currentSegmentItem->key)
        return;
    ++m_generation;
    videoItems.clear();
    currentPageIndex = 1;
    nextpageToken.clear();
    currentSegmentItem = item;
    sectionItem = item;
    loadData();
}

void CategoryViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (loadNextPageIfNeeded(scrollView))
        return;
    updateSegmentHeader(scrollView);
}

void CategoryViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { m_segmentBar.snapSegmentHeader(); }

void CategoryViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    if (!willDecelerate)
        m_segmentBar.snapSegmentHeader();
}

const std::vector<PlaylistItem>& CategoryViewController::segmentItems() { return m_segmentBar.segmentItems(); }

void CategoryViewController::updateSegmentHeader(kit::ScrollView& scrollView) { m_segmentBar.updateSegmentHeader(scrollView); }

void CategoryViewController::setSegmentHeight(double height) { m_segmentBar.setSegmentHeight(height); }

void CategoryViewController::loadData() { m_videoLoader.loadData(); }

bool CategoryViewController::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    return m_videoLoader.loadNextPageIfNeeded(scrollView);
}

void CategoryViewController::didLoadLiveVideos(std::vector<VideoItem> videos) { m_videoLoader.didLoadLiveVideos(std::move(videos)); }
