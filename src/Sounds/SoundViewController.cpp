/*
 * Shows the sounds of one section, or the downloads when no section is set, as a single-column
 * grid under a header and an optional segment strip. viewDidLoad reads sectionItem to choose the
 * title, segments and first list, so it must be set before the view loads. Lists shown here go
 * through showSounds into soundItems, which the grid callbacks read and which is handed to the
 * audio player as the play list. Scrolling changes m_segmentHeight, and layoutScreen derives the
 * strip and grid frames from it.
 */
#include "Sounds/SoundViewController.h"

#include "Audio/AudioRemoteControl.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundBoardSources.h"
#include "Sounds/SoundCategoryBookmark.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sounds/SoundModel.h"
#include "Sounds/SoundPlayback.h"
#include "Views/NibParts.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

} // namespace

// The width leaves out the 5-point insets on both sides that insetForSection returns: a 390-point
// screen gives 380-point tiles, so just one fits in a row.
SoundViewController::SoundViewController()
    : cellWidth(screenBounds().width() - 10)
    , cellSoundHeight(isIPad() ? 75 : 50)
{
}

SoundViewController::~SoundViewController() = default;

void SoundViewController::registerScene()
{
    kit::Storyboard::registerClass<SoundViewController>(storyboardName, identifier);
}

// The strip is created on first use. Layout looks at m_segment directly, so laying out a screen
// without segments does not create one.
std::shared_ptr<MenuSegmentView> SoundViewController::segment()
{
    if (!m_segment)
        m_segment = std::make_shared<MenuSegmentView>();
    return m_segment;
}

void SoundViewController::setSegmentHeigth(double height)
{
    m_segmentHeight = height;
    // The height may be set before the view exists; layoutScreen uses the subviews unchecked, so
    // it must wait for them, and the stored height then takes effect at the first layout.
    if (isViewLoaded())
        layoutScreen();
}

void SoundViewController::loadView()
{
    kit::ViewController::loadView();
    auto& root = *view();
    headerView = std::make_shared<NavigationBackView>();
    btnSearch = kit::Button::make();
    btnSearch->setImage(kit::namedImage("search"));
    btnBookmark = kit::Button::withTitle("Bookmark");
    segmentContainerView = std::make_shared<kit::View>();
    // The segment keeps its full height while this container shrinks, so without clipping a folded
    // strip would still draw over the grid.
    segmentContainerView->setClipsToBounds(true);
    collectionDataView = std::make_shared<kit::CollectionView>();
    messageView = std::make_shared<kit::View>();
    auto message = std::make_shared<kit::Label>();
    message->setText("No sounds yet");
    message->setTextAlignment(kit::TextAlignment::Center);
    message->setTextColor(themedTextColor());
    messageView->addSubview(message);
    messageView->setHidden(true);
    // Order matters: later subviews lie on top, so the message covers the grid, and the strip and
    // header stay above both.
    root.addSubview(collectionDataView);
    root.addSubview(messageView);
    root.addSubview(segmentContainerView);
    root.addSubview(headerView);
    headerView->addSubview(btnSearch);
    headerView->addSubview(btnBookmark);
    // The screen owns this button, so the action holds the screen weakly to avoid a cycle.
    btnSearch->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SoundViewController& screen, kit::Control&) { screen.btnSearch_Clicked(); }));
    btnBookmark->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SoundViewController& screen, kit::Control&) { screen.btnBookmark_Clicked(); }));
}

void SoundViewController::layoutScreen()
{
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double headerTop = statusBarHeight();
    headerView->setFrame({ 0, headerTop, width, NavigationBackView::height });
    btnSearch->setFrame({ width - 44, 0, 44, 44 });
    // The bookmark button ends where the search button begins: 132 is 88 plus 44.
    btnBookmark->setFrame({ width - 132, 0, 88, 44 });
    const double stripTop = headerTop + NavigationBackView::height;
    segmentContainerView->setFrame({ 0, stripTop, width, m_segmentHeight });
    if (m_segment)
        m_segment->setFrame({ 0, 0, width, MenuSegmentView::height });
    // The grid starts under the strip, so each point the strip gives up moves the grid up and
    // makes it a point taller.
    const double gridTop = stripTop + m_segmentHeight;
    const double bottom = ShellOperations::shared().currentBannerHeight();
    // The banner's height is taken off the bottom, and the clamp keeps a very short view from
    // giving a negative height.
    collectionDataView->setFrame({ 0, gridTop, width, std::max(0.0, bounds.height() - gridTop - bottom) });
    messageView->setFrame({ 0, gridTop + 40, width, 40 });
    // The message view starts with no size, so its label follows it here
    // rather than stretching from a screen-wide start.
    for (const auto& child : messageView->subviews())
        child->setFrame(messageView->bounds());
}

