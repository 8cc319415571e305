/*
 * Answers a collection view's questions by looking up the section at the index and branching on
 * its type string. Category tiles, ad cards and link cards are handled here, while other types go
 * to the rowCount, rowCell, rowSize and didSelectRow hooks of the deriving class. Counts, cells,
 * sizes and taps read the same sections() list, so that list and the grid must change together.
 * registerGridCells has to run before cells are asked for, since cellForItem dequeues by the
 * identifiers it registers and the tile size is worked out there.
 */
#include "Home/SectionGrid.h"

#include "Core/Constant.h"
#include "Home/HomeHandOver.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/SectionCollectionReusableView.h"
#include "kit/ui/CollectionViewFlowLayout.h"

namespace {
// The lowest priority that shows a header: 20 shows one, 19 does not.
constexpr long long headerPriority = 20;
constexpr double headerHeight = 35;
}

// The inset and header size set here are layout-wide values; insetForSection and
// referenceSizeForHeader answer per section with values of their own.
void SectionGrid::applyFlowLayout(kit::CollectionView& grid)
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = { 5, 0, 0, 5 };
    layout->headerReferenceSize = { screenBounds().width(), 90 };
    grid.setLayout(layout);
}

// Only types present in sections() at the time of the call are registered, so fill the list first
// and call again when a new type joins it. The section header is registered whatever the list
// holds.
void SectionGrid::registerGridCells(kit::CollectionView& grid)
{
    for (const auto& section : sections()) {
        if (section.type == "menuItem") {
            grid.registerNib(CategoryCollectionViewCell::nibName, cellCateID);
            // On a screen 375 wide a tile is 375 / 3 - 5 = 120 wide, so three take 360 and leave
            // 15 for insets and gaps. Off the iPad its height is 120 - 30 = 90.
            cellCategoryWidth = screenBounds().width() / numberOfColumn - padding;
            cellCategoryHeight = isIPad() ? 150 : cellCategoryWidth - 6 * padding;
        } else if (section.type == "nativeAd") {
            grid.registerNib(HomeHandOver::nativeAdNibName, nativeAdCellID);
        } else if (section.type == "deepLink") {
            grid.registerNib(DeepLinkCollectionViewCell::nibName, deepLinkCellId);
        }
    }
    grid.registerSupplementaryNib(SectionCollectionReusableView::nibName, kit::CollectionViewFlowLayout::elementKindSectionHeader,
        headerID);
}

// The pointer leads into the list that sections() returns, so it holds only until that list
// changes: use it within the call and don't keep it. Callers must check for null, which an empty
// list gives for any index.
const PlaylistItem* SectionGrid::sectionAt(int section) const
{
    const auto& all = sections();
    if (section < 0 || section >= static_cast<int>(all.size()))
        return nullptr;
    return &all[static_cast<size_t>(section)];
}

bool SectionGrid::hasMoreButton(const std::string& type) const
{
    return type == "carousel" || type == "playlist" || type == "related" || type == "channel";
}

int SectionGrid::numberOfItems(kit::CollectionView&, int index)
{
    const PlaylistItem* section = sectionAt(index);
    if (!section)
        return 0;
    if (section->type == "menuItem")
        return static_cast<int>(categoryItems.size());
    if (section->type == "nativeAd" || section->type == "deepLink")
        return 1;
    return rowCount(*section, index);
}

