// CollectionViewFlowLayout: items in lines (rows for vertical scrolling,
// columns for horizontal), wrapping when the next item does not fit.
//
// Sizes, insets and spacings come from the layout's properties unless the
// collection's delegate overrides them per item or section. Items in a full
// line are spread so the line fills the width (at least the inter-item
// spacing apart); the last line keeps the minimum spacing. Headers and
// footers span the section across the scrolling direction.
#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/IndexPath.h"

#include <map>
#include <string>
#include <vector>

namespace kit {

class CollectionView;

struct LayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    // Empty for cells; the supplementary kind otherwise.
    std::string elementKind;
};

class CollectionViewFlowLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };
    static constexpr const char* elementKindSectionHeader = "UICollectionElementKindSectionHeader";
    static constexpr const char* elementKindSectionFooter = "UICollectionElementKindSectionFooter";

    virtual ~CollectionViewFlowLayout() = default;

    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    Size itemSize { 50, 50 };
    Size estimatedItemSize;
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;

    // Recomputes every frame for the collection's data and bounds.
    virtual void prepare(CollectionView&);
    Size contentSize() const { return m_contentSize; }
    std::vector<LayoutAttributes> attributesInRect(const Rect&) const;
    const LayoutAttributes* attributesForItem(IndexPath) const;
    const LayoutAttributes* attributesForSupplementary(const std::string& kind, IndexPath) const;
    void invalidate() { m_valid = false; }
    bool isValid() const { return m_valid; }

private:
    std::map<IndexPath, LayoutAttributes> m_items;
    std::map<std::pair<std::string, int>, LayoutAttributes> m_supplementary;
    Size m_contentSize;
    bool m_valid = false;
};

} // namespace kit
