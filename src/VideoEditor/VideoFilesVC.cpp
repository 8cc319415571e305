/*
 * Lists the made videos as full-width rows and plays, shares or removes them. reloadVideos fills
 * mediaItems from the data model, and the row count, the cells and the taps all read that vector,
 * so the grid has to be reloaded whenever it is replaced. A tap goes straight to playVideo, while
 * the more button passes through showMoreMenu and didSelectMenuAction, and a removal also through
 * confirmRemove before removeVideo. The views are held weakly, which is why each use checks for
 * null first.
 */
#include "VideoEditor/VideoFilesVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/QelCoreDataModel.h"
#include "Core/Utils.h"
#include "Video/VideoPlayer.h"
#include "VideoEditor/MakerShell.h"
#include "VideoEditor/VideoEditorNibs.h"
#include "Views/DPArrowMenu.h"
#include "Views/SharedViewNibs.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"


void VideoFilesVC::registerScene() { kit::Storyboard::registerClass<VideoFilesVC>(storyboardName, identifier); }

const DPArrowMenuViewModels& VideoFilesVC::moreActionModel()
{
    // Built on first use and then kept. The last string of each row is the type that
    // didSelectMenuAction compares, so a change to one needs the same change there.
    if (!m_moreActionModel)
        m_moreActionModel = DPArrowMenuViewModels {std::make_shared<DPArrowMenuViewModel>("Share", "share", "share"),
            std::make_shared<DPArrowMenuViewModel>("Watch", "play", "play"),
            std::make_shared<DPArrowMenuViewModel>("Remove", "trash", "remove")};
    return *m_moreActionModel;
}

void VideoFilesVC::loadView()
{
    // Both registrations come before setupView, which refers to the grid's cell by its nib name.
    registerSharedViewNibs();
    registerVideoEditorNibs();
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<HeaderView>();
    auto grid = std::make_shared<kit::CollectionView>();
    auto message = std::make_shared<NoDataView>();
    message->setHidden(true);
    // The order sets the stacking: the message lies over the grid and the header over both. The
    // root also takes ownership here, since the members assigned below are only weak references.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {grid, message, header})
        root->addSubview(view);
    m_headerView = header;
    m_dataCollectionView = grid;
    m_messageView = message;
}

void VideoFilesVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    // Grid and message share the area under the header: with a header ending at 64 in a view 640
    // high, both start at 64 and are 576 high. Without a header they fill the whole view.
    double top = 0;
    if (auto header = headerView())
        top = header->frame().maxY();
    if (auto grid = dataCollectionView())
        grid->setFrame({0, top, bounds.width(), bounds.height() - top});
    if (auto message = messageView())
        message->setFrame({0, top, bounds.width(), bounds.height() - top});
}

void VideoFilesVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupView();
    // Lay the parts out even when the screen is shown at the size it was made with.
    view()->setNeedsLayout();
}

void VideoFilesVC::setupView()
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    if (auto header = headerView()) {
        if (auto title = header->lblTopTitle())
            title->setText("Video Files");
        if (auto search = header->btnSearch())
            search->setHidden(true);
    }
    kit::Color background = CMSConfig::settings().themeStyle.bgColorNavigationBar.value_or(kit::Color::black());
    view()->setBackgroundColor(background);
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 2;
    layout->minimumLineSpacing = 2;
    layout->sectionInset = {padding, padding, padding, padding};
    // One item per line: the room between the insets (the screen width less
    // one padding would overflow it by a padding).
    cellWidth = screenBounds().size.width - 2 * padding;
    // Both sizes are set once here and handed out by sizeForItem; on a screen 390 wide a row is
    // 380 by 90.
    cellHeight = 90;
    if (auto grid = dataCollectionView()) {
        // cellForItem dequeues with this same identifierCell, so the nib has to be registered
        // under it before the grid asks for a cell.
        grid->registerNib(PhotoItemCollectionViewCell::madeVideoNibName, identifierCell);
        grid->setLayout(layout);
        grid->setBackgroundColor(background);
        grid->setDelegate(sharedAs<kit::CollectionViewDelegate>());
        grid->setDataSource(sharedAs<kit::CollectionViewDataSource>());
    }
}