std::shared_ptr<kit::CollectionViewCell> SectionGrid::cellForItem(kit::CollectionView& grid, kit::IndexPath path)
{
    const PlaylistItem* section = sectionAt(path.section);
    std::shared_ptr<kit::CollectionViewCell> cell;
    // An index out of range does nothing here and ends in the blank cell below.
    if (!section) {
    } else if (section->type == "menuItem") {
        const auto row = static_cast<size_t>(path.row);
        // The sign is tested first, so a negative row that wrapped in the cast above is never used
        // as an index.
        if (path.row >= 0 && row < categoryItems.size()) {
            cell = grid.dequeueReusableCell(cellCateID, path);
            if (auto tile = std::dynamic_pointer_cast<CategoryCollectionViewCell>(cell))
                tile->configure(categoryItems[row]);
        }
    } else if (section->type == "nativeAd") {
        cell = grid.dequeueReusableCell(nativeAdCellID, path);
        if (cell)
            HomeHandOver::configureNativeAd(*cell, *section);
    } else if (section->type == "deepLink") {
        cell = grid.dequeueReusableCell(deepLinkCellId, path);
        if (auto card = std::dynamic_pointer_cast<DeepLinkCollectionViewCell>(cell))
            card->configure(*section);
    } else {
        cell = rowCell(grid, path, *section);
    }
    // Also covers a rowCell that returns null.
    return cell ? cell : std::make_shared<kit::CollectionViewCell>();
}

std::optional<kit::Size> SectionGrid::sizeForItem(kit::CollectionView&, kit::IndexPath path)
{
    const PlaylistItem* section = sectionAt(path.section);
    if (!section)
        return kit::Size { 0, 0 };
    if (section->type == "menuItem")
        return kit::Size { cellCategoryWidth, cellCategoryHeight };
    if (section->type == "nativeAd")
        return nativeAdSize(*section);
    if (section->type == "deepLink")
        return kit::Size { cellWidth, 110 };
    return rowSize(path, *section);
}

std::optional<kit::EdgeInsets> SectionGrid::insetForSection(kit::CollectionView&, int) { return kit::EdgeInsets { 5, 5, 0, 5 }; }

std::shared_ptr<kit::ReusableView> SectionGrid::viewForSupplementaryElement(kit::CollectionView& grid, const std::string& kind,
    kit::IndexPath path)
{
    auto view = grid.dequeueReusableSupplementaryView(kind, headerID, path);
    auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(view);
    // A view of another class can't be filled in, so it goes back as it came, or a plain one if
    // there was none.
    if (!header)
        return view ? view : std::make_shared<kit::ReusableView>();
    const PlaylistItem* section = sectionAt(path.section);
    if (!section || section->priority < headerPriority) {
        header->setHidden(true);
        return header;
    }
    // Headers are reused, so one hidden earlier for a low-priority section must be shown again.
    header->setHidden(false);
    if (auto title = header->lblTitle())
        title->setText(section->title);
    const bool withMore = hasMoreButton(section->type);
    // Without "more" the delegate and section stay as they were, and the button is hidden below.
    if (withMore) {
        if (auto listener = headerDelegate())
            header->setDelegate(listener);
        header->setCurrentSection(*section);
    }
    if (auto more = header->btnMore())
        more->setHidden(!withMore);
    return header;
}

std::optional<kit::Size> SectionGrid::referenceSizeForHeader(kit::CollectionView&, int index)
{
    const PlaylistItem* section = sectionAt(index);
    // The size is where the "gone" icon and showsHeader take effect; viewForSupplementaryElement
    // tests only the index and the priority. The null test must stay first, as the rest read the
    // section.
    if (!section || section->priority < headerPriority || section->icon == "gone" || !showsHeader(*section))
        return kit::Size { 0, 0 };
    return kit::Size { screenBounds().width(), headerHeight };
}

// The hooks receive references into the screen's own lists, so an override that replaces such a
// list must copy the item first. Taps on an ad card are ignored here.
void SectionGrid::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    const PlaylistItem* section = sectionAt(path.section);
    if (!section)
        return;
    const auto row = static_cast<size_t>(path.row);
    if (section->type == "menuItem") {
        if (path.row >= 0 && row < categoryItems.size())
            didSelectCategory(categoryItems[row]);
    } else if (section->type == "deepLink") {
        didSelectDeepLink(*section);
    } else if (section->type != "nativeAd") {
        didSelectRow(path, *section);
    }
}