void SoundViewController::viewDidLayoutSubviews() { layoutScreen(); }

void SoundViewController::viewDidLoad()
{
    // The strip starts closed; setupSegment opens it once there are at least two segments.
    setSegmentHeigth(0);
    if (CMSConfig::settings().isEnableCategory)
        loadSegmentItems();
    setupViews();
    // A section is loaded once, here. Downloads are left to viewWillAppear, which would otherwise
    // load them a second time on first showing.
    if (sectionItem)
        loadData();
    ShellOperations::shared().trackScreen("soundvc", "open");
}

void SoundViewController::viewWillAppear(bool)
{
    // Without a section the downloads are read again on each appearance, so sounds downloaded or
    // removed elsewhere show up on return.
    if (!sectionItem)
        loadData();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    const auto& shell = ShellOperations::shared();
    shell.interstitialGate();
    shell.tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    shell.bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
}

void SoundViewController::viewDidDisappear(bool)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void SoundViewController::setupViews()
{
    setupCollectionLayout();
    collectionDataView->registerNib(SoundCollectionViewCell::nibName, cellSoundId);
    // sharedAs needs the screen to be owned by a shared pointer already, so this wiring belongs
    // here and not in the constructor.
    auto screen = sharedAs<SoundViewController>();
    collectionDataView->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(screen));
    collectionDataView->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(screen));

    auto title = headerView->lblHeaderTitle();
    auto back = headerView->btnBack();
    // A section screen always offers the back button; the downloads screen does so only when
    // isShowBack is set.
    if (sectionItem) {
        if (title)
            title->setText(sectionItem->title);
        if (back)
            back->setHidden(false);
    } else {
        if (title)
            title->setText("Downloads");
        if (back)
            back->setHidden(!isShowBack);
    }
    const CMSSettings& settings = CMSConfig::settings();
    const auto background = settings.themeStyle.bgColorNavigationBar;
    view()->setBackgroundColor(background);
    collectionDataView->setBackgroundColor(background);
    segmentContainerView->setBackgroundColor(background);
    messageView->setBackgroundColor(kit::Color::clear());
    // Search is hidden when this screen was itself opened from search, and also when both search
    // settings are off.
    btnSearch->setHidden(isFromSearch || !(settings.isEnableSearchAudio || settings.isEnableSearch));
    setupSegment();
    btnBookmark->setHidden(true);
}

void SoundViewController::setupCollectionLayout()
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = { 5, 0, 0, 5 };
    layout->headerReferenceSize = { screenBounds().width(), 0 };
    // The 60-point footer leaves free room below the last row.
    layout->footerReferenceSize = { screenBounds().width(), 60 };
    collectionDataView->setLayout(layout);
}

void SoundViewController::setupSegment()
{
    // Runs its setup only once. With no segments yet it returns without recording a selection, so
    // a later call can still set up the strip when segments arrive.
    if (segmentItems.empty() || currentSegmentItem)
        return;
    auto strip = segment();
    strip->setSegmentItems(segmentItems);
    // Must be set before the delegate and the index: the strip reports its first segment, and
    // didSelectedSegmentItemWithItem would otherwise take that as a change and discard pending
    // replies.
    currentSegmentItem = segmentItems.front();
    strip->setDelegate(sharedAs<MenuSegmentViewDelegate>());
    strip->menuItems->setSelectedSegmentIndex(0);
    // A single segment offers no choice, so it is recorded as the current one but the strip stays
    // closed and out of the view.
    if (segmentItems.size() > 1) {
        setSegmentHeigth(maxHeaderHeight);
        if (isViewLoaded() && strip->superview() != segmentContainerView)
            segmentContainerView->addSubview(strip);
    } else {
        setSegmentHeigth(0);
    }
}

void SoundViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // Only a real change makes pending replies stale: the strip also reports
    // the first segment when it is set up.
    if (currentSegmentItem != item)
        sources().segmentChanged();
    currentSegmentItem = item;
    KIT_LOG_INFO() << "key = " << item.key << " item = " << item.title;
    loadSegmentSounds();
}

