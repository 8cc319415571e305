/*
 * Shows a data source's items as cells, keeping views only for those that meet the bounds. A
 * change of layout, source, delegate or size sets m_dirty; the next layout pass, or a query such
 * as cellForItem, then runs rebuild, which recycles the views on show, reads the counts, has the
 * layout place the items and ends in updateVisible. Scrolling runs updateVisible alone. m_updating
 * holds both back during a batch or a rebuild. Selection is kept as index paths in m_selected,
 * apart from the cells, so it outlives their recycling; the touch methods add the delegate calls
 * around it.
 */
#include "kit/ui/CollectionView.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"

#include <algorithm>

namespace kit {

namespace {
// Joins both parts so one pool can serve several kinds: kind "head" with identifier "big" is
// stored as "head/big", apart from "foot/big".
std::string supplementaryKey(const std::string& kind, const std::string& identifier) { return kind + "/" + identifier; }
}

CollectionView::CollectionView(std::shared_ptr<CollectionViewFlowLayout> layout)
    : CollectionView(Rect {}, std::move(layout))
{
}

// A null layout is replaced by a default one. With setLayout refusing null too, m_layout is never
// null, and the rest of the class uses it unchecked.
CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
{
}

void CollectionView::setLayout(std::shared_ptr<CollectionViewFlowLayout> layout)
{
    if (!layout)
        return;
    m_layout = std::move(layout);
    m_dirty = true;
    setNeedsLayout();
}

// Held weakly, so the caller must keep the source alive. The counts and cells on show came from
// the old source, hence the full rebuild at the next layout pass.
void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    m_dirty = true;
    setNeedsLayout();
}

// The scroll view gets the same object for its own callbacks, or an empty pointer if the delegate
// has already gone. Layout is redone because the delegate may override item sizes, insets and
// spacing.
void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    m_dirty = true;
    setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    // Index 0 puts it behind the cells already added.
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
}

void CollectionView::registerClass(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> maker)
{
    // The wrapper turns an empty maker into a null view; calling an empty std::function would
    // throw.
    m_cells.registerClass(identifier, [maker = std::move(maker)]() -> std::shared_ptr<ReusableView> { return maker ? maker() : nullptr; });
}

void CollectionView::registerSupplementaryClass(const std::string& kind, const std::string& identifier, std::function<std::shared_ptr<ReusableView>()> maker)
{
    m_supplementaryPool.registerClass(supplementaryKey(kind, identifier), std::move(maker));
}

void CollectionView::registerSupplementaryNib(const std::string& nibName, const std::string& kind, const std::string& identifier)
{
    m_supplementaryPool.registerNib(nibName, supplementaryKey(kind, identifier));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    // The cast yields null when the pool's view is not a CollectionViewCell. That case is not
    // logged, since the message is only for an identifier that was never registered.
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(m_cells.dequeue(identifier));
    if (!cell && !m_cells.isRegistered(identifier))
        KIT_LOG_ERROR() << "kit: no collection cell registered for reuse identifier \"" << identifier << "\"";
    return cell;
}

std::shared_ptr<ReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier, IndexPath)
{
    auto view = m_supplementaryPool.dequeue(supplementaryKey(kind, identifier));
    if (!view && !m_supplementaryPool.isRegistered(supplementaryKey(kind, identifier)))
        KIT_LOG_ERROR() << "kit: no supplementary view registered for \"" << kind << "\" / \"" << identifier << "\"";
    return view;
}

// Rebuilds at once instead of waiting for a layout pass. Inside a batch the rebuild is put off to
// the end of the batch, but the call is still counted.
void CollectionView::reloadData()
{
    ++m_reloadCount;
    m_dirty = true;
    rebuild();
}

// Only the selection is edited here; the new counts come from the data source, which must have
// dropped the items by the time rebuild runs. Deleted paths leave m_selected so that an item later
// shown at the same path does not appear selected.
void CollectionView::deleteItems(const std::vector<IndexPath>& items)
{
    for (auto& p : items)
        m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), p), m_selected.end());
    rebuild();
}

