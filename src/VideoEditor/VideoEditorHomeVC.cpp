/*
 * Shows the photo library's videos and live photos as a grid and leads from a tile to the player
 * or to the ExtractAudioVC screen. Appearing and the app becoming active both run loadAssets(),
 * which either fetches or puts up the permission page; results end in showFetched(), which
 * replaces `photos` and reloads the grid. The data source, the taps and playback all index into
 * `photos`, so it is changed on the main thread together with a reload. Background callbacks and
 * observers hold the screen weakly and do nothing once it is gone.
 */
#include "VideoEditor/VideoEditorHomeVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Video/VideoPlayer.h"
#include "VideoEditor/MakerShell.h"
#include "VideoEditor/Models/VideoAssetReceiver.h"
#include "VideoEditor/VideoEditorNibs.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"


void VideoEditorHomeVC::registerScene() { kit::Storyboard::registerClass<VideoEditorHomeVC>(storyboardName, identifier); }

double VideoEditorHomeVC::numberOfColumn() const { return isIPad() ? 5 : 3; }

// The `all` filter sets both the video type and the live-photo subtype, while `video` and
// `livePhoto` each set one and leave the other at its default. The order is newest first in each
// case.
kit::PhotoFetchOptions VideoEditorHomeVC::fetchOptions(int filter)
{
    kit::PhotoFetchOptions options;
    options.newestFirst = true;
    if (filter == all || filter == video)
        options.mediaTypes = {kit::PhotoMediaType::Video};
    if (filter == all || filter == livePhoto)
        options.mediaSubtypes = {kit::PhotoMediaSubtype::PhotoLive};
    return options;
}

// Has to come before the view loads: setupViews() reads both values once, from viewDidLoad(), and
// a later call would not change the title or the back button.
void VideoEditorHomeVC::receiveMenuItem(const PlaylistItem& item, bool showBack)
{
    sectionItem = item;
    isShowBack = showBack;
}

void VideoEditorHomeVC::loadView()
{
    // The nib builders are registered ahead of setupViews(), which gives the grid its tile nib by
    // name.
    registerSharedViewNibs();
    registerVideoEditorNibs();
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<HeaderBackView>();
    auto grid = std::make_shared<kit::CollectionView>();
    auto message = makeLabel(kit::Font::system(15), kit::TextAlignment::Center);
    message->setText("No video in your library");
    message->setTextColor(kit::Color::white());
    message->setBackgroundColor(kit::Color::black().withAlpha(0.5));
    message->setHidden(true);
    kit::Color tint = barContentColor();
    auto filter = makeGlyphButton("filter", 18, tint);
    auto camera = makeGlyphButton("video", 18, tint);
    auto menu = makeGlyphButton("bars", 18, tint);
    // Later views lie over earlier ones: the message covers the grid, and the header covers both.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {grid, message, header})
        root->addSubview(view);
    for (const auto& button : {filter, camera, menu})
        header->addSubview(button);
    m_headerView = header;
    m_homeCollectionView = grid;
    m_messageView = message;
    m_btnFilter = filter;
    m_btnCamera = camera;
    m_btnMenu = menu;
    // The buttons live in this screen's view, so the screen outlives their actions.
    filter->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { filter_Clicked(); });
    camera->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { openCamera_Clicked(); });
}

// Places the buttons in the header's bottom 44 points and starts the grid at the header's lower
// edge. In a header 375 wide the camera button is at x 331 and the filter button at 287, side by
// side. Without a header the grid starts at 0.
void VideoEditorHomeVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    double top = 0;
    if (auto header = headerView()) {
        top = header->frame().maxY();
        const double height = header->bounds().height(), width = header->bounds().width();
        if (auto camera = btnCamera())
            camera->setFrame({width - 44, height - 44, 44, 44});
        if (auto filter = btnFilter())
            filter->setFrame({width - 88, height - 44, 44, 44});
        if (auto menu = btnMenu())
            menu->setFrame({4, height - 44, 44, 44});
    }
    if (auto grid = homeCollectionView())
        grid->setFrame({0, top, bounds.width(), bounds.height() - top});
    if (auto message = messageView())
        message->setFrame({16, top + 16, bounds.width() - 32, 60});
}

void VideoEditorHomeVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupViews();
    // Covers a return from the background, when the screen is already showing and viewWillAppear()
    // doesn't run.
    m_activeObserver = kit::NotificationCenter::defaultCenter().addObserver(kit::Application::didBecomeActiveNotification,
        kit::weakBind(*this, [](VideoEditorHomeVC& self, const kit::Notification&) { self.appDidBecomeActive(); }));
    // Access granted while the screen shows (its permission page on top):
    // the grid fills at once, not on the next visit.
    m_permissionObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kit::PhotoLibrary::authorizationDidChangeNotification,
        kit::weakBind(*this, [](VideoEditorHomeVC& self, const kit::Notification&) {
            // Other status changes are ignored. It calls fetchAssets() and not loadAssets(), which
            // could put up the permission page again.
            if (kit::PhotoLibrary::shared().authorizationStatus() == kit::PhotoAuthorizationStatus::Authorized)
                self.fetchAssets(self.currentFilterOption);
        }));
    MakerShell::trackScreen("asset-camera-roll", "open");
    // Lay the parts out even when the screen is shown at the size it was made with.
    view()->setNeedsLayout();
}