void VideoFilesVC::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // This is the first load as well: viewDidLoad sets up the grid but reads no items.
    reloadVideos();
}

void VideoFilesVC::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    if (CMSConfig::settings().isEnableShowTabbar)
        MakerShell::setTabBadge("", identifier);
}

void VideoFilesVC::reloadVideos()
{
    mediaItems = QelCoreDataModel::shared().loadMadeVideoItems();
    if (auto message = messageView()) {
        // The text is set only when it will be seen, but the hidden flag is set both ways, because
        // the list can go from empty to filled, or back, between two reloads.
        if (mediaItems.empty()) {
            message->configure("No Video", "Ohh, you have not make any video yet. Let try to make new one and back here!",
                std::nullopt, std::nullopt);
        }
        message->setHidden(!mediaItems.empty());
    }
    if (auto grid = dataCollectionView())
        grid->reloadData();
}

int VideoFilesVC::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(mediaItems.size()); }

std::optional<kit::Size> VideoFilesVC::sizeForItem(kit::CollectionView&, kit::IndexPath) { return kit::Size {cellWidth, cellHeight}; }

std::optional<kit::EdgeInsets> VideoFilesVC::insetForSection(kit::CollectionView&, int)
{
    // All four sides come to 5. The left and right values are the 2 * padding that cellWidth
    // leaves free, so they have to change together.
    return kit::EdgeInsets {padding, padding, 5, padding};
}

std::shared_ptr<kit::CollectionViewCell> VideoFilesVC::cellForItem(kit::CollectionView& grid, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<PhotoItemCollectionViewCell>(grid.dequeueReusableCell(identifierCell, path));
    // A failed dequeue or a cell of another class gives the grid a blank cell instead of null.
    if (!cell)
        return std::make_shared<kit::CollectionViewCell>();
    // With three items, indexes 0 to 2 pass; any other skips the fill instead of reading outside
    // the vector.
    if (path.item() >= 0 && static_cast<size_t>(path.item()) < mediaItems.size())
        cell->setMediaItem(*mediaItems[static_cast<size_t>(path.item())], path.item());
    // Set on each pass, as the cell may be new or reused; through it the more button reaches
    // didSelectedMore.
    cell->delegate = sharedAs<PhotoItemCollectionViewCellDelegate>();
    return cell;
}

void VideoFilesVC::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    if (path.item() >= 0 && static_cast<size_t>(path.item()) < mediaItems.size())
        playVideo(*mediaItems[static_cast<size_t>(path.item())]);
}

void VideoFilesVC::playVideo(const MediaItem& item)
{
    // The item holds a file name, which is resolved to a Documents path at each use. A name that
    // gives no path ends the call quietly here and in shareVideo, while removeVideo reports it.
    auto file = kit::AppPaths::documentPath(item.fileName);
    if (!file)
        return;
    VideoItem video;
    video.videoTitle = item.title;
    video.videoURL = "file://" + file->string();
    video.videoId = item.mediaId;
    video.videoType = "local";
    VideoPlayer::shared()->play(video);
}

void VideoFilesVC::didSelectedMore(const MediaItem& item, int, const std::shared_ptr<kit::View>& button)
{
    showMoreMenu(item, button);
}

void VideoFilesVC::showMoreMenu(const MediaItem& item, const std::shared_ptr<kit::View>& anchor)
{
    if (moreActionModel().empty() || !anchor)
        return;
    // The choice arrives later, so the closure holds its own copy of the item: a reload in between
    // may replace mediaItems, and a reference into it would dangle. The anchor is held too,
    // because the share sheet may need it as its popover source.
    DPArrowMenu::shared()->showArrowMenu(anchor, std::nullopt, moreActionModel(),
        kit::weakBind(*this, [item, anchor](VideoFilesVC& self, int index) { self.didSelectMenuAction(index, item, anchor); }),
        [] { });
}

