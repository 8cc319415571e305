/*
 * Lays out rows, headers and footers from a data source and a delegate, and keeps views only for
 * what is on screen. rebuild() asks for counts and heights and stores them as positions in
 * m_sections; updateVisible() then compares those positions with bounds(), recycles the cells that
 * left and asks for the ones that came in. Changes that set m_dirty wait for the next layout pass
 * or the next query that calls rebuildIfNeeded(). m_updateDepth holds rebuilds back during a
 * batch, and m_updating stops a callback from starting one inside another.
 */
#include "kit/ui/TableView.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/ui/TableIndexView.h"

#include <algorithm>

namespace kit {

TableView::TableView(Style style)
    : TableView(Rect {}, style)
{
}

TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame)
    , m_style(style)
{
    alwaysBounceVertical = true;
    setBackgroundColor(Color::white());
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    // Nothing is asked of the new source here; the first questions come with the next rebuild.
    m_dataSource = std::move(dataSource);
    m_dirty = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = delegate;
    // The same object is also handed to the scroll view, which keeps its own weak reference for
    // the scrolling callbacks. An expired delegate locks to null and leaves both without one.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    m_dirty = true;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_headerView)
        m_headerView->removeFromSuperview();
    m_headerView = std::move(view);
    if (m_headerView)
        addSubview(m_headerView);
    // The header's height is read from its frame in rebuild(), so a later change of that height
    // moves the rows only after another rebuild.
    m_dirty = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_footerView)
        m_footerView->removeFromSuperview();
    m_footerView = std::move(view);
    if (m_footerView)
        addSubview(m_footerView);
    m_dirty = true;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    // Index 0 puts it behind everything; updateVisible() inserts cells at index 1 while it is
    // there, so they stay in front of it.
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
}

void TableView::registerClass(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> maker)
{
    // An empty maker yields null here, because calling an empty std::function would throw.
    m_cells.registerClass(identifier, [maker = std::move(maker)]() -> std::shared_ptr<ReusableView> { return maker ? maker() : nullptr; });
}

void TableView::registerHeaderFooterClass(const std::string& identifier, std::function<std::shared_ptr<ReusableView>()> maker)
{
    m_headers.registerClass(identifier, std::move(maker));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    return std::dynamic_pointer_cast<TableViewCell>(m_cells.dequeue(identifier));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    auto cell = dequeueReusableCell(identifier);
    // A maker that is registered but returns null is not logged; the caller just gets null.
    if (!cell && !m_cells.isRegistered(identifier))
        KIT_LOG_ERROR() << "kit: no cell registered for reuse identifier \"" << identifier << "\"";
    return cell;
}

std::shared_ptr<ReusableView> TableView::dequeueReusableHeaderFooterView(const std::string& identifier)
{
    return m_headers.dequeue(identifier);
}

void TableView::reloadData()
{
    ++m_reloadCount;
    // Inside a batch the rebuild() below returns at once, and the mark stays set until the batch
    // ends.
    m_dirty = true;
    rebuild();
}

// The row and section changes below ignore their animation, and the whole table is laid out again
// from the data source. The source must therefore already hold the new data when the rebuild runs:
// at once outside a batch, at the outermost endUpdates() inside one.
void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) { rebuild(); }
void TableView::reloadRows(const std::vector<IndexPath>&, TableViewRowAnimation) { rebuild(); }
void TableView::insertRows(const std::vector<IndexPath>&, TableViewRowAnimation) { rebuild(); }
void TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation)
{
    // Rebuilt cells are marked selected by looking up their path in m_selected, so deleted paths
    // have to leave it before the rebuild.
    for (auto& r : rows)
        m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), r), m_selected.end());
    rebuild();
}
void TableView::insertSections(const std::vector<int>&, TableViewRowAnimation) { rebuild(); }
void TableView::deleteSections(const std::vector<int>&, TableViewRowAnimation) { rebuild(); }

