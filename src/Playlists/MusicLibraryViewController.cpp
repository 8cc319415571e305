/*
 * Loads the stored video rows, reduces them to one row per video id, groups them by title and
 * serves the groups to a table. reloadVideos is the single path from store to screen: it fills
 * videoItems, which shuffle play uses, and derives sections, from which the table callbacks and
 * the side index answer. Taps, swipes and the row menu end in playVideo or confirmRemoveVideo, and
 * a confirmed removal changes the store and then reloads. A menu entry or the isDismiss flag has
 * to be set before the view loads, because setupViews decides the title and buttons from them.
 */
#include "Playlists/MusicLibraryViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeRemoteControl.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/VideoPlayer.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/TextUnits.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TableViewHeaderFooterView.h"

#include <algorithm>
#include <map>
#include <set>

void MusicLibraryViewController::registerScene()
{
    // The nibs are registered before the scene, since setupViews refers to the row's nib by name
    // when it prepares the table.
    registerSharedViewNibs();
    MusicLibaryViewCell::registerNib();
    kit::Storyboard::registerClass<MusicLibraryViewController>(storyboardName, identifier);
}

std::vector<VideoItem> MusicLibraryViewController::removeDuplicateVideos(std::vector<VideoItem> videos)
{
    std::vector<VideoItem> kept;
    // A missing id counts as a value of its own, so at most one video without an id is kept.
    std::set<std::optional<std::string>> seen;
    for (auto& video : videos)
        if (seen.insert(video.videoId).second)
            kept.push_back(std::move(video));
    return kept;
}

std::vector<MusicLibraryViewController::Section> MusicLibraryViewController::buildSections(const std::vector<VideoItem>& videos)
{
    auto canonicalLess = [](const std::string& a, const std::string& b) { return kit::compareCanonically(a, b) < 0; };
    // The map's comparator both orders the groups and decides which characters are the same: two
    // that compare as equal canonically share one group, under the spelling met first.
    std::map<std::string, std::vector<VideoItem>, decltype(canonicalLess)> groups(canonicalLess);
    for (const auto& video : videos)
        groups[kit::firstCharacter(video.videoTitle.value_or(""))].push_back(video);
    std::vector<Section> result;
    for (auto& [letter, members] : groups) {
        // The "> 0" turns the order around: "bar" and "bat" come out as "bat", "bar". Equal titles
        // stay in load order because the sort is stable, and a missing title sorts as an empty
        // one.
        std::stable_sort(members.begin(), members.end(), [](const VideoItem& a, const VideoItem& b) {
            return kit::compareCanonically(a.videoTitle.value_or(""), b.videoTitle.value_or("")) > 0;
        });
        result.push_back({ letter, std::move(members) });
    }
    return result;
}

std::vector<std::string> MusicLibraryViewController::sectionLetters() const
{
    // One letter per section in the same order, so a position in the side index matches the
    // section number that titleForHeader uses.
    std::vector<std::string> letters;
    for (const auto& section : sections)
        letters.push_back(section.letter);
    return letters;
}

// The back flag is ignored, because setupViews takes the mere presence of the item as the sign to
// show the back button.
void MusicLibraryViewController::receiveMenuItem(const PlaylistItem& item, bool) { sectionItem = item; }

void MusicLibraryViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    headerView = std::make_shared<NavigationBackView>();
    tblData = std::make_shared<kit::TableView>(root->bounds(), kit::TableView::Style::Plain);
    noDataView = std::make_shared<NoDataView>();
    noDataView->setHidden(true);
    btnMenu = makeGlyphButton("bars", 18, barContentColor());
    btnShufflePlay = makeGlyphButton("shuffle", 18, barContentColor());
    // Bound weakly, since the controller owns the button and a strong capture would keep the
    // controller alive.
    btnShufflePlay->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](MusicLibraryViewController& self, kit::Control&) { self.shufflePlay(); }));
    // Later views lie on top. The two buttons share the header's top edge, so they must follow it
    // or the header would cover them.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { tblData, noDataView, headerView, btnMenu, btnShufflePlay })
        root->addSubview(view);
    setView(root);
}

void MusicLibraryViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = statusBarHeight();
    headerView->setFrame({ 0, top, bounds.width(), NavigationBackView::height });
    btnMenu->setFrame({ 4, top, 44, 44 });
    btnShufflePlay->setFrame({ bounds.width() - 44, top, 44, 44 });
    const double listTop = top + NavigationBackView::height;
    // The list takes what is left below the header, and the clamp keeps its height from going
    // negative when the view is shorter than that. The empty state gets the same frame because
    // reloadVideos shows one or the other.
    const kit::Rect list { 0, listTop, bounds.width(), std::max(0.0, bounds.height() - listTop) };
    tblData->setFrame(list);
    noDataView->setFrame(list);
}

void MusicLibraryViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // Must come before the first reload, which writes its count into the lblVideoNumber created
    // here.
    setupViews();
    reloadVideos();
}

void MusicLibraryViewController::setupViews()
{
    if (auto title = headerView->lblHeaderTitle())
        title->setText(sectionItem ? sectionItem->title : std::string("My Library"));
    auto back = headerView->btnBack();
    auto self = std::static_pointer_cast<MusicLibraryViewController>(shared_from_this());
    if (isDismiss) {
        headerView->showCloseButton();
        headerView->setDelegate(std::weak_ptr<NavigationBackViewDelegate>(self));
    }
    // Either a modal presentation or a menu entry calls for a way back, and the menu button then
    // gives way. With neither, the screen is a tab root and shows no back button.
    const bool showBack = isDismiss || sectionItem.has_value();
    if (back)
        back->setHidden(!showBack);
    if (showBack)
        btnMenu->setHidden(true);

    tblData->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    tblData->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    tblData->setBackgroundColor(theme.bgColorNavigationBar);
    tblData->sectionIndexColor = theme.textColor;
    tblData->registerNib(MusicLibaryViewCell::nibName, videoCell);
    tblData->separatorStyle = kit::TableView::SeparatorStyle::None;

    lblVideoNumber = std::make_shared<kit::Label>(kit::Rect { 0, 0, screenBounds().width(), footerHeight });
    if (theme.textColor)
        lblVideoNumber->setTextColor(*theme.textColor);
    lblVideoNumber->setBackgroundColor(theme.bgColor);
    lblVideoNumber->setTextAlignment(kit::TextAlignment::Center);
    tblData->setTableFooterView(lblVideoNumber);

    HomeHandOver::attachSideMenuSwipe(*this);
}

void MusicLibraryViewController::reloadVideos()
{
    auto rows = CoreDataModel::shared().loadVideoItems();
    if (rows.empty()) {
        noDataView->setHidden(false);
        noDataView->setDelegate(std::weak_ptr<NoDataViewDelegate>(std::static_pointer_cast<MusicLibraryViewController>(shared_from_this())));
        tblData->setHidden(true);
        btnShufflePlay->setHidden(true);
        noDataView->configure("Welcome", "Add any video to your playlists by searching video. It will appear here!", std::nullopt,
            "Search");
    } else {
        // Rows are reduced before grouping, so the sections, the shuffle list and the footer count
        // agree: three rows of which two hold the same video read "2 videos".
        videoItems = removeDuplicateVideos(std::move(rows));
        sections = buildSections(videoItems);
        btnShufflePlay->setHidden(false);
        noDataView->setHidden(true);
        tblData->setHidden(false);
        lblVideoNumber->setText(std::to_string(videoItems.size()) + " videos");
    }
    tblData->reloadData();
}

void MusicLibraryViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // openVideoSearch raises this flag, so videos added during a search appear when the user comes
    // back.
    if (ReloadFlags::shared().isShouldReloadLibraryVideo)
        reloadVideos();
    ShellOperations::shared().trackScreen("my-library", "open");
}

void MusicLibraryViewController::shufflePlay()
{
    VideoPlayer::shared()->playShuffled(videoItems);
    AnaEvent::logEvent("library-shuffle-play-clicked");
}

void MusicLibraryViewController::openVideoSearch()
{
    // Raised before the search opens, so that the next appearance of this screen reads the store
    // again.
    ReloadFlags::shared().isShouldReloadLibraryVideo = true;
    auto navigation = navigationController();
    if (!navigation || !kit::Nib::has("SearchVideoViewController"))
        return;
    if (auto search = kit::Nib::instantiateController("SearchVideoViewController"))
        navigation->push(search, true);
}

void MusicLibraryViewController::playVideo(const VideoItem& video)
{
    VideoPlayer::shared()->play(video, std::nullopt, std::nullopt);
}

void MusicLibraryViewController::didSelectMoreAction(int index, const VideoItem& video)
{
    // The indexes follow the order of libraryMoreActionItems, and any other index does nothing.
    if (index == 0)
        playVideo(video);
    else if (index == 1)
        confirmRemoveVideo(video);
}

