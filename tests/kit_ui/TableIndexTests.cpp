/*
 * Touches the strip of section titles at a plain table's right edge and checks where the table
 * scrolls. A data source supplies seven titles, logs each title it is asked to turn into a
 * section, and can redirect the last one. The fixture puts the table on screen at the top, and the
 * tests compare its content offset with the section rectangles and read the log for how often a
 * title was chosen. A second data source adds a button at the end of each row, to check that the
 * strip and the rows don't get in each other's way.
 */
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableIndexView.h"
#include "kit/ui/TableView.h"

namespace {

using namespace kit;

// Letter sections A..F of ten rows, and a "#" title for the last section.
class Letters : public TableViewDataSource {
public:
    std::vector<std::string> titles { "A", "B", "C", "D", "E", "F", "#" };
    int numberOfSections(TableView&) override { return 7; }
    int numberOfRows(TableView&, int) override { return 10; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override
    {
        return std::make_shared<TableViewCell>(TableViewCell::Style::Default, "");
    }
    std::optional<std::string> titleForHeader(TableView&, int section) override { return titles[size_t(section)]; }
    // An empty list means no strip. The table sees a change of `indexed` only when it is reloaded.
    std::vector<std::string> sectionIndexTitles(TableView&) override { return indexed ? titles : std::vector<std::string> {}; }
    // Each question is logged before it is answered, so the log also shows repeats. Only "#" can
    // be redirected: with mapHashTo at 1, title 6 leads to section 1. Without it a title leads to
    // the section of the same number.
    int sectionForIndexTitle(TableView&, const std::string& title, int index) override
    {
        asked.push_back(title);
        return title == "#" && mapHashTo ? *mapHashTo : index;
    }
    std::vector<std::string> asked;
    bool indexed = true;
    std::optional<int> mapHashTo;
};

class TableIndexTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 400 }, TableView::Style::Plain);
        letters = std::make_shared<Letters>();
        table->setDataSource(letters);
        auto screen = std::make_shared<ViewController>();
        screen->view()->addSubview(table);
        show(screen);
        table->layoutIfNeeded();
    }

    // Gives the middle of a title in window coordinates, which is what a null target means to
    // convert(). Work it out again after a scroll, as the strip's frame in the table has changed
    // by then.
    Point windowPointOfTitle(int index)
    {
        auto strip = table->sectionIndexView();
        Rect r = strip->rectForTitle(index);
        return strip->convert(Point { r.midX(), r.midY() }, nullptr);
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<Letters> letters;
};

} // namespace

TEST_F(TableIndexTest, TouchingATitleScrollsToItsSectionAndTheStripStaysAtTheRightEdge)
{
    auto strip = table->sectionIndexView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->titles(), letters->titles);
    EXPECT_EQ(strip->frame(), (Rect { 320 - TableIndexView::width, 0, TableIndexView::width, 400 }));

    Point d = windowPointOfTitle(3);
    // A drag that starts and ends at the same point is a touch in place.
    kit::testing::drag(*table, d, d, 1, 0.05);
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(3).minY());
    EXPECT_EQ(letters->asked, (std::vector<std::string> { "D" }));
    // The strip moved with the visible area, not with the rows.
    EXPECT_EQ(strip->frame().minY(), table->contentOffset().y);

    // A title the data source maps elsewhere scrolls to the section it names.
    letters->mapHashTo = 1;
    Point last = windowPointOfTitle(6);
    kit::testing::drag(*table, last, last, 1, 0.05);
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(1).minY());
}

TEST_F(TableIndexTest, DraggingAlongTheStripVisitsEachTitleOnce)
{
    kit::testing::drag(*table, windowPointOfTitle(0), windowPointOfTitle(4), 12, 0.3);
    // Points of the drag that fall on the title already chosen must not ask again, so five titles
    // give five entries, in the order they were passed.
    EXPECT_EQ(letters->asked, (std::vector<std::string> { "A", "B", "C", "D", "E" }));
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(4).minY());
}

TEST_F(TableIndexTest, AReloadWithoutTitlesTakesTheStripAway)
{
    ASSERT_TRUE(table->sectionIndexView());
    letters->indexed = false;
    table->reloadData();
    EXPECT_EQ(table->sectionIndexView(), nullptr);
    // The accessor could be null while the old strip is still a child of the table and goes on
    // being drawn, so the children are searched too.
    for (auto& child : table->subviews())
        EXPECT_EQ(dynamic_cast<TableIndexView*>(child.get()), nullptr) << "the old strip left the table";
}

namespace {

// A row with a button at its trailing edge, as list rows put their ⋯.
class RowsWithEndButtons : public Letters {
public:
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath path) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "");
        // The sizes are set before the button is added. It spans x 280 to 320, right up to the
        // row's edge, and its flexible left margin keeps it at that edge when the content view
        // gets narrower. So it moves left by as much as the content gives up to the strip.
        cell->setFrame({ 0, 0, 320, 44 });
        cell->contentView()->setFrame(cell->bounds());
        auto button = std::make_shared<Button>(Rect { 320 - 40, 2, 40, 40 });
        button->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
        // Ten rows a section keep the tags apart: section 2, row 3 gives 1203, and the test looks
        // up 1000, the very first row.
        button->setTag(1000 + path.section * 100 + path.row);
        button->setBackgroundColor(Color::fromRGB(0xff0000));
        cell->contentView()->addSubview(button);
        return cell;
    }
};

} // namespace

TEST_F(TableIndexTest, ARowsTrailingButtonStaysClearOfTheIndexStripAndTakesItsTap)
{
    auto rows = std::make_shared<RowsWithEndButtons>();
    table->setDataSource(rows);
    table->reloadData();
    table->layoutIfNeeded();
    auto strip = table->sectionIndexView();
    ASSERT_TRUE(strip);
    auto button = kit::testing::findByTag(*table, 1000);
    ASSERT_TRUE(button);
    table->layoutIfNeeded();
    // Converted to the table's coordinates, the same ones the strip's frame is in, so the two
    // edges can be compared.
    const Rect shown = button->convert(button->bounds(), table.get());
    EXPECT_LE(shown.maxX(), strip->frame().minX()) << "the button ends before the index letters";
    // Drawn: none of the button's red lies under the letters.
    auto window = table->window();
    auto picture = Renderer::renderView(*window, 1.0);
    const Rect area = strip->convert(strip->bounds(), window);
    // Counts the pixels in the strip's area that have exactly the button's red, without their top
    // eight bits. At scale 1.0 points and pixels match.
    int red = 0;
    for (int y = int(area.minY()); y < int(area.maxY()); ++y)
        for (int x = int(area.minX()); x < int(area.maxX()); ++x)
            red += (picture->pixel(x, y) & 0xffffff) == 0xff0000u;
    EXPECT_EQ(red, 0) << "the letters are drawn over nothing of the row's button";
    EXPECT_TRUE(kit::testing::tap(*button)) << "a finger on the button reaches it, not a letter";
    // The fixture's first data source is checked along with the new one, so a title chosen through
    // either would show.
    EXPECT_TRUE(letters->asked.empty() && rows->asked.empty()) << "no section was chosen";
}
