// Scrolling a plain table to a row: the row lands below its section's
// header, which sticks to the top, so the row's first line can be read and
// tapped.
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

namespace {

using namespace kit;

// Five sections of six 100-point rows under 30-point headers; each row has
// a caption button along its top edge, as the match rows show their league.
class Days : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSections(TableView&) override { return 5; }
    int numberOfRows(TableView&, int) override { return 6; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath path) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "");
        auto caption = std::make_shared<Button>(Rect { 16, 0, 200, 24 });
        // Captions get 1000 to 1405 and headers 500 to 504, so a tag names one view. The caption
        // is 24 high and starts at the row's top, so a header of 30 lying over the row would cover
        // it entirely.
        caption->setTag(1000 + path.section * 100 + path.row);
        cell->contentView()->addSubview(caption);
        return cell;
    }
    std::optional<double> heightForRow(TableView&, IndexPath) override { return 100; }
    std::optional<double> heightForHeader(TableView&, int) override { return 30; }
    std::shared_ptr<View> viewForHeader(TableView&, int section) override
    {
        auto header = std::make_shared<View>(Rect { 0, 0, 320, 30 });
        header->setTag(500 + section);
        return header;
    }
};

// Shows one table, 480 high, over content of 5 * (30 + 600) = 3150 points, so it can scroll as far
// as 2670.
class TablePinnedHeaderTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 480 }, TableView::Style::Plain);
        days = std::make_shared<Days>();
        table->setDataSource(days);
        table->setDelegate(days);
        auto screen = std::make_shared<ViewController>();
        screen->view()->addSubview(table);
        show(screen);
        table->layoutIfNeeded();
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<Days> days;
};

} // namespace

TEST_F(TablePinnedHeaderTest, ARowScrolledToTheTopLiesBelowItsStickyHeader)
{
    struct Case {
        IndexPath row;
        TableViewScrollPosition position;
    };
    // Section 2 starts at 2 * 630 = 1260 and its first row at 1290. Scrolled to 1290, that row
    // would have its top 30 points under the pinned header, so the offset has to stop at 1260 or
    // less. The last case gives no position and its row starts at 630 + 30 + 400 = 1060.
    for (auto [row, position] : { Case { { 2, 0 }, TableViewScrollPosition::Top }, Case { { 3, 2 }, TableViewScrollPosition::Top },
             Case { { 1, 4 }, TableViewScrollPosition::None } }) {
        SCOPED_TRACE(::testing::Message() << "section " << row.section << " row " << row.row);
        // The Top cases start from the very top and scroll down. The None case starts at the
        // bottom, so its row lies above the visible area and the table has to scroll up to it.
        table->setContentOffset({ 0, position == TableViewScrollPosition::None ? table->maximumContentOffset().y : 0 });
        table->scrollToRow(row, position, false);
        // The cells and the pinned header for the new offset must be in place before they are
        // looked up by tag.
        table->layoutIfNeeded();
        auto caption = kit::testing::findByTag(*table, 1000 + row.section * 100 + row.row);
        auto header = kit::testing::findByTag(*table, 500 + row.section);
        ASSERT_TRUE(caption && header);
        // The caption sits inside a cell, so its frame is converted to the table's coordinates, in
        // which the header's frame is given.
        const Rect captionShown = caption->convert(caption->bounds(), table.get());
        EXPECT_GE(captionShown.minY(), header->frame().maxY()) << "the caption starts below the header";
        EXPECT_TRUE(kit::testing::tap(*caption)) << "a finger on the caption reaches it";
    }
}