void TableView::endUpdates()
{
    // Only the outermost call rebuilds: with two nested batches the depth goes from 2 to 1 without
    // work, then to 0 with a rebuild. A call without an open batch does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        rebuild();
}

void TableView::performBatchUpdates(const std::function<void()>& updates, OnceCallback<void(bool)> completion)
{
    beginUpdates();
    if (updates)
        updates();
    endUpdates();
    completion.requireRun("TableView::performBatchUpdates");
    // Queued after endUpdates(), so when this is the outermost batch the completion finds the
    // table already rebuilt.
    if (completion)
        mainQueue().async([completion = std::move(completion)]() mutable { completion(true); });
}

void TableView::rebuildIfNeeded()
{
    if (m_dirty)
        rebuild();
}

void TableView::recycleAll()
{
    auto d = tableDelegate();
    for (auto& [path, cell] : m_visible) {
        if (d)
            d->didEndDisplayingCell(*this, *cell, path);
        // A cell without an identifier could not be asked for again, so it is dropped instead of
        // pooled.
        if (cell->reuseIdentifier().empty())
            cell->removeFromSuperview();
        else
            m_cells.enqueue(cell);
    }
    m_visible.clear();
    for (auto* shown : { &m_visibleHeaders, &m_visibleFooters }) {
        for (auto& [section, view] : *shown) {
            // The delegate may supply any View as a header or footer; only a ReusableView with an
            // identifier can go back to the pool.
            auto reusable = std::dynamic_pointer_cast<ReusableView>(view);
            if (reusable && !reusable->reuseIdentifier().empty())
                m_headers.enqueue(reusable);
            else
                view->removeFromSuperview();
        }
        shown->clear();
    }
}

void TableView::rebuild()
{
    // Returning before m_dirty is cleared keeps a pending mark alive for the next try.
    if (m_updateDepth > 0 || m_updating)
        return;
    m_updating = true;
    // Cleared before the callbacks below, so a mark set by one of them survives. updateVisible()
    // at the end then does nothing, and the positions are worked out again by the next rebuild.
    m_dirty = false;
    recycleAll();
    m_sections.clear();
    auto source = dataSource();
    auto d = tableDelegate();
    double y = 0;
    if (m_headerView) {
        Rect f = m_headerView->frame();
        m_headerView->setFrame({ 0, 0, bounds().width(), f.height() });
        y = f.height();
    }
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        SectionGeometry g;
        // The height comes from the first of these that gives one: a non-negative answer from the
        // delegate, a non-negative fixed height of the table, then 28 if there is a view or title,
        // else 0. A view asked for here only shows that there is content; placeSupplementary()
        // asks again for the one to display.
        auto supplementaryHeight = [&](bool header) {
            std::optional<double> asked = d ? (header ? d->heightForHeader(*this, s) : d->heightForFooter(*this, s)) : std::nullopt;
            if (asked && *asked >= 0)
                return *asked;
            double fixed = header ? sectionHeaderHeight : sectionFooterHeight;
            if (fixed >= 0)
                return fixed;
            bool hasContent = header ? ((d && d->viewForHeader(*this, s)) || source->titleForHeader(*this, s).has_value())
                                     : ((d && d->viewForFooter(*this, s)) || source->titleForFooter(*this, s).has_value());
            return hasContent ? 28.0 : 0.0;
        };
        // Positions run down the content without gaps. A first section with a header of 28, three
        // rows of 44 and no table header gets rows at 28, 72 and 116 and its footer at 160.
        g.headerY = y;
        g.headerHeight = supplementaryHeight(true);
        y += g.headerHeight;
        int rows = std::max(0, source->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            std::optional<double> asked = d ? d->heightForRow(*this, { s, r }) : std::nullopt;
            // A negative height means not given: with no answer from the delegate, rowHeight -1
            // and an estimate of 60, the row is 60 high. The estimate is final, as cells are not
            // measured afterwards.
            double h = asked && *asked >= 0 ? *asked : rowHeight;
            if (h < 0)
                h = estimatedRowHeight > 0 ? estimatedRowHeight : 44;
            g.rowY.push_back(y);
            g.rowHeight.push_back(h);
            y += h;
        }
        g.footerY = y;
        g.footerHeight = supplementaryHeight(false);
        y += g.footerHeight;
        m_sections.push_back(std::move(g));
    }
    if (m_footerView) {
        Rect f = m_footerView->frame();
        m_footerView->setFrame({ 0, y, bounds().width(), f.height() });
        y += f.height();
    }
    // Set while m_updating still holds, so an offset change that this brings about cannot place
    // cells halfway through.
    setContentSize({ bounds().width(), y });
    m_updating = false;
    // Must come before updateVisible(), which reserves room at the end of each new cell depending
    // on whether the index strip exists.
    updateSectionIndex();
    updateVisible();
}