// While m_updating is set, each rebuild asked for by the updates returns at once, so three inserts
// and a delete cost one rebuild, made after the flag is cleared.
void CollectionView::performBatchUpdates(const std::function<void()>& updates, OnceCallback<void(bool)> completion)
{
    m_updating = true;
    if (updates)
        updates();
    m_updating = false;
    rebuild();
    completion.requireRun("CollectionView::performBatchUpdates");
    // Queued, not called here, so the completion runs after this method has returned and the new
    // cells are in place.
    if (completion)
        mainQueue().async([completion = std::move(completion)]() mutable { completion(true); });
}

// Empties the screen before a rebuild. The delegate hears of each cell while it still has its
// path. A view with no reuse identifier could never be dequeued again, so it is taken out of the
// hierarchy instead of pooled.
void CollectionView::recycleAll()
{
    auto d = collectionDelegate();
    for (auto& [path, cell] : m_visible) {
        if (d)
            d->didEndDisplayingCell(*this, *cell, path);
        if (cell->reuseIdentifier().empty())
            cell->removeFromSuperview();
        else
            m_cells.enqueue(cell);
    }
    m_visible.clear();
    for (auto& [key, view] : m_visibleSupplementary) {
        if (view->reuseIdentifier().empty())
            view->removeFromSuperview();
        else
            m_supplementaryPool.enqueue(view);
    }
    m_visibleSupplementary.clear();
}

void CollectionView::rebuild()
{
    if (m_updating)
        return;
    // Set while the source, delegate and layout are called, so that a callback asking for a
    // rebuild, or a scroll change from setContentSize, cannot start on half-built state.
    m_updating = true;
    m_dirty = false;
    recycleAll();
    // Negative counts are read as zero. With no source the list stays empty and the layout places
    // nothing.
    m_counts.clear();
    if (auto source = dataSource()) {
        int sections = std::max(0, source->numberOfSections(*this));
        for (int s = 0; s < sections; ++s)
            m_counts.push_back(std::max(0, source->numberOfItems(*this, s)));
    }
    m_layout->prepare(*this);
    setContentSize(m_layout->contentSize());
    // Must be cleared before the next call, as updateVisible does nothing while it is set.
    m_updating = false;
    updateVisible();
}

// Brings the views in line with the bounds: first it releases those that left, then it asks for
// those that came in. In that order a cell that has just scrolled out is in the pool when the
// source dequeues one for a new item. It returns early when dirty, because the layout's frames may
// then be out of date.
void CollectionView::updateVisible()
{
    if (m_updating || m_dirty)
        return;
    auto source = dataSource();
    if (!source)
        return;
    auto d = collectionDelegate();
    Rect visible = bounds();
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        auto attributes = m_layout->attributesForItem(it->first);
        if (!attributes || !attributes->frame.intersects(visible)) {
            if (d)
                d->didEndDisplayingCell(*this, *it->second, it->first);
            if (it->second->reuseIdentifier().empty())
                it->second->removeFromSuperview();
            else
                m_cells.enqueue(it->second);
            // erase returns the following entry, so the loop goes on without touching the removed
            // one.
            it = m_visible.erase(it);
        } else
            ++it;
    }
    for (auto it = m_visibleSupplementary.begin(); it != m_visibleSupplementary.end();) {
        // The layout looks these up by kind and section alone, so the item number 0 is only a
        // filler.
        auto attributes = m_layout->attributesForSupplementary(it->first.first, { it->first.second, 0 });
        if (!attributes || !attributes->frame.intersects(visible)) {
            if (it->second->reuseIdentifier().empty())
                it->second->removeFromSuperview();
            else
                m_supplementaryPool.enqueue(it->second);
            it = m_visibleSupplementary.erase(it);
        } else
            ++it;
    }
    for (auto& a : m_layout->attributesInRect(visible)) {
        // An empty kind marks an item; headers and footers carry theirs.
        if (a.elementKind.empty()) {
            if (m_visible.count(a.indexPath))
                continue;
            auto cell = source->cellForItem(*this, a.indexPath);
            if (!cell)
                continue;
            cell->setFrame(a.frame);
            // Set for both outcomes, since a reused cell may have shown another item before.
            cell->setSelected(std::find(m_selected.begin(), m_selected.end(), a.indexPath) != m_selected.end());
            addSubview(cell);
            m_visible[a.indexPath] = cell;
            // Told last, when the cell has its frame and selection and can be found through
            // cellForItem.
            if (d)
                d->willDisplayCell(*this, *cell, a.indexPath);
        } else {
            std::pair<std::string, int> key { a.elementKind, a.indexPath.section };
            if (m_visibleSupplementary.count(key))
                continue;
            auto view = source->viewForSupplementaryElement(*this, a.elementKind, a.indexPath);
            if (!view)
                continue;
            view->setFrame(a.frame);
            addSubview(view);
            m_visibleSupplementary[key] = view;
        }
    }
}