SoundBoardSources& SoundViewController::sources()
{
    // Created on first use and owned by the screen it refers to, so both the loader and its
    // request state last across calls.
    if (!m_sources)
        m_sources = std::make_shared<SoundBoardSources>(*this);
    return *m_sources;
}

void SoundViewController::loadSegmentItems()
{
    if (!sectionItem)
        return;
    // A section without an icon uses the local segments. Otherwise the icon names the source, and
    // a value other than "local" or "firebase" leaves the segment list empty.
    if (!sectionItem->icon) {
        sources().loadLocalSegmentItems();
        return;
    }
    segmentItems.clear();
    if (*sectionItem->icon == "local")
        sources().loadLocalSegmentItems();
    else if (*sectionItem->icon == "firebase")
        sources().loadFirebaseSegmentItems();
}

void SoundViewController::loadData()
{
    // The order of the tests decides: the "download" key wins even for a screen opened from a
    // playlist, and favourites are considered only after both.
    if (!sectionItem || sectionItem->key == "download")
        sources().loadDownloadedSounds();
    else if (isFromLcPlaylist)
        sources().loadTypeFileSounds(*sectionItem);
    else if (sectionItem->type == "sound" && sectionItem->key == "favorite")
        didLoadFavouriteSounds(RadioModel::getFavouriteChannels());
    else
        sources().loadSectionSounds(*sectionItem);
}

void SoundViewController::didLoadFavouriteSounds(const std::optional<std::vector<RadioItem>>& sounds)
{
    // Set before the list is shown, because cellForItem reads it to hide the download button on
    // each tile.
    isHideMore = true;
    showSounds(sounds.value_or(std::vector<RadioItem>()));
    messageView->setHidden(!soundItems.empty());
}

void SoundViewController::loadSegmentSounds()
{
    // A segment without an icon names no source, so the current list stays.
    if (!sectionItem || !currentSegmentItem || !currentSegmentItem->icon)
        return;
    const std::string& icon = *currentSegmentItem->icon;
    if (icon == "local" || icon == "firebase") {
        sources().loadItemSounds(*sectionItem);
        return;
    }
    // For other icons the section key is the file name and the segment key the group in it. When
    // the file cannot be loaded the sounds already on screen remain.
    if (auto sounds = SoundModel::loadSoundFile(sectionItem->key, currentSegmentItem->key)) {
        showSounds(std::move(*sounds));
        collectionDataView->scrollsToTop = true;
    }
}

void SoundViewController::showSounds(std::vector<RadioItem> sounds)
{
    soundItems = std::move(sounds);
    // The grid may not exist yet; the list is kept all the same and the grid reads it once its
    // data source is set.
    if (collectionDataView)
        collectionDataView->reloadData();
}

bool SoundViewController::isDownloadsList() const { return !sectionItem || sectionItem->key == "download"; }

void SoundViewController::reloadSoundDataWithSoundItem(const RadioItem& sound)
{
    // A removed download leaves the downloads list; elsewhere the sound
    // stays and only its tile changes.
    if (isDownloadsList())
        std::erase(soundItems, sound);
    collectionDataView->reloadData();
    if (isDownloadsList())
        messageView->setHidden(!soundItems.empty());
}

int SoundViewController::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(soundItems.size()); }

std::shared_ptr<kit::CollectionViewCell> SoundViewController::cellForItem(kit::CollectionView& collection,
    kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SoundCollectionViewCell>(
        collection.dequeueReusableCell(cellSoundId, path));
    // An index outside the list yields an unfilled cell rather than a read past the end of
    // soundItems.
    if (!cell || path.item() < 0 || path.item() >= static_cast<int>(soundItems.size()))
        return cell ? cell : std::make_shared<kit::CollectionViewCell>();
    const RadioItem& sound = soundItems[static_cast<size_t>(path.item())];
    cell->delegate = sharedAs<SoundViewController>();
    cell->configureCell(sound);
    const CMSSettings& settings = CMSConfig::settings();
    if (auto download = cell->btnDownload.lock())
        download->setHidden(!(settings.isEnableDownloadAudio && !isHideMore));
    // The marks for the channel held by the player come after configureCell, so they have the last
    // word on title colour and icon. Matching by channelID also marks the same sound when it was
    // started from another list.
    auto current = SoundPlayback::currentChannel();
    if (current && current->channelID == sound.channelID) {
        if (auto title = cell->lblTitle.lock(); title && settings.themeStyle.highlightColor)
            title->setTextColor(*settings.themeStyle.highlightColor);
        if (auto play = cell->btnPlay.lock())
            play->setImage(kit::namedImage("hightVol"));
    }
    return cell;
}

