/*
 * Shows the sound sections as rows of carousels and opens a sound board for a tapped category or a
 * whole section. sectionsItems() fixes the list of sections on first use, and
 * carouselSectionItems() holds each row's categories by section key. loadData fills the bundled
 * rows at once and starts a cloud read for the others; each reply stores its row and reloads the
 * collection. The collection callbacks read only these two stores, so a row whose categories have
 * not come yet is simply left unconfigured.
 */
#include "Sounds/SoundCategoryVC.h"

#include "Audio/AudioRemoteControl.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Sounds/SoundFirebaseModel.h"
#include "Sounds/SoundModel.h"
#include "Sounds/SoundViewController.h"
#include "Sounds/SoundPlayback.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

constexpr const char* soundCategoryFile = "soundcategory";

} // namespace

SoundCategoryVC::SoundCategoryVC() = default;

SoundCategoryVC::~SoundCategoryVC() { hideOverlay(); }

void SoundCategoryVC::registerScene() { kit::Storyboard::registerClass<SoundCategoryVC>(storyboardName, identifier); }

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from the constructor
// or the destructor.
std::shared_ptr<SoundCategoryVC> SoundCategoryVC::self()
{
    return std::dynamic_pointer_cast<SoundCategoryVC>(shared_from_this());
}

std::vector<PlaylistItem>& SoundCategoryVC::sectionsItems()
{
    // The list is read once and kept, so later changes to the settings do not reach an open
    // screen. The remote list wins whenever it is set; if the bundled list cannot be read either,
    // the screen has no sections.
    if (!m_sectionsItems) {
        if (const auto& remote = CMSConfig::settings().soundCategoryItems)
            m_sectionsItems = *remote;
        else
            m_sectionsItems = loadBundledSectionItems("soundCategoryItems").value_or(std::vector<PlaylistItem>());
    }
    return *m_sectionsItems;
}

std::map<std::string, std::vector<PlaylistItem>>& SoundCategoryVC::carouselSectionItems()
{
    if (!m_carouselSectionItems) {
        // Made before the loop fills it. Carousel sections start with an empty list; sections of
        // other types get an entry only when loadData or a cloud reply stores one.
        m_carouselSectionItems.emplace();
        for (const auto& section : sectionsItems())
            if (section.type == "carousel")
                (*m_carouselSectionItems)[section.key] = {};
    }
    return *m_carouselSectionItems;
}

void SoundCategoryVC::loadView()
{
    kit::ViewController::loadView();
    auto& root = *view();
    headerView = std::make_shared<NavigationBackView>();
    btnSearch = kit::Button::make();
    btnMenu = kit::Button::make();
    collectionDataView = std::make_shared<kit::CollectionView>();
    messageView = std::make_shared<kit::View>();
    messageView->setHidden(true);
    // The order sets the stacking: the message view lies over the collection, which shares its
    // frame, and the header is added last so it stays on top of both.
    root.addSubview(collectionDataView);
    root.addSubview(messageView);
    root.addSubview(headerView);
    headerView->addSubview(btnSearch);
    headerView->addSubview(btnMenu);
    btnSearch->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SoundCategoryVC& screen, kit::Control&) { screen.openSearch(); }));
}

void SoundCategoryVC::viewDidLayoutSubviews()
{
    const kit::Rect bounds = view()->bounds();
    const double headerTop = statusBarHeight();
    headerView->setFrame({ 0, headerTop, bounds.width(), NavigationBackView::height });
    btnSearch->setFrame({ bounds.width() - 44, 0, 44, 44 });
    btnMenu->setFrame({ 0, 0, 44, 44 });
    // The list fills what the header and the banner leave: with a height of 667, a top of 64 and a
    // banner of 50 it gets 553. The lower bound of 0 keeps the height from going negative on a
    // very small view.
    const double top = headerTop + NavigationBackView::height;
    const double bottom = ShellOperations::shared().currentBannerHeight();
    collectionDataView->setFrame({ 0, top, bounds.width(), std::max(0.0, bounds.height() - top - bottom) });
    messageView->setFrame(collectionDataView->frame());
}

void SoundCategoryVC::viewDidLoad()
{
    // The layout, cell classes and data source have to be in place before loadData, which ends by
    // reloading the collection.
    setupUI();
    loadData();
}

