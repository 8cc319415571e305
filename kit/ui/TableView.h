// TableView: rows in sections, made on demand from a data source and
// recycled by reuse identifier.
//
// The table asks its data source for counts and cells and its delegate for
// heights and header/footer views, lays out every row's rectangle, and keeps
// cells only for the rows inside its bounds (the content offset and size):
// rows that scroll out are recycled, rows that scroll in are asked for.
// dequeue returns nullptr until the identifier is registered (a class maker
// or a nib). The first layout, reloadData and the row updates query the
// data source; reloadData is counted so tests can tell whether it ran.
// Selection from a touch asks willSelect, then tells didSelect.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusePool.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TableViewHeaderFooterView.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableView;
class TableIndexView;

enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// A swipe action on a row ("Delete"); the handler gets a completion to call when done.
struct ContextualAction {
    enum class Style { Normal, Destructive };
    Style style = Style::Normal;
    std::string title;
    std::optional<Color> backgroundColor;
    ImagePtr image;
    std::function<void(OnceCallback<void(bool)>)> handler;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooter(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
    virtual int sectionForIndexTitle(TableView&, const std::string&, int index) { return index; }
    virtual bool canEditRow(TableView&, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) { }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) { }
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, IndexPath) { }
    virtual void willDisplayHeaderView(TableView&, View&, int /*section*/) { }
    virtual void willDisplayFooterView(TableView&, View&, int /*section*/) { }
    virtual bool shouldHighlightRow(TableView&, IndexPath) { return true; }
    // Returns the row to select instead, or nullopt to refuse.
    virtual std::optional<IndexPath> willSelectRow(TableView&, IndexPath path) { return path; }
    virtual void didSelectRow(TableView&, IndexPath) { }
    virtual void didDeselectRow(TableView&, IndexPath) { }
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath) { return TableViewCellEditingStyle::Delete; }
    virtual std::vector<ContextualAction> trailingSwipeActions(TableView&, IndexPath) { return {}; }
};

class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped, InsetGrouped };
    enum class SeparatorStyle { None, SingleLine };
    static constexpr double automaticDimension = -1;

    explicit TableView(Style style = Style::Plain);
    TableView(const Rect& frame, Style style);

    Style style() const { return m_style; }
    void setDataSource(std::weak_ptr<TableViewDataSource>);
    void setDelegate(std::weak_ptr<TableViewDelegate>);
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return m_delegate.lock(); }

    double rowHeight = 44;
    double estimatedRowHeight = 0;
    double sectionHeaderHeight = automaticDimension;
    double sectionFooterHeight = automaticDimension;
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    std::optional<Color> separatorColor;
    EdgeInsets separatorInset { 0, 16, 0, 0 };
    std::optional<Color> sectionIndexColor;
    std::optional<Color> sectionIndexBackgroundColor;
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    bool isEditing = false;
    void setTableHeaderView(std::shared_ptr<View>);
    const std::shared_ptr<View>& tableHeaderView() const { return m_headerView; }
    void setTableFooterView(std::shared_ptr<View>);
    const std::shared_ptr<View>& tableFooterView() const { return m_footerView; }
    void setBackgroundView(std::shared_ptr<View>);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }

    // Reuse.
    void registerClass(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> maker);
    template <typename Cell>
    void registerClass(const std::string& identifier)
    {
        registerClass(identifier, [identifier] { return std::make_shared<Cell>(TableViewCell::Style::Default, identifier); });
    }
    void registerNib(const std::string& nibName, const std::string& identifier) { m_cells.registerNib(nibName, identifier); }
    void registerHeaderFooterClass(const std::string& identifier, std::function<std::shared_ptr<ReusableView>()> maker);
    void registerHeaderFooterNib(const std::string& nibName, const std::string& identifier) { m_headers.registerNib(nibName, identifier); }
    // nullptr until the identifier is registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // As above; an unregistered identifier is also reported on stderr.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, IndexPath);
    std::shared_ptr<ReusableView> dequeueReusableHeaderFooterView(const std::string& identifier);
    const ReusePool& cellPool() const { return m_cells; }

    // Data.
    void reloadData();
    int reloadCount() const { return m_reloadCount; }
    void reloadSections(const std::vector<int>&, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void reloadRows(const std::vector<IndexPath>&, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void insertRows(const std::vector<IndexPath>&, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>&, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void insertSections(const std::vector<int>&, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void deleteSections(const std::vector<int>&, TableViewRowAnimation = TableViewRowAnimation::Automatic);
    void beginUpdates() { ++m_updateDepth; }
    void endUpdates();
    // The completion must run, on a later turn.
    void performBatchUpdates(const std::function<void()>& updates, OnceCallback<void(bool)> completion = nullptr);

    int numberOfSections();
    int numberOfRows(int section);
    std::shared_ptr<TableViewCell> cellForRow(IndexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell*) const;
    std::optional<IndexPath> indexPathForRow(Point) ;
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::shared_ptr<View> headerView(int section);
    std::shared_ptr<View> footerView(int section);
    Rect rectForRow(IndexPath);
    Rect rectForHeader(int section);
    Rect rectForFooter(int section);
    Rect rectForSection(int section);

    // Selection.
    void selectRow(std::optional<IndexPath>, bool animated, TableViewScrollPosition);
    void deselectRow(IndexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    const std::vector<IndexPath>& indexPathsForSelectedRows() const { return m_selected; }
    // A tap on a row: willSelect, select, didSelect (the touch path and test drivers).
    void userSelectRow(IndexPath);
    // A swipe to delete and its confirmation: commits the delete style when the row can be edited.
    bool commitDelete(IndexPath);
    std::vector<ContextualAction> swipeActions(IndexPath);

    void scrollToRow(IndexPath, TableViewScrollPosition, bool animated);
    // The strip of the data source's section index titles at the right
    // edge, or nullptr when it gives none. Choosing a title scrolls to its section.
    std::shared_ptr<TableIndexView> sectionIndexView() const { return m_indexView; }
    void setEditing(bool editing, bool animated = false);

    void layoutSubviews() override;
    void setBounds(const Rect&) override;

protected:
    void didChangeContentOffset() override;
    // A table is a list top to bottom, however few its rows.
    bool isVerticalList() const override { return true; }

private:
    struct SectionGeometry {
        double headerY = 0, headerHeight = 0;
        std::vector<double> rowY, rowHeight;
        double footerY = 0, footerHeight = 0;
    };
    void rebuildIfNeeded();
    void rebuild();
    void recycleAll();
    void updateVisible();
    void updateSectionIndex();
    void placeSectionIndex();
    void scrollToIndexTitle(int index);
    void placeSupplementary(std::map<int, std::shared_ptr<View>>& shown, int section, bool header, const Rect& visible);

    Style m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    ReusePool m_cells;
    ReusePool m_headers;
    std::shared_ptr<View> m_headerView;
    std::shared_ptr<View> m_footerView;
    std::shared_ptr<View> m_backgroundView;
    std::vector<SectionGeometry> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<int, std::shared_ptr<View>> m_visibleHeaders;
    std::map<int, std::shared_ptr<View>> m_visibleFooters;
    std::vector<IndexPath> m_selected;
    std::shared_ptr<TableIndexView> m_indexView;
    bool m_dirty = true;
    bool m_updating = false;
    int m_updateDepth = 0;
    int m_reloadCount = 0;
};

} // namespace kit