std::optional<kit::Size> SoundViewController::sizeForItem(kit::CollectionView&, kit::IndexPath)
{
    return kit::Size { cellWidth, cellSoundHeight };
}

std::optional<kit::EdgeInsets> SoundViewController::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets { 5, 5, 0, 5 };
}

void SoundViewController::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    if (path.item() < 0 || path.item() >= static_cast<int>(soundItems.size()))
        return;
    playSound(soundItems[static_cast<size_t>(path.item())], path.item());
}

void SoundViewController::playSound(const RadioItem& sound, int index)
{
    // The whole list and the index go along so the player can move on from this sound; the reload
    // then shifts the playing mark from the old tile to the new one.
    SoundPlayback::play(sound, soundItems, index);
    collectionDataView->reloadData();
}

void SoundViewController::btnBookmark_Clicked()
{
    // The selected segment under a parent section, else the section item.
    auto target = parentSection && currentSegmentItem ? currentSegmentItem : sectionItem;
    if (!sectionItem || !target)
        return;
    // The button is a toggle: a marked category is removed and the title turns white, an unmarked
    // one is added and takes the highlight colour.
    if (SoundCategoryBookmark::isBookmarked(target->key)) {
        SoundCategoryBookmark::remove(target->key);
        btnBookmark->setTitleColor(kit::Color::white());
        AnaEvent::logEvent("removed-bookmark-sound-category");
        return;
    }
    bookmarkCategory(*target);
}

void SoundViewController::bookmarkCategory(const PlaylistItem& item)
{
    KIT_LOG_INFO() << "playlistItem.key = " << item.key << " type = " << item.type;
    // A category keyed like one of the app's own settings cannot be marked.
    if (!SoundCategoryBookmark::add(item))
        return;
    btnBookmark->setTitleColor(CMSConfig::settings().themeStyle.highlightColor);
    Utils::showToast("Bookmarked sound category sucessful!");
    AnaEvent::logEvent("saved-sound-category");
}

void SoundViewController::btnSearch_Clicked()
{
    const CMSSettings& settings = CMSConfig::settings();
    std::shared_ptr<kit::ViewController> search;
    // Audio search wins when both settings are on; with both off, search stays null and nothing is
    // pushed.
    if (settings.isEnableSearchAudio)
        search = kit::Storyboard("Main").instantiate("searchView");
    else if (settings.isEnableSearch)
        search = kit::Nib::instantiateController("SearchVideoViewController");
    if (search)
        if (auto navigation = navigationController())
            navigation->push(search, true);
}

void SoundViewController::scrollViewDidScroll(kit::ScrollView& scroll)
{
    if (!CMSConfig::settings().isEnableWidgets)
        return;
    // The callback runs inside didScroll and is not kept, so it can capture this directly. Height
    // and alpha change together, so the strip fades as it folds.
    m_strip.didScroll(scroll, m_segmentHeight, [this](double height) {
        setSegmentHeigth(height);
        segmentContainerView->setAlpha(m_strip.alpha(height));
    });
}

void SoundViewController::snapStrip()
{
    // Layout still pending is settled first, so the animation covers only the strip's move. The
    // target height is fixed before it starts, and the layout call inside makes the new frames
    // part of it.
    view()->layoutIfNeeded();
    const double height = m_strip.snapped(m_segmentHeight);
    kit::View::animate(0.2, kit::weakBind(*this, [height](SoundViewController& screen) {
        screen.setSegmentHeigth(height);
        screen.segmentContainerView->setAlpha(screen.m_strip.alpha(height));
        screen.view()->layoutIfNeeded();
    }));
}

void SoundViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { snapStrip(); }

void SoundViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    // A drag that still glides is left to scrollViewDidEndDecelerating, so the strip snaps when
    // the grid comes to rest and not in mid-movement.
    if (!willDecelerate)
        snapStrip();
}

void SoundViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    handleAudioOnlyRemoteControl(event);
}