void SoundCategoryVC::setupUI()
{
    setupLayout();
    collectionDataView->registerNib(CarouselCatCollectionViewCell::nibName, carouselCellId);
    collectionDataView->registerSupplementaryNib(SectionCollectionReusableView::nibName,
        kit::CollectionViewFlowLayout::elementKindSectionHeader, headerID);
    auto screen = self();
    collectionDataView->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(screen));
    collectionDataView->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(screen));
    if (auto title = headerView->lblHeaderTitle())
        title->setText(sectionItem ? sectionItem->title : "Sound Categories");
    // The back and menu buttons are alternatives: isShowBack shows the first and hides the second.
    // It is read only here, so it must be set before the view loads.
    if (auto back = headerView->btnBack())
        back->setHidden(!isShowBack);
    btnMenu->setHidden(isShowBack);
    const auto background = CMSConfig::settings().themeStyle.bgColorNavigationBar;
    view()->setBackgroundColor(background);
    collectionDataView->setBackgroundColor(background);
    messageView->setBackgroundColor(kit::Color::clear());
    btnSearch->setHidden(!CMSConfig::settings().isEnableSearch);
}

void SoundCategoryVC::setupLayout()
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = { 5, 0, 0, 5 };
    layout->headerReferenceSize = { screenBounds().width(), 0 };
    collectionDataView->setLayout(layout);
}

void SoundCategoryVC::viewWillAppear(bool)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    const auto& shell = ShellOperations::shared();
    shell.interstitialGate();
    shell.tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    shell.bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    shell.trackScreen("sound-category", "open");
}

void SoundCategoryVC::hideOverlay()
{
    // Runs from the timer and from the destructor. The flag makes a second call do nothing, so the
    // cover is hidden once.
    m_overlayTimer.reset();
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    m_cover.hide();
}

void SoundCategoryVC::loadData()
{
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    m_overlayShown = true;
    // The cover goes after a fixed time and does not wait for the cloud: no reply hides it, and a
    // slow one fills its row after the cover is gone.
    m_overlayTimer = kit::Timer::scheduled(overlaySeconds, false,
        kit::weakBind(*this, [](SoundCategoryVC& screen, kit::Timer&) { screen.hideOverlay(); }));
    for (const auto& section : sectionsItems()) {
        if (!section.icon || *section.icon == "local") {
            // Read again for every section, as the file may be edited.
            auto file = SoundModel::loadFile(soundCategoryFile);
            // Skips this row only; the remaining sections, cloud ones included, are still loaded.
            if (!file)
                continue;
            // Stays a default value when the file is not an object or lacks the section's key, and
            // the parser is then given that instead of a list.
            SoundModel::Value categories;
            if (file->is_object())
                if (auto found = file->find(section.key); found != file->end())
                    categories = *found;
            carouselSectionItems()[section.key] = SoundModel::parseCategoryList(categories);
        } else if (*section.icon == "firebase") {
            loadCategoryFirebase(section);
        }
    }
    // Shows the bundled rows without waiting for the cloud ones, which reload the collection again
    // as they arrive.
    collectionDataView->reloadData();
}

void SoundCategoryVC::loadCategoryFirebase(const PlaylistItem& section)
{
    auto root = ShellOperations::shared().database();
    // A missing database and a key that yields no reference end the same way: the failure is
    // logged and the row stays as it was.
    auto reference = root ? SoundFirebaseModel::categoriesReference(*root, section.key) : std::nullopt;
    if (!reference) {
        KIT_LOG_INFO() << "loadCategoryFirebase key fail = " << section.key;
        return;
    }
    // The key is copied into the callback so that the reply does not depend on the section
    // reference still being valid.
    SoundFirebaseModel::fetchCategories(*reference,
        kit::weakBind(*this, [key = section.key](SoundCategoryVC& screen, std::optional<std::vector<PlaylistItem>> categories) {
            if (!categories) {
                KIT_LOG_INFO() << "loadCategoryFirebase key fail = " << key;
                return;
            }
            screen.carouselSectionItems()[key] = std::move(*categories);
            screen.collectionDataView->reloadData();
        }));
}

// Accepts null, so openSearch can pass on the result of the nib lookup unchecked. Without a
// navigation controller nothing happens.
void SoundCategoryVC::push(const std::shared_ptr<kit::ViewController>& screen)
{
    if (!screen)
        return;
    if (auto navigation = navigationController())
        navigation->push(screen, true);
}

