/*
 * Places the items of each section in lines that wrap across the scrolling direction, with
 * optional headers and footers. The collection view calls prepare, which asks the source and
 * delegate for counts and sizes and stores a frame for each element together with the content
 * size. The lookups then read only those stored results, so they reflect the last prepare and need
 * another one after any change.
 */
#include "kit/ui/CollectionViewFlowLayout.h"

#include "kit/ui/CollectionView.h"

#include <algorithm>

namespace kit {

void CollectionViewFlowLayout::prepare(CollectionView& view)
{
    m_items.clear();
    m_supplementary.clear();
    m_valid = true;
    auto d = view.collectionDelegate();
    auto source = view.dataSource();
    bool vertical = scrollDirection == ScrollDirection::Vertical;
    Rect b = view.bounds();
    EdgeInsets ci = view.contentInset();
    // The extent across the scrolling direction that lines fill.
    double across = vertical ? b.width() - ci.left - ci.right : b.height() - ci.top - ci.bottom;
    double along = 0; // position along the scrolling direction
    // Without a source there are no sections, so the loop below never uses a null pointer.
    int sections = source ? std::max(0, source->numberOfSections(view)) : 0;
    // Work in (a, c) = (along, across) coordinates and map back at the end.
    auto rect = [&](double a, double c, double lengthAlong, double lengthAcross) {
        return vertical ? Rect { c, a, lengthAcross, lengthAlong } : Rect { a, c, lengthAlong, lengthAcross };
    };
    for (int s = 0; s < sections; ++s) {
        // For each measure the delegate's answer wins; with no delegate or no answer, the layout's
        // own property is used.
        EdgeInsets inset = d ? d->insetForSection(view, s).value_or(sectionInset) : sectionInset;
        double lineSpacing = d ? d->minimumLineSpacingForSection(view, s).value_or(minimumLineSpacing) : minimumLineSpacing;
        double itemSpacing = d ? d->minimumInteritemSpacingForSection(view, s).value_or(minimumInteritemSpacing) : minimumInteritemSpacing;
        Size header = d ? d->referenceSizeForHeader(view, s).value_or(headerReferenceSize) : headerReferenceSize;
        Size footer = d ? d->referenceSizeForFooter(view, s).value_or(footerReferenceSize) : footerReferenceSize;
        double headerAlong = vertical ? header.height : header.width;
        // A header without length gets no entry, so no view is requested for it. Headers and
        // footers span the full width across and ignore the section inset.
        if (headerAlong > 0)
            m_supplementary[{ elementKindSectionHeader, s }] = { { s, 0 }, rect(along, 0, headerAlong, across), elementKindSectionHeader };
        along += headerAlong;
        double insetBefore = vertical ? inset.top : inset.left, insetAfter = vertical ? inset.bottom : inset.right;
        double crossStart = vertical ? inset.left : inset.top, crossEnd = vertical ? inset.right : inset.bottom;
        // Insets wider than the view leave zero, not a negative width; each item then takes a line
        // of its own.
        double available = std::max(0.0, across - crossStart - crossEnd);
        along += insetBefore;
        int count = std::max(0, source->numberOfItems(view, s));
        struct Placed {
            int item;
            double alongSize, acrossSize;
        };
        std::vector<Placed> line;
        double lineUsed = 0;
        bool lineFull = false;
        // Places the collected line and moves along past it. A full line is spread to both edges:
        // with 320 available, three items of 100 and a spacing of 5, the gap is max(5, 20 / 2) =
        // 10, so they start at 0, 110 and 220. A line that is not full keeps the spacing of 5.
        auto flush = [&](bool full) {
            if (line.empty())
                return;
            double lineLength = 0;
            for (auto& p : line)
                lineLength = std::max(lineLength, p.alongSize);
            double total = 0;
            for (auto& p : line)
                total += p.acrossSize;
            double gap = itemSpacing;
            if (full && line.size() > 1)
                gap = std::max(itemSpacing, (available - total) / static_cast<double>(line.size() - 1));
            double c = crossStart;
            for (auto& p : line) {
                // Shorter items are centred in the line: an item of 30 in a line of 50 starts 10
                // further along.
                double a = along + (lineLength - p.alongSize) / 2;
                m_items[{ s, p.item }] = { { s, p.item }, rect(a, c, p.alongSize, p.acrossSize), {} };
                c += p.acrossSize + gap;
            }
            along += lineLength;
            line.clear();
            lineUsed = 0;
        };
        bool firstLine = true;
        for (int i = 0; i < count; ++i) {
            Size size = d ? d->sizeForItem(view, { s, i }).value_or(itemSize) : itemSize;
            double sizeAcross = vertical ? size.width : size.height;
            double sizeAlong = vertical ? size.height : size.width;
            double needed = line.empty() ? sizeAcross : lineUsed + itemSpacing + sizeAcross;
            // The small tolerance keeps rounding from pushing out an item that fits exactly, such
            // as the last of three thirds. An empty line accepts any item, so one that is too wide
            // still gets placed.
            if (!line.empty() && needed > available + 0.0001) {
                lineFull = true;
                flush(lineFull);
                // Added only when another line follows, so there is no line spacing after the last
                // one.
                along += lineSpacing;
                firstLine = false;
                needed = sizeAcross;
            }
            line.push_back({ i, sizeAlong, sizeAcross });
            lineUsed = needed;
        }
        (void)firstLine;
        // The last line is never stretched, so two items left over keep the normal spacing.
        flush(false);
        along += insetAfter;
        double footerAlong = vertical ? footer.height : footer.width;
        if (footerAlong > 0)
            m_supplementary[{ elementKindSectionFooter, s }] = { { s, 0 }, rect(along, 0, footerAlong, across), elementKindSectionFooter };
        along += footerAlong;
    }
    m_contentSize = vertical ? Size { across, along } : Size { along, across };
}

// Tests every stored frame, so the cost grows with the total number of items. Items come first,
// then headers and footers.
std::vector<LayoutAttributes> CollectionViewFlowLayout::attributesInRect(const Rect& r) const
{
    std::vector<LayoutAttributes> out;
    for (auto& [path, a] : m_items)
        if (a.frame.intersects(r))
            out.push_back(a);
    for (auto& [key, a] : m_supplementary)
        if (a.frame.intersects(r))
            out.push_back(a);
    return out;
}

// The pointer leads into the stored map and is valid only until the next prepare clears it, so
// callers should copy what they need to keep.
const LayoutAttributes* CollectionViewFlowLayout::attributesForItem(IndexPath path) const
{
    auto it = m_items.find(path);
    return it == m_items.end() ? nullptr : &it->second;
}

// Only the section of the path counts, as a section has at most one element of each kind.
const LayoutAttributes* CollectionViewFlowLayout::attributesForSupplementary(const std::string& kind, IndexPath path) const
{
    auto it = m_supplementary.find({ kind, path.section });
    return it == m_supplementary.end() ? nullptr : &it->second;
}

} // namespace kit