void CollectionView::layoutSubviews()
{
    // Bounds move with the scroll offset, so taking all of them keeps the background behind the
    // part in view.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_dirty)
        rebuild();
    else
        updateVisible();
}

// A new size can change where lines break, so it calls for a rebuild; a new origin is mere
// scrolling. The sizes are compared first because the base call overwrites the old one.
void CollectionView::setBounds(const Rect& rect)
{
    bool resized = rect.size != bounds().size;
    ScrollView::setBounds(rect);
    if (resized)
        m_dirty = true;
}

void CollectionView::didChangeContentOffset() { updateVisible(); }

int CollectionView::numberOfSections()
{
    if (m_dirty)
        rebuild();
    return static_cast<int>(m_counts.size());
}

int CollectionView::numberOfItems(int section)
{
    if (m_dirty)
        rebuild();
    return section >= 0 && section < static_cast<int>(m_counts.size()) ? m_counts[static_cast<size_t>(section)] : 0;
}

// Gives null for an item outside the bounds even if it exists, as only items on show have cells.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(IndexPath path)
{
    if (m_dirty)
        rebuild();
    auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const
{
    for (auto& [path, c] : m_visible)
        if (c.get() == cell)
            return path;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItem(Point p)
{
    if (m_dirty)
        rebuild();
    // The 1 by 1 probe can reach a neighbour: at x 99.5 it also meets an item starting at 100. The
    // contains test keeps only the item under the point itself.
    for (auto& a : m_layout->attributesInRect({ p.x, p.y, 1, 1 }))
        if (a.elementKind.empty() && a.frame.contains(p))
            return a.indexPath;
    return std::nullopt;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    if (m_dirty)
        rebuild();
    std::vector<IndexPath> out;
    for (auto& [path, cell] : m_visible)
        out.push_back(path);
    return out;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    if (m_dirty)
        rebuild();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& [path, cell] : m_visible)
        out.push_back(cell);
    return out;
}

std::shared_ptr<ReusableView> CollectionView::supplementaryView(const std::string& kind, IndexPath path)
{
    auto it = m_visibleSupplementary.find({ kind, path.section });
    return it == m_visibleSupplementary.end() ? nullptr : it->second;
}

// Answers from the layout, so it also works for items that have no cell at the moment, which
// scrollToItem relies on.
std::optional<Rect> CollectionView::frameForItem(IndexPath path)
{
    if (m_dirty)
        rebuild();
    auto a = m_layout->attributesForItem(path);
    return a ? std::optional<Rect>(a->frame) : std::nullopt;
}

bool CollectionView::isVerticalList() const
{
    const auto& flow = layout();
    return !flow || flow->scrollDirection == CollectionViewFlowLayout::ScrollDirection::Vertical;
}

void CollectionView::scrollToItem(IndexPath path, CollectionViewScrollPosition position, bool animated)
{
    auto frame = frameForItem(path);
    if (!frame)
        return;
    Point offset = contentOffset();
    Rect b = bounds();
    switch (position) {
    case CollectionViewScrollPosition::Top: offset.y = frame->minY(); break;
    case CollectionViewScrollPosition::CenteredVertically: offset.y = frame->midY() - b.height() / 2; break;
    case CollectionViewScrollPosition::Bottom:
        // Measures to the bottom of the area left clear by the insets added beyond contentInset.
        // With a height of 400, an adjusted bottom of 84 and a content bottom of 50, 366 remain,
        // so an item ending at 500 gives offset 134.
        offset.y = frame->maxY() - (b.height() - (adjustedContentInset().bottom - contentInset().bottom));
        break;
    case CollectionViewScrollPosition::Left: offset.x = frame->minX(); break;
    case CollectionViewScrollPosition::CenteredHorizontally: offset.x = frame->midX() - b.width() / 2; break;
    case CollectionViewScrollPosition::Right: offset.x = frame->maxX() - b.width(); break;
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(*frame, animated);
        return;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Items near either end cannot reach the asked position; the offset stops at the scroll limit.
    offset = { std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y) };
    setContentOffset(offset, animated);
}

// Selects from code and tells the delegate nothing. A null path clears the selection, and in
// single mode the old selection is cleared before the new one is added. A path already selected is
// not stored twice.
void CollectionView::selectItem(std::optional<IndexPath> path, bool animated, CollectionViewScrollPosition position)
{
    if (!allowsMultipleSelection || !path) {
        for (auto& old : m_selected)
            if (auto cell = cellForItem(old))
                cell->setSelected(false);
        m_selected.clear();
    }
    if (!path)
        return;
    if (std::find(m_selected.begin(), m_selected.end(), *path) == m_selected.end())
        m_selected.push_back(*path);
    if (auto cell = cellForItem(*path))
        cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItem(*path, position, animated);
}

void CollectionView::deselectItem(IndexPath path, bool)
{
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), path), m_selected.end());
    if (auto cell = cellForItem(path))
        cell->setSelected(false);
}