void VideoFilesVC::didSelectMenuAction(int index, const MediaItem& item, const std::shared_ptr<kit::View>& anchor)
{
    const auto& rows = moreActionModel();
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return;
    // The branch goes by the row's type and not by its position, so rows can be reordered in
    // moreActionModel without a change here.
    const std::string type = rows[static_cast<size_t>(index)]->type.value_or("");
    if (type == "share")
        shareVideo(item, anchor);
    else if (type == "play")
        playVideo(item);
    else if (type == "remove")
        confirmRemove(item);
}

void VideoFilesVC::shareVideo(const MediaItem& item, const std::shared_ptr<kit::View>& anchor)
{
    auto file = kit::AppPaths::documentPath(item.fileName);
    if (!file)
        return;
    auto sheet = std::make_shared<kit::ActivityViewController>(
        std::vector<kit::ActivityItem> {kit::ActivityItem::makeText(item.title), kit::ActivityItem::makeFile(file->string())});
    sheet->subject = item.title;
    // On an iPad the sheet is a popover that points at the more button; sourceRect is given in the
    // anchor's own coordinates, hence its bounds.
    if (isIPad() && anchor) {
        sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
        sheet->popoverPresentation.sourceView = anchor;
        sheet->popoverPresentation.sourceRect = anchor->bounds();
    }
    // This flag is global, not the sheet's own. The completion sets it back as its first step,
    // ahead of the early return, so that a cancelled or failed share restores it as well.
    kit::NavigationBarAppearance::global().hidden = false;
    sheet->setCompletion([](std::optional<std::string> activityType, bool completed, std::optional<std::string> failure) {
        kit::NavigationBarAppearance::global().hidden = true;
        // Closing the sheet without sharing also ends here, with completed false and no failure
        // text.
        if (failure || !completed) {
            AnaEvent::logEvent("share-video-error");
            return;
        }
        Utils::showToast("Shared Video Successful");
        // An activity type of "mail" logs "shared-match-mail"; without a type the plain
        // "shared-match" is logged.
        AnaEvent::logEvent(activityType ? "shared-match-" + *activityType : std::string("shared-match"));
    });
    present(sheet, true, [] { AnaEvent::logEvent("share-video-present"); });
}

void VideoFilesVC::confirmRemove(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this video '" + item.title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-video-cancel-clicked"); }));
    // Only this action leads to removeVideo. It copies the item because the alert outlives this
    // call.
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(*this, [item](VideoFilesVC& self, kit::AlertAction&) { self.removeVideo(item); })));
    present(alert, true);
}

void VideoFilesVC::removeVideo(const MediaItem& item)
{
    // The file goes first: a record is only dropped once nothing is left behind on disk.
    std::error_code error;
    auto file = kit::AppPaths::documentPath(item.fileName);
    // A file that is already gone is no error: exists returns false and leaves error clear, so the
    // record is still dropped below. If the check itself fails, error is set and the record stays.
    // The error_code overloads report such failures without throwing.
    if (file && std::filesystem::exists(*file, error))
        std::filesystem::remove(*file, error);
    // A name that gives no path counts as a failure too, and then error is clear, which is why the
    // log picks its text by testing error.
    if (!file || error) {
        KIT_LOG_ERROR() << "remove " << item.fileName << ": " << (error ? error.message() : "not a file name");
        auto alert = kit::AlertController::make("Remove Error", "Could not remove the video '" + item.title + "'. It is kept.");
        alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Cancel));
        present(alert, true);
        reloadVideos();
        return;
    }
    // The record goes before the reload, since reloadVideos reads the list back from the model.
    QelCoreDataModel::shared().removeMediaItem(item.mediaId);
    reloadVideos();
    AnaEvent::logEvent("confirm-remove-video-ok-clicked");
}
