/*
 * Checks how a table makes, reuses and drops cells while it scrolls, reloads and is tapped, and
 * where its section headers stand. The main data source asks for a cell, registers the nib only
 * when it gets none, and asks again, so its counter shows how often that happened. The cells count
 * their own reuses, and the table's pool counts the cells made. Comparing these with the visible
 * rows tells recycled cells from new ones. The fixture registers the nib's factory before the
 * table is shown, as the first rows already need it.
 */
#include "kit/testing/ui/UITest.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TableView.h"

namespace {

using namespace kit;

class CountingCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void prepareForReuse() override
    {
        // The base class still does its own reset, and the count comes on top of it.
        TableViewCell::prepareForReuse();
        ++reuses;
    }
    int reuses = 0;
};

// A data source that, like several screens, registers its cell only after a failed dequeue.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int rows = 100;
    int failedDequeues = 0;
    std::vector<IndexPath> selected;

    int numberOfRows(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override
    {
        // The first row ever asked for finds nothing registered, so the nib is registered and the
        // second request makes the cell. Later rows get theirs from the first request, which
        // leaves the counter at 1. The text is set on each call, since a recycled cell still
        // carries the text of its former row.
        auto cell = table.dequeueReusableCell("Row");
        if (!cell) {
            ++failedDequeues;
            table.registerNib("RowCell", "Row");
            cell = table.dequeueReusableCell("Row");
        }
        if (cell)
            cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
    void didSelectRow(TableView&, IndexPath path) override { selected.push_back(path); }
};

class TableReuseTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Nib::registerView("RowCell", [](Responder*) { return std::make_shared<CountingCell>(); });
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 300 }, TableView::Style::Plain);
        rows = std::make_shared<Rows>();
        table->setDataSource(rows);
        table->setDelegate(rows);
        auto screen = std::make_shared<ViewController>();
        screen->view()->addSubview(table);
        show(screen);
    }

    // Only row numbers are kept, so the result is clear just for a table with one section.
    std::vector<int> visibleRows()
    {
        std::vector<int> out;
        for (auto& p : table->indexPathsForVisibleRows())
            out.push_back(p.row);
        return out;
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableReuseTest, DequeueReturnsNothingUntilTheIdentifierIsRegistered)
{
    auto fresh = std::make_shared<TableView>();
    EXPECT_EQ(fresh->dequeueReusableCell("Cell"), nullptr);
    // The form that takes a path must behave like the one without when nothing is registered.
    EXPECT_EQ(fresh->dequeueReusableCell("Cell", { 0, 0 }), nullptr);
    fresh->registerClass<TableViewCell>("Cell");
    auto cell = fresh->dequeueReusableCell("Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell");

    auto collection = std::make_shared<CollectionView>();
    EXPECT_EQ(collection->dequeueReusableCell("Tile", { 0, 0 }), nullptr);
    collection->registerClass<CollectionViewCell>("Tile");
    EXPECT_NE(collection->dequeueReusableCell("Tile", { 0, 0 }), nullptr);
    // Cells and supplementary views are registered apart: a cell class is known by now, but no
    // header is, so this gives nothing.
    EXPECT_EQ(collection->dequeueReusableSupplementaryView(CollectionViewFlowLayout::elementKindSectionHeader, "Header", { 0, 0 }), nullptr);
}