void TableView::updateSectionIndex()
{
    auto source = dataSource();
    std::vector<std::string> titles = source ? source->sectionIndexTitles(*this) : std::vector<std::string> {};
    if (titles.empty()) {
        if (m_indexView)
            m_indexView->removeFromSuperview();
        m_indexView = nullptr;
        return;
    }
    if (!m_indexView) {
        m_indexView = std::make_shared<TableIndexView>();
        m_indexView->setIdentifier("sectionIndex");
        // The table owns the strip and the strip owns this action, so a strong reference back to
        // the table would keep both alive forever.
        std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(sharedView());
        m_indexView->addAction(ControlEvent::ValueChanged, weakBind(weak, [](TableView& table, Control& control) {
            table.scrollToIndexTitle(static_cast<TableIndexView&>(control).chosenIndex());
        }));
        addSubview(m_indexView);
    }
    // setTitles() forgets the chosen title, so an unchanged list is left alone.
    if (titles != m_indexView->titles())
        m_indexView->setTitles(std::move(titles));
    m_indexView->textColor = sectionIndexColor;
    m_indexView->setBackgroundColor(sectionIndexBackgroundColor);
}

void TableView::placeSectionIndex()
{
    if (!m_indexView)
        return;
    // The strip stays put while the rows scroll under it.
    Rect visible = bounds();
    // bounds() starts at the scroll offset: a table 320 wide and scrolled down by 100 puts the
    // strip at x 305, y 100. It therefore has to be placed again after every scroll.
    m_indexView->setFrame({ visible.maxX() - TableIndexView::width, visible.minY(), TableIndexView::width, visible.height() });
    bringSubviewToFront(m_indexView.get());
}

void TableView::scrollToIndexTitle(int index)
{
    auto source = dataSource();
    if (!source || !m_indexView || index < 0 || index >= static_cast<int>(m_indexView->titles().size()))
        return;
    // The data source decides which section a title stands for, since there may be fewer titles
    // than sections. An answer out of range leaves the table where it is.
    int section = source->sectionForIndexTitle(*this, m_indexView->titles()[static_cast<size_t>(index)], index);
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return;
    // Sections near the end cannot reach the top: without insets, in content 1000 high seen
    // through 400, a section at 900 scrolls to 600.
    double y = std::clamp(rectForSection(section).minY(), minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y }, false);
}