void MusicLibraryViewController::confirmRemoveVideo(const VideoItem& video)
{
    auto alert = kit::AlertController::make("Confirm",
        "Are you sure want to remove video \"" + video.videoTitle.value_or("") + "\"?");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(*this, [video](MusicLibraryViewController& self, kit::AlertAction&) { self.removeVideo(video); })));
    present(alert, true);
}

void MusicLibraryViewController::removeVideo(const VideoItem& video)
{
    // The store deletes by playlist and video together, so a row without a playlist id cannot be
    // addressed and is left alone.
    if (!video.playlistID)
        return;
    auto& store = CoreDataModel::shared();
    const std::string videoId = video.videoId.value_or("");
    const auto before = store.countPlaylistVideos(*video.playlistID);
    store.removeVideoFromPlaylist(*video.playlistID, videoId);
    // The count before and after shows whether a row really went. From 5 to 4 the membership mark
    // is cleared and the event logged; if it stays at 5 the mark is kept, as the playlist may
    // still hold the video.
    if (store.countPlaylistVideos(*video.playlistID) < before) {
        // The chooser would otherwise go on showing the playlist as holding it.
        auto& defaults = kit::UserDefaults::standard();
        defaults.removeObject(ChoosePlaylistVC::membershipKey(*video.playlistID, videoId));
        defaults.synchronize();
        AnaEvent::logEvent("library-removed-item");
    }
    // Runs whether or not a row went. If another playlist holds the same video, its row now
    // survives the duplicate check and the video stays listed.
    reloadVideos();
}

void MusicLibraryViewController::didClickBack()
{
    // Acts only on a modal presentation, the same case in which setupViews makes this controller
    // the header's delegate.
    if (isDismiss)
        dismiss(true);
}

void MusicLibraryViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    // Always the video player: the library plays nothing else.
    handleRemoteControl(event, "library", RemoteControlTarget::VideoOnly);
}

// Gives null for a path outside the current sections, checking for negatives before the casts to
// size_t would turn them into huge indexes. The pointer leads into sections and is valid only
// until the next reload, so use it at once and do not store it.
const VideoItem* MusicLibraryViewController::videoAt(kit::IndexPath path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(sections.size()))
        return nullptr;
    const auto& rows = sections[static_cast<size_t>(path.section)].videoItems;
    if (path.row < 0 || path.row >= static_cast<int>(rows.size()))
        return nullptr;
    return &rows[static_cast<size_t>(path.row)];
}

int MusicLibraryViewController::numberOfRows(kit::TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(sections.size()))
        return 0;
    return static_cast<int>(sections[static_cast<size_t>(section)].videoItems.size());
}

std::shared_ptr<kit::TableViewCell> MusicLibraryViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = table.dequeueReusableCell(videoCell, path);
    if (auto row = std::dynamic_pointer_cast<MusicLibaryViewCell>(cell)) {
        if (const auto* video = videoAt(path))
            row->configure(*video);
        row->selectionStyle = kit::TableViewCell::SelectionStyle::None;
        // Set on every pass because the row may be new. The row holds it weakly and so does not
        // keep the controller alive.
        row->delegate = std::weak_ptr<MusicLibaryViewCellDelegate>(std::static_pointer_cast<MusicLibraryViewController>(shared_from_this()));
    }
    // The table gets a plain empty cell, not null, if the dequeue yields nothing.
    return cell ? cell : std::make_shared<kit::TableViewCell>();
}

std::optional<std::string> MusicLibraryViewController::titleForHeader(kit::TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(sections.size()))
        return std::nullopt;
    return sections[static_cast<size_t>(section)].letter;
}

void MusicLibraryViewController::willDisplayHeaderView(kit::TableView&, kit::View& header, int)
{
    auto* bar = dynamic_cast<kit::TableViewHeaderFooterView*>(&header);
    if (!bar)
        return;
    const auto& theme = CMSConfig::settings().themeStyle;
    bar->contentView()->setBackgroundColor(theme.bgColorNavigationBar);
    if (bar->textLabel() && theme.textColor)
        bar->textLabel()->setTextColor(*theme.textColor);
}

void MusicLibraryViewController::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath path)
{
    // Nothing is taken out of the table yet: the row stays until the user confirms and removeVideo
    // reloads, so cancelling needs no undo.
    if (const auto* video = videoAt(path))
        confirmRemoveVideo(*video);
}

void MusicLibraryViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    if (const auto* video = videoAt(path))
        playVideo(*video);
}