TEST_F(TableReuseTest, OnlyRowsInsideTheBoundsHaveCellsAndScrolledOutCellsAreReused)
{
    // The screen registered its nib after the first failed dequeue, once.
    EXPECT_EQ(rows->failedDequeues, 1);
    // 300 points of 44-point rows: rows 0...6 show.
    EXPECT_EQ(visibleRows(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(table->contentSize().height, 4400);
    // 300 / 44 is about 6.8, so the seventh row shows in part and seven cells are made for a
    // hundred rows.
    size_t made = table->cellPool().madeCount();
    EXPECT_EQ(made, 7u);

    struct Case {
        double offset;
        std::vector<int> rows;
    };
    // At 440 the first row is 440 / 44 = 10 and the view ends at 740, inside row 16. At 22 both
    // row 0 and row 7 show in part, which makes eight. 4100 is the furthest offset, 4400 - 300,
    // and begins inside row 93.
    const std::vector<Case> cases = { { 440, { 10, 11, 12, 13, 14, 15, 16 } }, { 22, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { 4100, { 93, 94, 95, 96, 97, 98, 99 } } };
    for (auto& c : cases) {
        table->setContentOffset({ 0, c.offset });
        EXPECT_EQ(visibleRows(), c.rows) << "offset " << c.offset;
    }
    // Scrolling recycled cells instead of making a new one per row.
    EXPECT_LE(table->cellPool().madeCount(), 8u);
    auto cell = std::dynamic_pointer_cast<CountingCell>(table->cellForRow({ 0, 99 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "Row 99");
    EXPECT_GT(cell->reuses, 0);
}

TEST_F(TableReuseTest, ReloadAsksTheDataSourceAgainAndTapsSelectThroughHitTesting)
{
    // The table learns of the new number only through reloadData(). The reload count of 1 also
    // shows that the first load was not counted as one.
    rows->rows = 3;
    table->reloadData();
    EXPECT_EQ(table->reloadCount(), 1);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(table->cellForRow({ 0, 3 }), nullptr);

    EXPECT_TRUE(kit::testing::pickRow(*table, { 0, 2 }));
    EXPECT_EQ(rows->selected, (std::vector<IndexPath> { { 0, 2 } }));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 2 }));
    // Row 5 no longer exists after the reload, so the pick has to report failure.
    EXPECT_FALSE(kit::testing::pickRow(*table, { 0, 5 }));
}

// Three titled sections of 20 rows (44 points each, headers 28).
class TitledSections : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSections(TableView&) override { return 3; }
    int numberOfRows(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override
    {
        return std::make_shared<TableViewCell>(TableViewCell::Style::Default, "");
    }
    std::optional<std::string> titleForHeader(TableView&, int section) override { return "Day " + std::to_string(section); }
    std::optional<double> heightForRow(TableView&, IndexPath) override { return 44; }
    std::optional<double> heightForHeader(TableView&, int) override { return 28; }
};

TEST_F(TableReuseTest, PlainSectionHeaderSticksToTheTopWhileItsSectionScrolls)
{
    auto sections = std::make_shared<TitledSections>();
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->reloadData();
    table->layoutIfNeeded();
    // 28 + 880 = 908 points, so the sections start at 0, 908 and 1816.
    const double sectionHeight = 28 + 20 * 44;
    struct Row {
        double offset;
        int section; // whose header is at the top
        double headerY;
    };
    // The last case scrolls to 1806, ten points before section 2 starts at 1816. A header pinned
    // there would overlap the next one, so it is held at 1816 - 28 = 1788, with 18 of its points
    // above the visible area.
    const std::vector<Row> rows = {
        { 0, 0, 0 },
        { 300, 0, 300 }, // in the middle of section 0: pinned
        { sectionHeight + 100, 1, sectionHeight + 100 }, // in section 1: pinned
        { 2 * sectionHeight - 10, 1, 2 * sectionHeight - 28 }, // pushed up by section 2's start
    };
    for (auto& row : rows) {
        table->setContentOffset({ 0, row.offset });
        table->layoutIfNeeded();
        auto header = table->headerView(row.section);
        ASSERT_TRUE(header) << "offset " << row.offset;
        EXPECT_EQ(header->frame().y(), row.headerY) << "offset " << row.offset;
        auto& children = table->subviews();
        // Later children are drawn over earlier ones, so the header must come after the visible
        // cells. A cell missing from the children gives end(), which is not before the header, and
        // fails as well.
        auto at = std::find(children.begin(), children.end(), header);
        for (auto& cell : table->visibleCells())
            EXPECT_LT(std::find(children.begin(), children.end(), cell), at) << "the pinned header lies over the rows";
    }
}

} // namespace