void TableView::placeSupplementary(std::map<int, std::shared_ptr<View>>& shown, int section, bool header, const Rect& visible)
{
    Rect r = header ? rectForHeader(section) : rectForFooter(section);
    bool inside = r.height() > 0 && r.intersects(visible);
    // A plain table's section header sticks to the top while its section
    // scrolls by, and is pushed up by the end of its section.
    if (header && m_style == Style::Plain && r.height() > 0) {
        Rect whole = rectForSection(section);
        double top = visible.y() + contentInset().top;
        // For a section from 100 to 400 with a header of 28, the lowest place is 372. With the
        // viewport's top at 200 the header sits at 200; at 390 it stays at 372, so only its last
        // 10 points show.
        double lowest = std::max(r.y(), whole.maxY() - r.height());
        r.origin.y = std::clamp(top, r.y(), lowest);
        inside = whole.intersects(visible) && r.intersects(visible);
    }
    auto it = shown.find(section);
    if (!inside) {
        if (it != shown.end()) {
            auto reusable = std::dynamic_pointer_cast<ReusableView>(it->second);
            if (reusable && !reusable->reuseIdentifier().empty())
                m_headers.enqueue(reusable);
            else
                it->second->removeFromSuperview();
            shown.erase(it);
        }
        return;
    }
    // A view already on screen is only moved, without asking the delegate again. The pinned header
    // is raised above its neighbours, and updateVisible() raises the index strip over it
    // afterwards.
    if (it != shown.end()) {
        it->second->setFrame(r);
        if (header && m_style == Style::Plain)
            bringSubviewToFront(it->second.get());
        return;
    }
    auto d = tableDelegate();
    auto source = dataSource();
    std::shared_ptr<View> view = d ? (header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr;
    // The delegate's view wins; a title from the data source is used only when there is none.
    if (!view && source) {
        auto title = header ? source->titleForHeader(*this, section) : source->titleForFooter(*this, section);
        if (title) {
            auto plain = std::make_shared<TableViewHeaderFooterView>();
            plain->textLabel()->setText(*title);
            view = plain;
        }
    }
    if (!view)
        return;
    view->setFrame(r);
    addSubview(view);
    // Recorded before the delegate is told, so headerView() or footerView() called from that
    // callback already finds it.
    shown[section] = view;
    if (d) {
        if (header)
            d->willDisplayHeaderView(*this, *view, section);
        else
            d->willDisplayFooterView(*this, *view, section);
    }
}

void TableView::updateVisible()
{
    // While dirty, m_sections may no longer match the data source, and asking for cells by those
    // paths could name rows that are gone.
    if (m_updating || m_dirty)
        return;
    auto source = dataSource();
    if (!source)
        return;
    Rect visible = bounds();
    auto d = tableDelegate();
    // Recycle rows that left the viewport.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!rectForRow(it->first).intersects(visible)) {
            if (d)
                d->didEndDisplayingCell(*this, *it->second, it->first);
            if (it->second->reuseIdentifier().empty())
                it->second->removeFromSuperview();
            else
                m_cells.enqueue(it->second);
            it = m_visible.erase(it);
        } else
            ++it;
    }
    for (int s = 0; s < static_cast<int>(m_sections.size()); ++s) {
        auto& g = m_sections[static_cast<size_t>(s)];
        placeSupplementary(m_visibleHeaders, s, true, visible);
        for (int r = 0; r < static_cast<int>(g.rowY.size()); ++r) {
            IndexPath path { s, r };
            Rect rect = rectForRow(path);
            // A row already on screen keeps its cell, so cellForRow() is asked once each time a
            // row comes into view. If it returns null, the row stays blank and is asked for again
            // on the next pass.
            if (!rect.intersects(visible) || m_visible.count(path))
                continue;
            auto cell = source->cellForRow(*this, path);
            if (!cell)
                continue;
            cell->setFrame(rect);
            // Rows end before the section index strip, so their controls stay clear of its letters.
            cell->setTrailingReserve(m_indexView ? TableIndexView::width : 0);
            // Set on every cell, because a reused one may still carry the state of its former row.
            cell->setSelected(std::find(m_selected.begin(), m_selected.end(), path) != m_selected.end());
            // Cells go in at the back, in front of the background view only, so headers, footers
            // and the index strip stay above them.
            insertSubview(cell, m_backgroundView ? 1 : 0);
            m_visible[path] = cell;
            if (d)
                d->willDisplayCell(*this, *cell, path);
        }
        placeSupplementary(m_visibleFooters, s, false, visible);
    }
    placeSectionIndex();
}

void TableView::layoutSubviews()
{
    // Following bounds() keeps the background still while the content scrolls.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_dirty)
        rebuild();
    else
        updateVisible();
}

