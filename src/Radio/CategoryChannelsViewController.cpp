/*
 * Shows the radio channels of one category in a grid and opens the player on a tap. registerScene
 * must run before the storyboard can make the screen. loadView then builds the views, and
 * viewDidLoad settles categoryID, looks it up in the table below, loads the channels into
 * radioItems and sets up the layout. The grid's callbacks and the tap all read radioItems, so a
 * row number means the same channel in each of them.
 */
#include "Radio/CategoryChannelsViewController.h"

#include "Audio/AudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Radio/RadioChannelCells.h"
#include "Radio/RadioModel.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SectionCollectionReusableView.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

namespace {

// The code is matched against categoryID, the title goes on the bar, and the kind is what
// RadioModel filters by. Codes must differ, as the lookup in viewDidLoad does not stop at the
// first match.
struct Category {
    const char* code;
    const char* title;
    const char* kind;
};
constexpr Category categories[] = {
    {"0", "Music Channels", "music"},
    {"1", "News Channels", "news"},
    {"2", "Story Channels", "story"},
};

double screenWidthNow() { return screenBounds().width(); }

// The key of the first tab item naming this screen: a tab has no opener to
// set the category, so the tab list carries it.
std::optional<std::string> categoryOfTabItem()
{
    const auto& tabs = CMSConfig::settings().tabbarControllerSections;
    if (!tabs)
        return std::nullopt;
    for (const auto& tab : *tabs)
        if (tab.type == CategoryChannelsViewController::identifier)
            return tab.key;
    return std::nullopt;
}

} // namespace

void CategoryChannelsViewController::registerScene()
{
    registerRadioCellNibs();
    registerSharedViewNibs();
    kit::Storyboard::registerClass<CategoryChannelsViewController>(storyboardName, identifier);
}

// At a width of 420 a cell is 140 - 20 = 120 wide and 140 - 12 = 128 high. Three cells take 360
// and the two side insets about 32, which leaves some 28 for the two gaps; a fourth cell cannot
// fit.
CategoryChannelsViewController::CategoryChannelsViewController()
    : cellWidth(screenWidthNow() / 3 - screenWidthNow() / 21)
    , cellHeight(screenWidthNow() / 3 - 12)
{
}

void CategoryChannelsViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    m_back = makeGlyphButton("chevron-left", 20, barContentColor());
    // The button belongs to this screen, so the plain pointer holds as long as the button is not
    // kept elsewhere.
    m_back->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnBack_Clicked(); });
    lblTitle = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Center);
    lblTitle->setTextColor(barContentColor());
    collectionDataView = std::make_shared<kit::CollectionView>();
    root->addSubview(m_back);
    root->addSubview(lblTitle);
    root->addSubview(collectionDataView);
    setView(root);
}

void CategoryChannelsViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double top = statusBarHeight();
    m_back->setFrame({4, top, 44, 44});
    // Equal margins of 56 keep the title centred on the screen and clear of the back button, which
    // ends at 48.
    lblTitle->setFrame({56, top, bounds.width() - 112, 44});
    collectionDataView->setFrame({0, top + 44, bounds.width(), bounds.height() - top - 44});
}

void CategoryChannelsViewController::viewDidLoad()
{
    double width = screenWidthNow();
    // Only the height changes on a tablet: at a width of 768 it is 192 - 12 = 180 instead of 244,
    // while the width stays about 219, so the tiles lie flat and still stand three to a row.
    if (isIPad())
        cellHeight = width * 0.25 - 12;
    // Needs the screen to be owned by a shared pointer already, so this cannot move into the
    // constructor.
    auto self = std::static_pointer_cast<CategoryChannelsViewController>(shared_from_this());
    collectionDataView->setDelegate(self);
    collectionDataView->setDataSource(self);
    // Cell and header must be registered under these identifiers before the grid asks for them.
    collectionDataView->registerNib(RadioCollectionViewCell::nibName, cellID);
    collectionDataView->registerSupplementaryNib(SectionCollectionReusableView::nibName,
        kit::CollectionViewFlowLayout::elementKindSectionHeader, headerID);
    // A code set by the opener wins. If no tab names this screen, the placeholder stays and
    // matches no category below.
    if (categoryID == unsetCategoryID)
        categoryID = categoryOfTabItem().value_or(categoryID);
    for (const auto& category : categories) {
        if (categoryID != category.code)
            continue;
        // When the model returns nothing the grid stays empty, but the title is still set.
        if (auto channels = RadioModel::getUKChannels(true, false, false, category.kind)) {
            radioItems = std::move(*channels);
            collectionDataView->reloadData();
        }
        lblTitle->setText(category.title);
    }
    // Forces viewDidLayoutSubviews to give the grid its frame now; the header size below is taken
    // from that width and would otherwise come from a grid not yet laid out. A grid 414 wide gets
    // a header 46 high.
    view()->layoutIfNeeded();
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->itemSize = {cellWidth, cellHeight};
    layout->minimumLineSpacing = 20;
    double gridWidth = collectionDataView->bounds().width();
    layout->headerReferenceSize = {gridWidth, gridWidth / 9};
    layout->sectionInset = {};
    collectionDataView->setLayout(layout);
}

void CategoryChannelsViewController::viewWillAppear(bool) { ShellOperations::shared().interstitialGate(); }

void CategoryChannelsViewController::btnBack_Clicked()
{
    if (auto navigation = navigationController())
        navigation->pop(true);
}

int CategoryChannelsViewController::numberOfItems(kit::CollectionView&, int)
{
    return static_cast<int>(radioItems.size());
}

std::shared_ptr<kit::CollectionViewCell> CategoryChannelsViewController::cellForItem(kit::CollectionView& view,
    kit::IndexPath path)
{
    auto cell = view.dequeueReusableCell(cellID, path);
    // A row outside the list still gets a cell, only without channel data.
    if (auto tile = std::dynamic_pointer_cast<RadioCollectionViewCell>(cell);
        tile && path.row >= 0 && path.row < static_cast<int>(radioItems.size()))
        tile->configure(radioItems[static_cast<size_t>(path.row)]);
    return cell;
}

std::shared_ptr<kit::ReusableView> CategoryChannelsViewController::viewForSupplementaryElement(kit::CollectionView& view,
    const std::string& kind, kit::IndexPath path)
{
    auto header = view.dequeueReusableSupplementaryView(kind, headerID, path);
    if (auto section = std::dynamic_pointer_cast<SectionCollectionReusableView>(header)) {
        if (auto title = section->lblTitle2()) {
            if (isIPad())
                title->setFont(kit::Font::system(20));
            title->setText("Top Channels");
        }
    }
    return header;
}

std::optional<kit::EdgeInsets> CategoryChannelsViewController::insetForSection(kit::CollectionView&, int)
{
    // The sides scale with the screen: 15 at a width of 390. The constructor's cell width leaves
    // room for them.
    double side = screenWidthNow() / 26;
    return kit::EdgeInsets {10, side, 10, side};
}

void CategoryChannelsViewController::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    // The same index goes to the player along with the list, so it must be valid before either is
    // used.
    if (path.row < 0 || path.row >= static_cast<int>(radioItems.size()))
        return;
    AudioShell::shared().presentRadio(radioItems[static_cast<size_t>(path.row)], radioItems, path.row);
    RadioModel::showHistoryChannel();
}