void VideoEditorHomeVC::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    appDidBecomeActive();
}

// Fetches again on each visit and each activation, so videos added or deleted elsewhere show up.
// The gate is called even when loadAssets() stopped at the permission page.
void VideoEditorHomeVC::appDidBecomeActive()
{
    loadAssets(currentFilterOption);
    ShellOperations::shared().interstitialGate();
}

void VideoEditorHomeVC::setupViews()
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    if (auto header = headerView()) {
        if (auto title = header->lblTitle())
            title->setText(sectionItem ? sectionItem->title : "Camera Roll");
        if (isShowBack) {
            if (auto menu = btnMenu())
                menu->setHidden(true);
            if (auto back = header->btnLeft())
                back->setHidden(false);
        }
    }
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar.value_or(kit::Color::black()));
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 2;
    layout->minimumLineSpacing = 2;
    layout->sectionInset = {padding, padding, padding, padding};
    const double width = screenBounds().size.width;
    // A row of three takes three cells, two side insets and two gaps of 2: (width - 3 * padding) +
    // 2 * padding + 4, or width - padding + 4. It fits while padding is at least 4; the five iPad
    // columns need 3 * padding to be at least 8. A change to the spacing or the column count has
    // to keep this sum within the width.
    cellWidth = width / numberOfColumn() - padding;
    cellHeight = cellWidth - 2 * padding;
    if (auto grid = homeCollectionView()) {
        // The nib, layout and data source are in place before the reload. `photos` may still be
        // unset here; numberOfSections() then gives 0 and the grid stays empty until the first
        // fetch.
        grid->registerNib(PhotoItemCollectionViewCell::nibName, identifierCell);
        grid->setLayout(layout);
        grid->setBackgroundColor(theme.bgColor.value_or(kit::Color::black()));
        grid->setDelegate(sharedAs<kit::CollectionViewDelegate>());
        grid->setDataSource(sharedAs<kit::CollectionViewDataSource>());
        grid->reloadData();
    }
}

// Any status other than Authorized ends at the permission page, with `photos` and
// currentFilterOption left as they were. The observer from viewDidLoad() fetches once access is
// granted.
void VideoEditorHomeVC::loadAssets(int filter)
{
    if (kit::PhotoLibrary::shared().authorizationStatus() != kit::PhotoAuthorizationStatus::Authorized) {
        // The shell's permission page; it closes itself when done.
        if (auto page = MakerShell::closingPermissionPage())
            present(page, true);
        return;
    }
    fetchAssets(filter);
}

// Doesn't check the permission itself; loadAssets() and the permission observer do that first. It
// may be called off the main thread, as from a save's completion: the fetch then runs on the
// calling thread and only the result moves to the main queue, where views may be touched.
void VideoEditorHomeVC::fetchAssets(int filter)
{
    auto assets = kit::PhotoLibrary::shared().fetchAssets(fetchOptions(filter));
    if (kit::isMainThread())
        return showFetched(std::move(assets), filter);
    kit::mainQueue().async(kit::weakBind(*this, [assets = std::move(assets), filter](VideoEditorHomeVC& self) mutable {
        self.showFetched(std::move(assets), filter);
    }));
}

void VideoEditorHomeVC::showFetched(std::vector<kit::PhotoAsset> assets, int filter)
{
    const bool found = !assets.empty();
    // Set before the reload, because the data source reads its counts and assets from here. An
    // empty result is stored too, which clears the old tiles.
    photos = std::move(assets);
    // The grid always follows the new result, found or not.
    if (auto grid = homeCollectionView())
        grid->reloadData();
    if (auto message = messageView()) {
        message->setHidden(found);
        message->layer().cornerRadius = 5;
    }
    // Only a filter that found something is remembered. If videos are showing and Live Photo finds
    // none, the message appears and currentFilterOption stays at video, which the next visit
    // fetches.
    if (found)
        currentFilterOption = filter;
}

void VideoEditorHomeVC::chooseFilter(int filter, const std::string& title, const char* action)
{
    loadAssets(filter);
    if (auto header = headerView())
        if (auto label = header->lblTitle())
            label->setText(title);
    AnaEvent::logEvent(action);
}

void VideoEditorHomeVC::filter_Clicked()
{
    auto sheet = kit::AlertController::make("", "", kit::AlertController::Style::ActionSheet);
    struct Choice {
        int filter;
        const char* title;
        const char* action;
    };
    const Choice choices[] = {{all, "Video & Live Photo", "home-filter-type-all"}, {video, "Video", "home-filter-type-video"},
        {livePhoto, "Live Photo", "home-filter-type-live-photo"}};
    // Each action copies its choice, since the array is gone by the time the user taps; the copied
    // text pointers stay valid because they point to string literals.
    for (const auto& choice : choices)
        sheet->addAction(kit::AlertAction::make(choice.title, kit::AlertAction::Style::Default,
            kit::weakBind(*this, [choice](VideoEditorHomeVC& self, kit::AlertAction&) {
                self.chooseFilter(choice.filter, choice.title, choice.action);
            })));
    sheet->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel, [](kit::AlertAction&) {
        KIT_LOG_INFO() << "Cancel";
        AnaEvent::logEvent("home-filter-cancel");
    }));
    // On an iPad the sheet is a popover and needs a view to point at. The rectangle is in the
    // button's own coordinates, hence bounds and not frame.
    if (isIPad())
        if (auto button = btnFilter()) {
            sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
            sheet->popoverPresentation.sourceView = button;
            sheet->popoverPresentation.sourceRect = button->bounds();
        }
    present(sheet, true);
}