void TableView::setBounds(const Rect& rect)
{
    // Compared before the base call replaces the old bounds. Only the width counts: the stored
    // layout depends on it, while the origin changes with every scroll and must not cause a
    // rebuild.
    bool resized = rect.size.width != bounds().width();
    ScrollView::setBounds(rect);
    if (resized)
        m_dirty = true;
}

void TableView::didChangeContentOffset() { updateVisible(); }

int TableView::numberOfSections()
{
    // Queries see pending changes at once, except inside a batch, where the rebuild is held back
    // and the old count is returned.
    rebuildIfNeeded();
    return static_cast<int>(m_sections.size());
}

int TableView::numberOfRows(int section)
{
    rebuildIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    return static_cast<int>(m_sections[static_cast<size_t>(section)].rowY.size());
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath path)
{
    rebuildIfNeeded();
    // Finds only rows on screen; it gives null for the rest and does not ask the data source for a
    // cell.
    auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (auto& [path, c] : m_visible)
        if (c.get() == cell)
            return path;
    return std::nullopt;
}

// Only the height of the point matters. Each row includes its top edge but not its bottom one, so
// with rows at 28 and 72, both 44 high, a point at 72 belongs to the second. Headers and footers
// give nullopt.
std::optional<IndexPath> TableView::indexPathForRow(Point p)
{
    rebuildIfNeeded();
    for (int s = 0; s < static_cast<int>(m_sections.size()); ++s) {
        auto& g = m_sections[static_cast<size_t>(s)];
        for (int r = 0; r < static_cast<int>(g.rowY.size()); ++r)
            if (p.y >= g.rowY[static_cast<size_t>(r)] && p.y < g.rowY[static_cast<size_t>(r)] + g.rowHeight[static_cast<size_t>(r)])
                return IndexPath { s, r };
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    rebuildIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [path, cell] : m_visible)
        out.push_back(path);
    return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    rebuildIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [path, cell] : m_visible)
        out.push_back(cell);
    return out;
}

std::shared_ptr<View> TableView::headerView(int section)
{
    auto it = m_visibleHeaders.find(section);
    return it == m_visibleHeaders.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerView(int section)
{
    auto it = m_visibleFooters.find(section);
    return it == m_visibleFooters.end() ? nullptr : it->second;
}

Rect TableView::rectForRow(IndexPath path)
{
    // The rect functions read the stored layout without rebuilding it, as updateVisible() calls
    // them in the middle of its loops. Callers that need fresh positions must call
    // rebuildIfNeeded() first.
    if (path.section < 0 || path.section >= static_cast<int>(m_sections.size()))
        return {};
    auto& g = m_sections[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(g.rowY.size()))
        return {};
    return { 0, g.rowY[static_cast<size_t>(path.row)], bounds().width(), g.rowHeight[static_cast<size_t>(path.row)] };
}

Rect TableView::rectForHeader(int section)
{
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    auto& g = m_sections[static_cast<size_t>(section)];
    return { 0, g.headerY, bounds().width(), g.headerHeight };
}

Rect TableView::rectForFooter(int section)
{
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    auto& g = m_sections[static_cast<size_t>(section)];
    return { 0, g.footerY, bounds().width(), g.footerHeight };
}

Rect TableView::rectForSection(int section)
{
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    auto& g = m_sections[static_cast<size_t>(section)];
    // Spans header, rows and footer; the pinned header relies on its bottom edge to know when to
    // give way.
    return { 0, g.headerY, bounds().width(), g.footerY + g.footerHeight - g.headerY };
}

void TableView::selectRow(std::optional<IndexPath> path, bool, TableViewScrollPosition position)
{
    // A null path clears the selection even when several rows may be selected. The delegate is not
    // told of anything here; userSelectRow() does that for taps.
    if (!allowsMultipleSelection || !path) {
        for (auto& old : m_selected)
            if (auto cell = cellForRow(old))
                cell->setSelected(false);
        m_selected.clear();
    }
    if (!path)
        return;
    if (std::find(m_selected.begin(), m_selected.end(), *path) == m_selected.end())
        m_selected.push_back(*path);
    // A row off screen has no cell to mark now; updateVisible() marks it from m_selected when it
    // appears.
    if (auto cell = cellForRow(*path))
        cell->setSelected(true);
    if (position != TableViewScrollPosition::None)
        scrollToRow(*path, position, false);
}

void TableView::deselectRow(IndexPath path, bool)
{
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), path), m_selected.end());
    if (auto cell = cellForRow(path))
        cell->setSelected(false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    // With several rows selected this is the one selected earliest.
    return m_selected.front();
}