// Only turning the highlight on asks the delegate. If it refused, the cell never changed, so the
// later call to turn it off finds nothing to do and reports nothing.
void CollectionView::userHighlightItem(IndexPath path, bool highlighted)
{
    auto d = collectionDelegate();
    if (highlighted && d && !d->shouldHighlightItem(*this, path))
        return;
    auto cell = cellForItem(path);
    if (!cell || cell->isHighlighted() == highlighted)
        return;
    cell->setHighlighted(highlighted);
    if (d) {
        if (highlighted)
            d->didHighlightItem(*this, path);
        else
            d->didUnhighlightItem(*this, path);
    }
}

void CollectionView::userSelectItem(IndexPath path)
{
    // numberOfItems rebuilds first if needed, so the path is checked against current counts.
    if (!allowsSelection || path.item() >= numberOfItems(path.section))
        return;
    auto d = collectionDelegate();
    // Asked again here because touchesEnded calls this whether or not the highlight was granted; a
    // refused highlight must also stop the selection.
    if (d && !d->shouldHighlightItem(*this, path))
        return;
    if (d && !d->shouldSelectItem(*this, path))
        return;
    // With multiple selection, a second tap on a selected item deselects it.
    if (allowsMultipleSelection && std::find(m_selected.begin(), m_selected.end(), path) != m_selected.end()) {
        deselectItem(path, false);
        if (d)
            d->didDeselectItem(*this, path);
        return;
    }
    // Copied before selectItem clears m_selected. With item 2 selected, a tap on item 5 reports
    // the deselection of 2, then the selection of 5; a tap on 2 again reports only its selection.
    std::vector<IndexPath> previous = allowsMultipleSelection ? std::vector<IndexPath> {} : m_selected;
    selectItem(path, false, CollectionViewScrollPosition::None);
    if (d) {
        for (auto& old : previous)
            if (old != path)
                d->didDeselectItem(*this, old);
        d->didSelectItem(*this, path);
    }
}

} // namespace kit
