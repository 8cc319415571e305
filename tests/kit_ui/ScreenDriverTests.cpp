// The screen driver taps as a finger does: only what is on screen, in the
// key window and front-most at the point, and it says what took a missed tap.
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest-spi.h>

namespace {

using namespace kit;

class ScreenDriverTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        build();
    }

    // A fresh key window with a button on its screen.
    void build()
    {
        window = std::make_shared<Window>();
        taps = 0;
        screen = std::make_shared<ViewController>();
        button = Button::withTitle("Done");
        button->setFrame({ 20, 100, 100, 44 });
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++taps; });
        screen->view()->addSubview(button);
        show(screen);
    }

    std::shared_ptr<ViewController> screen;
    std::shared_ptr<Button> button;
    std::shared_ptr<Window> otherWindow;
    int taps = 0;
};

TEST_F(ScreenDriverTest, ATapFailsWhereAFingerCouldNotReachAndSaysWhy)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* said; // empty: the tap lands
    };
    const std::vector<Case> cases = {
        { "on screen", [] {}, "" },
        { "half under the bottom edge lands on its visible half", [this] { button->setFrame({ 20, 640, 100, 44 }); }, "" },
        { "below the screen", [this] { button->setFrame({ 20, 700, 100, 44 }); }, "outside" },
        { "an overlay drawn over it", [this] {
              auto banner = std::make_shared<View>(Rect { 0, 90, 375, 60 });
              banner->setIdentifier("banner");
              screen->view()->addSubview(banner);
          }, "was taken by kit::View \"banner\"" },
        { "clipped out of its container", [this] {
              auto strip = std::make_shared<View>(Rect { 0, 0, 375, 50 });
              screen->view()->addSubview(strip);
              strip->addSubview(button);
          }, "outside kit::View" },
        { "hidden", [this] { button->setHidden(true); }, "was taken by" },
        { "not in the key window", [this] {
              otherWindow = std::make_shared<Window>();
              otherWindow->addSubview(button);
          }, "not in the visible key window" },
        { "in no window", [this] { button->removeFromSuperview(); }, "in no window" },
    };
    for (auto& c : cases) {
        build();
        c.change();
        auto tapped = kit::testing::tap(*button);
        EXPECT_EQ(static_cast<bool>(tapped), std::string(c.said).empty()) << c.what << ": " << tapped.message();
        EXPECT_NE(std::string(tapped.message()).find(c.said), std::string::npos) << c.what << ": " << tapped.message();
        EXPECT_EQ(taps, tapped ? 1 : 0) << c.what;
    }
}

TEST_F(ScreenDriverTest, TypingGoesOnlyToAFieldATapFocused)
{
    auto field = std::make_shared<TextField>(Rect { 20, 200, 200, 40 });
    screen->view()->addSubview(field);
    window->layoutIfNeeded();
    EXPECT_EQ(kit::testing::typeText(*field, "Rovers"), "Rovers");

    // A field under a cover cannot be focused by a tap: nothing is typed and the test hears why.
    auto other = std::make_shared<TextField>(Rect { 20, 300, 200, 40 });
    screen->view()->addSubview(other);
    screen->view()->addSubview(std::make_shared<View>(Rect { 0, 280, 375, 100 }));
    std::string typed;
    EXPECT_NONFATAL_FAILURE(typed = kit::testing::typeText(*other, "lost"), "was taken by kit::View");
    EXPECT_EQ(typed, "");
    EXPECT_TRUE(field->isFirstResponder());

    // Keys go to whatever has the keyboard, and fail when nothing has it.
    EXPECT_TRUE(kit::testing::typeKeys(" FC"));
    EXPECT_EQ(field->text(), "Rovers FC");
    // Backspace takes the last characters back.
    EXPECT_TRUE(kit::testing::typeKeys("\b\bAC"));
    EXPECT_EQ(field->text(), "Rovers AC");
    field->resignFirstResponder();
    EXPECT_FALSE(kit::testing::typeKeys("x"));
    EXPECT_EQ(field->text(), "Rovers AC");
}

// A point of a view, as a tap beside a menu on its backdrop: it lands when
// that point of the view is front-most, and says what took it otherwise.
TEST_F(ScreenDriverTest, ATapAtAPointLandsOnlyWhereTheViewIsFrontMost)
{
    EXPECT_TRUE(kit::testing::tapAt(*button, { 5, 5 }));
    EXPECT_EQ(taps, 1);
    auto cover = std::make_shared<View>(Rect { 20, 100, 50, 44 });
    cover->setIdentifier("cover");
    screen->view()->addSubview(cover);
    auto covered = kit::testing::tapAt(*button, { 5, 5 });
    EXPECT_FALSE(covered);
    EXPECT_NE(std::string(covered.message()).find("cover"), std::string::npos) << covered.message();
    EXPECT_TRUE(kit::testing::tapAt(*button, { 80, 5 })) << "its uncovered part";
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(kit::testing::tapAt(*button, { 150, 5 })) << "outside the view";
    EXPECT_EQ(taps, 2);
}

TEST_F(ScreenDriverTest, PickingARowNeedsTheTableInTheKeyWindow)
{
    class Rows : public TableViewDataSource, public TableViewDelegate {
    public:
        int picked = -1;
        int numberOfRows(TableView&, int) override { return 40; }
        std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override
        {
            auto cell = table.dequeueReusableCell("row", path);
            cell->textLabel()->setText("Row " + std::to_string(path.row));
            return cell;
        }
        void didSelectRow(TableView&, IndexPath path) override { picked = path.row; }
    };
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 375, 667 }, TableView::Style::Plain);
    table->registerClass<TableViewCell>("row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    screen->view()->addSubview(table);
    window->layoutIfNeeded();

    EXPECT_TRUE(kit::testing::pickRow(*table, { 0, 30 }));
    EXPECT_EQ(rows->picked, 30);
    EXPECT_FALSE(kit::testing::pickRow(*table, { 0, 40 }));

    // What the table's bottom inset covers (a banner over the list) is not
    // in view: the row is scrolled above it, and the tap reaches it.
    auto banner = std::make_shared<View>(Rect { 0, 617, 375, 50 });
    screen->view()->addSubview(banner);
    table->setContentInset({ 0, 0, 50, 0 });
    for (int row : { 12, 39 }) {
        EXPECT_TRUE(kit::testing::pickRow(*table, { 0, row })) << row;
        EXPECT_EQ(rows->picked, row);
    }
    banner->removeFromSuperview();

    table->removeFromSuperview();
    rows->picked = -1;
    auto picked = kit::testing::pickRow(*table, { 0, 3 });
    EXPECT_FALSE(picked);
    EXPECT_NE(std::string(picked.message()).find("in no window"), std::string::npos) << picked.message();
    EXPECT_EQ(rows->picked, -1);
}

} // namespace