void TableView::userSelectRow(IndexPath path)
{
    // An unknown section counts as zero rows, so a path into it is refused too.
    if (!allowsSelection || path.row >= numberOfRows(path.section))
        return;
    auto d = tableDelegate();
    if (d && !d->shouldHighlightRow(*this, path))
        return;
    // The delegate may send the selection to another row or refuse it with nullopt.
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, path) : path;
    if (!target)
        return;
    // With multiple selection, a tap on a selected row turns it off.
    if (allowsMultipleSelection && std::find(m_selected.begin(), m_selected.end(), *target) != m_selected.end()) {
        deselectRow(*target, false);
        if (d)
            d->didDeselectRow(*this, *target);
        return;
    }
    // Copied before selectRow() empties m_selected, so the delegate can still be told which row
    // lost the selection. Tapping the selected row again reports only didSelectRow().
    std::vector<IndexPath> previous = allowsMultipleSelection ? std::vector<IndexPath> {} : m_selected;
    selectRow(*target, false, TableViewScrollPosition::None);
    if (d) {
        for (auto& old : previous)
            if (old != *target)
                d->didDeselectRow(*this, old);
        d->didSelectRow(*this, *target);
    }
}

bool TableView::commitDelete(IndexPath path)
{
    auto source = dataSource();
    if (!source || !source->canEditRow(*this, path))
        return false;
    auto d = tableDelegate();
    if (d && d->editingStyleForRow(*this, path) != TableViewCellEditingStyle::Delete)
        return false;
    // The table removes nothing itself: the data source changes its data and then calls
    // deleteRows() or reloads. The result only says that it was asked.
    source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

std::vector<ContextualAction> TableView::swipeActions(IndexPath path)
{
    auto source = dataSource();
    if (!source || !source->canEditRow(*this, path))
        return {};
    auto d = tableDelegate();
    return d ? d->trailingSwipeActions(*this, path) : std::vector<ContextualAction> {};
}

void TableView::scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated)
{
    rebuildIfNeeded();
    Rect r = rectForRow(path);
    // A row that exists but has no height may still be scrolled to; one past the end of its
    // section returns here.
    if (r.isEmpty() && r.height() == 0 && numberOfRows(path.section) <= path.row)
        return;
    // What the insets cover (a bar, the window's bottom overlays) does not count as in view.
    const EdgeInsets insets = adjustedContentInset();
    // From here y is the top of the uncovered area in content coordinates and h its height. An
    // offset of 100 with insets of 64 and 49 in a table 600 high gives y 164 and h 487.
    double y = contentOffset().y + insets.top;
    double h = std::max(0.0, bounds().height() - insets.top - insets.bottom);
    // In a plain table the section's header sticks to the top: the row goes below it.
    const double pinned = m_style == Style::Plain ? rectForHeader(path.section).height() : 0;
    switch (position) {
    case TableViewScrollPosition::Top: y = r.minY() - pinned; break;
    case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
    // Moves only as far as needed, and not at all for a row in full view. With y 164 and h 487, a
    // row from 700 to 744 ends below 651, so y becomes 257 and the offset 193.
    case TableViewScrollPosition::None:
        if (r.minY() - pinned < y)
            y = r.minY() - pinned;
        else if (r.maxY() > y + h)
            y = r.maxY() - h;
        break;
    }
    // Back from the uncovered area to a scroll offset, which is then kept within the scrollable
    // range.
    y -= insets.top;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y }, animated);
}

void TableView::setEditing(bool editing, bool) { isEditing = editing; }

} // namespace kit