void SoundCategoryVC::openCategory(const PlaylistItem& category)
{
    auto board = kit::Storyboard(SoundViewController::storyboardName)
                     .instantiate<SoundViewController>(SoundViewController::identifier);
    if (!board)
        return;
    // The board is given its category and parent before the push, so it has both when it comes on
    // screen.
    board->sectionItem = category;
    // The first section whose key equals the category's type becomes the parent: type "animals"
    // picks the section keyed "animals". Without a match the board opens with no parent set.
    for (const auto& section : sectionsItems())
        if (section.key == category.type) {
            board->parentSection = section;
            break;
        }
    push(board);
}

void SoundCategoryVC::didSelectedMoreWithSectionItem(const PlaylistItem& section)
{
    KIT_LOG_INFO() << "section = " << section.title;
    auto board = kit::Storyboard(SoundViewController::storyboardName)
                     .instantiate<SoundViewController>(SoundViewController::identifier);
    if (!board)
        return;
    // Only the section itself is handed over. The parent stays unset, unlike for a category opened
    // from a tile.
    board->sectionItem = section;
    push(board);
}

void SoundCategoryVC::openSearch()
{
    // The search screen starts with an empty keyword of its own.
    push(kit::Nib::instantiateController("SearchVideoViewController"));
    AnaEvent::logEvent("sound-category-search-clicked");
}

void SoundCategoryVC::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    handleAudioOnlyRemoteControl(event, &SoundPlayback::next, &SoundPlayback::previous);
}

int SoundCategoryVC::numberOfSections(kit::CollectionView&) { return static_cast<int>(sectionsItems().size()); }

// One item is the whole carousel: the section's categories live inside that cell and are not items
// of this collection.
int SoundCategoryVC::numberOfItems(kit::CollectionView&, int) { return 1; }

std::shared_ptr<kit::CollectionViewCell> SoundCategoryVC::cellForItem(kit::CollectionView& collection,
    kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<CarouselCatCollectionViewCell>(
        collection.dequeueReusableCell(carouselCellId, path));
    // A path outside the sections gets its cell back without content or delegate. The check comes
    // before the index is used below.
    if (!cell || path.section < 0 || path.section >= static_cast<int>(sectionsItems().size()))
        return cell;
    const PlaylistItem& section = sectionsItems()[static_cast<size_t>(path.section)];
    auto& categories = carouselSectionItems();
    // Looked up with find rather than operator[], so that drawing a row does not add an entry for
    // its key.
    if (auto found = categories.find(section.key); found != categories.end() && !found->second.empty())
        cell->configure(found->second, section);
    cell->delegate = self();
    return cell;
}

std::shared_ptr<kit::ReusableView> SoundCategoryVC::viewForSupplementaryElement(kit::CollectionView& collection,
    const std::string& kind, kit::IndexPath path)
{
    auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(
        collection.dequeueReusableSupplementaryView(kind, headerID, path));
    // A plain empty view stands in when the dequeued one is not of the expected class, so the
    // caller still gets a view.
    if (!header)
        return std::make_shared<kit::ReusableView>();
    if (path.section >= static_cast<int>(sectionsItems().size())) {
        header->setHidden(true);
        return header;
    }
    const PlaylistItem& section = sectionsItems()[static_cast<size_t>(path.section)];
    // Headers are reused, and this one may have been hidden above for a path past the end, so it
    // has to be shown again.
    header->setHidden(false);
    if (auto title = header->lblTitle())
        title->setText(section.title);
    header->setDelegate(std::weak_ptr<SectionCollectionReusableViewDelegate>(self()));
    header->setCurrentSection(section);
    if (auto more = header->btnMore())
        more->setHidden(false);
    return header;
}

std::optional<kit::Size> SoundCategoryVC::sizeForItem(kit::CollectionView&, kit::IndexPath)
{
    // Full screen width leaves room for one carousel per line; the height is that of a carousel
    // tile.
    return kit::Size { screenBounds().width(), carouselItemSize().height };
}

std::optional<kit::EdgeInsets> SoundCategoryVC::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets { 5, 5, 0, 5 };
}

std::optional<kit::Size> SoundCategoryVC::referenceSizeForHeader(kit::CollectionView&, int)
{
    return kit::Size { screenBounds().width(), 35 };
}
