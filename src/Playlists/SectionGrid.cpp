/*
 * Answers the collection view's questions about items, sizes, headers and taps by looking up the
 * type of the section asked about. sectionType is the bounds-checked entry that the callbacks go
 * through before they index sectionsItems. Shortcut tiles come from categoryItems, and rows of the
 * own type are passed to the subclass through ownRowCount, ownRowCell, ownRowSize and
 * didSelectOwnRow. Counts, cells and sizes must agree for each type, so a new type needs a branch
 * in each of those methods.
 */
#include "Playlists/SectionGrid.h"

#include "Home/HomeHandOver.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/SectionCollectionReusableView.h"
#include "Core/Constant.h"

std::optional<std::string> SectionGrid::sectionType(int section) const
{
    // An out-of-range section gives nullopt, which equals none of the type names, so callers fall
    // through to their default without a check of their own.
    if (section < 0 || section >= static_cast<int>(sectionsItems.size()))
        return std::nullopt;
    return sectionsItems[static_cast<size_t>(section)].type;
}

int SectionGrid::numberOfItems(kit::CollectionView&, int section)
{
    auto type = sectionType(section);
    // The count is that of the shared categoryItems, so two sections of this type would show the
    // same tiles.
    if (type == "menuItem")
        return static_cast<int>(categoryItems.size());
    if (type == ownSectionType)
        return static_cast<int>(ownRowCount());
    if (type == "nativeAd" || type == "deepLink")
        return 1;
    return 0;
}

std::shared_ptr<kit::CollectionViewCell> SectionGrid::cellForItem(kit::CollectionView& grid, kit::IndexPath path)
{
    auto type = sectionType(path.section);
    // A negative row becomes a huge number in this cast and then fails the "row <" tests below, so
    // one comparison covers both ends.
    auto row = static_cast<size_t>(path.row);
    std::shared_ptr<kit::CollectionViewCell> cell;
    if (type == "menuItem" && row < categoryItems.size()) {
        cell = grid.dequeueReusableCell(cellCateID, path);
        if (auto tile = std::dynamic_pointer_cast<CategoryCollectionViewCell>(cell))
            tile->configure(categoryItems[row]);
    } else if (type == ownSectionType && row < ownRowCount()) {
        cell = ownRowCell(grid, path, row);
    } else if (type == "nativeAd") {
        cell = grid.dequeueReusableCell(nativeAdCellID, path);
        if (cell)
            HomeHandOver::configureNativeAd(*cell, sectionsItems[static_cast<size_t>(path.section)]);
    } else if (type == "deepLink") {
        cell = grid.dequeueReusableCell(deepLinkCellId, path);
        if (auto card = std::dynamic_pointer_cast<DeepLinkCollectionViewCell>(cell))
            card->configure(sectionsItems[static_cast<size_t>(path.section)]);
    }
    // Unknown types, rows past the end and failed dequeues end here, so the grid gets an empty
    // cell and not null.
    return cell ? cell : std::make_shared<kit::CollectionViewCell>();
}

std::optional<kit::Size> SectionGrid::sizeForItem(kit::CollectionView&, kit::IndexPath path)
{
    auto type = sectionType(path.section);
    if (type == "menuItem")
        return kit::Size { cellCategoryWidth, cellCategoryHeight };
    if (type == ownSectionType)
        return ownRowSize();
    if (type == "nativeAd")
        return kit::Size { cellWidth, cellHeight };
    if (type == "deepLink")
        return kit::Size { cellWidth, 110 };
    return kit::Size { 0, 0 };
}

std::optional<kit::EdgeInsets> SectionGrid::insetForSection(kit::CollectionView&, int) { return kit::EdgeInsets { 5, 5, 0, 5 }; }

std::shared_ptr<kit::ReusableView> SectionGrid::viewForSupplementaryElement(kit::CollectionView& grid, const std::string& kind,
    kit::IndexPath path)
{
    auto view = grid.dequeueReusableSupplementaryView(kind, headerID, path);
    auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(view);
    if (!header)
        return view ? view : std::make_shared<kit::ReusableView>();
    auto type = sectionType(path.section);
    // The missing type is tested first, because only a valid section may index sectionsItems.
    if (!type || sectionsItems[static_cast<size_t>(path.section)].priority < 20) {
        header->setHidden(true);
        return header;
    }
    const auto& section = sectionsItems[static_cast<size_t>(path.section)];
    // Headers are reused, so one hidden for an earlier section has to be shown again.
    header->setHidden(false);
    if (auto title = header->lblTitle())
        title->setText(section.title);
    bool withMore = type == "carousel" || type == "playlist" || type == "related" || type == "channel";
    if (withMore)
        header->setCurrentSection(section);
    // Set in both directions for the same reason: a reused header may still show the button.
    if (auto more = header->btnMore())
        more->setHidden(!withMore);
    return header;
}

std::optional<kit::Size> SectionGrid::referenceSizeForHeader(kit::CollectionView&, int section)
{
    if (!sectionType(section) || !showsHeaders())
        return kit::Size { 0, 0 };
    const auto& item = sectionsItems[static_cast<size_t>(section)];
    // A zero size leaves no room for a header. Priority 19 gives none, while 20 gives one 35 high
    // unless the icon is "gone" or showsHeaders() refuses. The threshold must match the one in
    // viewForSupplementaryElement, or space would be kept for a hidden header.
    if (item.priority < 20 || item.icon == "gone")
        return kit::Size { 0, 0 };
    return kit::Size { screenBounds().width(), 35 };
}

void SectionGrid::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    auto type = sectionType(path.section);
    auto row = static_cast<size_t>(path.row);
    // Only shortcut tiles and own rows react here; a tap on an ad or deep-link item falls through.
    if (type == "menuItem" && row < categoryItems.size())
        didSelectCategory(categoryItems[row]);
    else if (type == ownSectionType && row < ownRowCount())
        didSelectOwnRow(row);
}