void VideoEditorHomeVC::openCamera_Clicked()
{
    // Checked before the banner is hidden, so a device without a camera gets the alert and keeps
    // its banner.
    if (!kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerController::SourceType::Camera)) {
        auto alert = kit::AlertController::make("Camera does not support", "Your phone does not support camera");
        alert->addAction(kit::AlertAction::make("OK"));
        present(alert, true);
        return;
    }
    ShellOperations::shared().bannerHidden(true);
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->sourceType = kit::ImagePickerController::SourceType::Camera;
    // The system's type identifier for movies, which limits the camera to video and leaves out
    // still photos.
    picker->mediaTypes = {"public.movie"};
    picker->setPickerDelegate(sharedAs<kit::ImagePickerDelegate>());
    present(picker, true);
}

void VideoEditorHomeVC::imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media)
{
    if (!media.mediaURL)
        return;
    // A saved recording is a video, so the grid switches to the video filter, where newest first
    // puts it at the top. A failed save leaves the grid alone.
    kit::PhotoLibrary::shared().saveVideo(*media.mediaURL,
        kit::weakBind(*this, [](VideoEditorHomeVC& self, bool saved, std::optional<std::string>, std::optional<std::string>) {
            if (saved)
                self.fetchAssets(video);
        }));
    picker.dismiss(true);
    // Undoes the hiding from openCamera_Clicked(), but only where banners are enabled: enabled
    // passes false and shows the banner, disabled passes true and keeps it hidden.
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
}

// Goes by the index alone, the one cellForItem() gave the tile. The range check covers a tap that
// arrives after `photos` was replaced by a shorter list.
void VideoEditorHomeVC::didPlayAsset(const kit::PhotoAsset&, int index)
{
    if (!photos || index < 0 || static_cast<size_t>(index) >= photos->size())
        return;
    // The player fetches the video itself and keeps the grid's videos as its queue.
    VideoPlayer::shared()->playLibraryVideos(*photos, static_cast<size_t>(index));
}

// Tells "not fetched yet" from "nothing found": unset gives no section, an empty list gives one
// section with no items.
int VideoEditorHomeVC::numberOfSections(kit::CollectionView&) { return photos ? 1 : 0; }

int VideoEditorHomeVC::numberOfItems(kit::CollectionView&, int) { return photos ? static_cast<int>(photos->size()) : 0; }

std::optional<kit::Size> VideoEditorHomeVC::sizeForItem(kit::CollectionView&, kit::IndexPath)
{
    return kit::Size {cellWidth, cellHeight};
}

// The same as the layout's sectionInset except for the bottom, which is 5. The sides have to stay
// at padding for the cell width worked out in setupViews() to fit.
std::optional<kit::EdgeInsets> VideoEditorHomeVC::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets {padding, padding, 5, padding};
}

std::shared_ptr<kit::CollectionViewCell> VideoEditorHomeVC::cellForItem(kit::CollectionView& grid, kit::IndexPath path)
{
    // A missing or differently typed cell is replaced by a plain one, so the grid gets a cell in
    // any case.
    auto cell = std::dynamic_pointer_cast<PhotoItemCollectionViewCell>(grid.dequeueReusableCell(identifierCell, path));
    if (!cell)
        return std::make_shared<kit::CollectionViewCell>();
    if (photos && path.item() >= 0 && static_cast<size_t>(path.item()) < photos->size()) {
        cell->setAsset((*photos)[static_cast<size_t>(path.item())], path.item());
        // Set on each use, since a tile may be new or reused; the tile holds it weakly, so grid
        // and screen don't keep each other alive.
        cell->delegate = sharedAs<PhotoItemCollectionViewCellDelegate>();
    }
    return cell;
}

void VideoEditorHomeVC::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    if (!photos || path.item() < 0 || static_cast<size_t>(path.item()) >= photos->size())
        return;
    auto extractor = kit::Storyboard("VideoEditor").instantiate("ExtractAudioVC");
    auto navigation = navigationController();
    // Both are needed before anything is handed over; without a navigation controller the tap does
    // nothing.
    if (!extractor || !navigation)
        return;
    // The asset goes in before the push, so the new screen has it by the time it shows. Casting to
    // the receiver interface spares this code the concrete screen class.
    if (auto receiver = std::dynamic_pointer_cast<VideoAssetReceiver>(extractor))
        receiver->receiveVideoAsset((*photos)[static_cast<size_t>(path.item())]);
    navigation->push(extractor, true);
}
