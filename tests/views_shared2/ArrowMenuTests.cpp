/*
 * Drives the shared pop-up menu through a real window and a simulated clock, checking where the
 * panel lands, how its rows are laid out and when its callbacks fire. The menu is one shared
 * object, so its frame, last sender rectangle and open state carry over from one show to the next.
 * Tests therefore dismiss it and run the clock past the closing animation before they expect a
 * fresh opening. The fixture's open() feeds the two callbacks into chosen and cancelCount, which
 * the later tests read after stepping time.
 */
#include "Views/DPArrowMenu.h"

#include "Core/CMSConfig.h"
#include "Views/DPPopOverMenuCell.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

DPArrowMenuViewModels rows(int count, std::optional<std::string> imageName = std::nullopt)
{
    DPArrowMenuViewModels models;
    for (int i = 0; i < count; ++i)
        models.push_back(std::make_shared<DPArrowMenuViewModel>("Row " + std::to_string(i), imageName, "tag"));
    return models;
}

// Fixture with a full-screen key window. The chosen indices and the cancel count live here, so
// every callback passed by open() writes into the running test's own object.
class ArrowMenuTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // With the window covering the screen, window and screen coordinates agree, so sender
        // rectangles, panel frames and tap points can be compared directly.
        window->setFrame(kit::Screen::main().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        UITest::TearDown();
    }

    // Opens the shared menu at a rectangle and records how it ends.
    std::shared_ptr<DPArrowMenu> open(kit::Rect senderFrame, int rowCount)
    {
        auto menu = DPArrowMenu::shared();
        // The callbacks capture this, so they must not fire after the fixture is gone. A test that
        // expects one has to run the clock long enough to receive it.
        menu->showArrowMenu(
            nullptr, senderFrame, rows(rowCount), [this](int index) { chosen.push_back(index); },
            [this] { ++cancelCount; });
        return menu;
    }

    std::vector<int> chosen;
    int cancelCount = 0;
};

// Phone screen 375 x 667; menu 200 wide, rows 40 high, arrow 10.
TEST_F(ArrowMenuTest, PlacesThePanelAndItsArrowAroundTheSender)
{
    // One row of the placement table. The direction names where the arrow points: up means the
    // panel hangs below the sender, down means it stands above. tipX is measured from the panel's
    // left edge, not the screen's.
    struct Case {
        const char* name;
        kit::Rect sender;
        int rows;
        DPArrowMenuDirection direction;
        kit::Rect panel;
        double tipX;
        bool scrolls;
    };
    // The side is chosen by the sender's centre against half the height, 333.5: 313.5 + 20 reaches
    // it and opens upwards, 313 + 20 does not. Horizontally the panel is centred on the sender and
    // then kept 4 from the edges. For the sender at 355 the centre is 365, the panel moves to 375
    // - 200 - 4 = 171, and the tip 365 - 171 = 194 is held at 188.
    const Case cases[] = {
        { "three rows below a centred sender", { 167.5, 100, 40, 30 }, 3, DPArrowMenuDirection::up, { 87.5, 130, 200, 130 }, 100, false },
        { "centre exactly at half height opens upwards", { 167.5, 313.5, 40, 40 }, 3, DPArrowMenuDirection::down, { 87.5, 183.5, 200, 130 }, 100, false },
        { "just above half height opens downwards", { 167.5, 313, 40, 40 }, 3, DPArrowMenuDirection::up, { 87.5, 353, 200, 130 }, 100, false },
        { "right edge: panel 4 from the edge, tip at most W - 12", { 355, 100, 20, 20 }, 2, DPArrowMenuDirection::up, { 171, 120, 200, 90 }, 188, false },
        { "near the right edge: tip under the sender", { 300, 100, 20, 20 }, 2, DPArrowMenuDirection::up, { 171, 120, 200, 90 }, 139, false },
        { "left edge: panel at 4, tip at least 12", { 0, 100, 20, 20 }, 2, DPArrowMenuDirection::up, { 4, 120, 200, 90 }, 12, false },
        { "near the left edge: tip under the sender", { 40, 100, 20, 20 }, 2, DPArrowMenuDirection::up, { 4, 120, 200, 90 }, 46, false },
        { "lower half, too many rows: from 4 down to the sender", { 100, 400, 40, 40 }, 20, DPArrowMenuDirection::down, { 20, 4, 200, 396 }, 100, true },
        { "upper half, too many rows: ends 4 above the bottom", { 100, 100, 40, 40 }, 20, DPArrowMenuDirection::up, { 20, 140, 200, 523 }, 100, true },
        { "a sender below the screen counts from the bottom edge", { 100, 900, 40, 40 }, 1, DPArrowMenuDirection::down, { 20, 617, 200, 50 }, 100, false },
        { "a tall sender 2 from the top: no room above, no negative height", { 100, 2, 40, 664 }, 3, DPArrowMenuDirection::down, { 20, 4, 200, 0 }, 100, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = open(c.sender, c.rows);
        EXPECT_EQ(menu->arrowDirection(), c.direction);
        EXPECT_EQ(menu->popMenuFrame(), c.panel);
        EXPECT_DOUBLE_EQ(menu->menuArrowPoint().x, c.tipX);
        // The arrow point uses the height the rows ask for, even when the panel is cut to fit.
        // Twenty rows give 810 here although the panel above the sender is only 396 high.
        const double nominalHeight = 40.0 * c.rows + 10;
        EXPECT_DOUBLE_EQ(menu->menuArrowPoint().y, c.direction == DPArrowMenuDirection::up ? 0 : nominalHeight);

        const auto& panel = menu->popOverMenu();
        EXPECT_EQ(panel->frame(), c.panel);
        const auto& table = panel->menuTableView();
        const double tableY = c.direction == DPArrowMenuDirection::up ? 10 : 0;
        // The table leaves out the 10 point arrow band, which lies on top when the arrow points up
        // and at the bottom otherwise. A panel of height 0 would give -10, so the expected height
        // stops at 0.
        EXPECT_EQ(table->frame(), (kit::Rect { 0, tableY, 200, std::max(0.0, c.panel.height() - 10) }));
        EXPECT_EQ(table->isScrollEnabled(), c.scrolls);
        // The panel grows out of the arrow's tip.
        EXPECT_DOUBLE_EQ(panel->layer().anchorPoint.x, c.tipX / 200);
        // The anchor is a fraction of the panel: a tip at 188 of 200 gives x = 0.94, and y is 0
        // for the top edge or 1 for the bottom edge.
        EXPECT_DOUBLE_EQ(panel->layer().anchorPoint.y, c.direction == DPArrowMenuDirection::up ? 0 : 1);
        menu->dismiss();
        // Closing takes about 0.2 seconds, so 0.3 lets it finish and the next case starts from a
        // closed menu.
        runFor(0.3);
    }
}

// Checks that a sender view's frame is converted out of its parent, and that the menu remembers
// the result.
TEST_F(ArrowMenuTest, PointsAtASenderInItsSuperviewsCoordinates)
{
    // The button sits at y = 20 inside a holder at y = 400, so its window rectangle starts at 420.
    // Its centre, 442, is in the lower half, and the two-row panel of height 90 therefore starts
    // at 420 - 90 = 330.
    auto holder = std::make_shared<kit::View>(kit::Rect { 0, 400, 375, 100 });
    auto button = std::make_shared<kit::View>(kit::Rect { 300, 20, 44, 44 });
    holder->addSubview(button);
    window->addSubview(holder);

    auto menu = DPArrowMenu::shared();
    menu->showArrowMenu(button, std::nullopt, rows(2), nullptr, nullptr);
    EXPECT_EQ(menu->senderRect(), (kit::Rect { 300, 420, 44, 44 }));
    EXPECT_EQ(menu->arrowDirection(), DPArrowMenuDirection::down);
    EXPECT_EQ(menu->popMenuFrame(), (kit::Rect { 171, 330, 200, 90 }));

    // Without sender or frame the last rectangle is used again.
    menu->dismiss();
    runFor(0.3);
    menu->showArrowMenu(nullptr, std::nullopt, rows(1), nullptr, nullptr);
    EXPECT_EQ(menu->senderRect(), (kit::Rect { 300, 420, 44, 44 }));
}

// Checks the three row shapes: a picture that exists, a picture name that finds nothing, and a row
// with neither title nor picture. A missing picture must give the same title frame as no picture
// at all.
TEST_F(ArrowMenuTest, LaysOutRowsWithAndWithoutIcons)
{
    auto menu = DPArrowMenu::shared();
    DPArrowMenuViewModels models {
        std::make_shared<DPArrowMenuViewModel>("Share", "close", std::nullopt),
        std::make_shared<DPArrowMenuViewModel>("No such picture", "no-such-image", std::nullopt),
        std::make_shared<DPArrowMenuViewModel>(std::nullopt, std::nullopt, std::nullopt),
    };
    menu->showArrowMenu(nullptr, kit::Rect { 100, 100, 40, 40 }, models, nullptr, nullptr);
    auto& table = *menu->popOverMenu()->menuTableView();
    // Rows are looked up just below, so the table has to be laid out first.
    table.layoutIfNeeded();

    struct Case {
        int row;
        bool icon;
        kit::Rect title;
        std::string text;
        kit::EdgeInsets separator;
    };
    // With an icon the title starts at 6 + 24 + 6 = 36 and is 200 - 36 - 6 = 158 wide; without one
    // it spans 200 - 12 = 188. A left separator inset of 200 equals the row's width, so no line
    // remains to draw.
    const Case cases[] = {
        { 0, true, { 36, 8, 158, 24 }, "Share", { 0, 6, 0, 6 } },
        { 1, false, { 6, 0, 188, 40 }, "No such picture", { 0, 6, 0, 6 } },
        // The last row hides its separator.
        { 2, false, { 6, 0, 188, 40 }, "", { 0, 200, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell = std::dynamic_pointer_cast<DPPopOverMenuCell>(table.cellForRow({ 0, c.row }));
        ASSERT_TRUE(cell);
        EXPECT_EQ(table.rectForRow({ 0, c.row }).height(), 40);
        EXPECT_EQ(cell->nameLabel()->frame(), c.title);
        EXPECT_EQ(cell->nameLabel()->text(), c.text);
        EXPECT_EQ(cell->separatorInset, c.separator);
        if (c.icon) {
            EXPECT_EQ(cell->iconImageView()->frame(), (kit::Rect { 6, 8, 24, 24 }));
            ASSERT_TRUE(cell->iconImageView()->image());
            // Template mode makes the picture take the tint colour instead of its own colours.
            EXPECT_EQ(cell->iconImageView()->image()->renderingMode(), kit::Image::RenderingMode::AlwaysTemplate);
        }
    }
}

// Pins the order of closing: the menu counts as closed at once, while the background stays in the
// window and the callback waits until the animation ends.
TEST_F(ArrowMenuTest, ChosenRowIsReportedOnlyAfterTheDismissAnimation)
{
    auto menu = open({ 100, 100, 40, 40 }, 3);
    runFor(0.2);
    ASSERT_TRUE(menu->backgroundView()->window());

    ASSERT_TRUE(kit::testing::pickRow(*menu->popOverMenu()->menuTableView(), { 0, 1 }));
    EXPECT_FALSE(menu->isOnScreen());
    // 0.19 and then 0.02 seconds bracket the end of the animation, so the callback must come
    // between 0.19 and 0.21 seconds after the pick.
    runFor(0.19);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(menu->backgroundView()->window());
    runFor(0.02);
    EXPECT_EQ(chosen, std::vector<int> { 1 });
    EXPECT_EQ(cancelCount, 0);
    EXPECT_FALSE(menu->backgroundView()->window());
    EXPECT_DOUBLE_EQ(menu->popOverMenu()->alpha(), 0);
}

// Checks that a tap outside the rows cancels exactly once and never reports a row, wherever it
// lands.
TEST_F(ArrowMenuTest, BackgroundTapsCancelAfterTheDismissAnimation)
{
    struct Case {
        const char* name;
        kit::Point tap;
    };
    // The panel spans (20, 140)-(220, 270) with its arrow band on top.
    const Case cases[] = {
        { "far from the panel", { 300, 600 } },
        { "the screen's top-left corner, one menu wide and one row high", { 10, 10 } },
        { "the corner rectangle's far end", { 199, 39 } },
        { "the panel's arrow band", { 60, 143 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.clear();
        cancelCount = 0;
        auto menu = open({ 100, 100, 40, 40 }, 3);
        runFor(0.2);
        ASSERT_EQ(menu->popMenuFrame(), (kit::Rect { 20, 140, 200, 130 }));
        window->touches().tap(c.tap);
        EXPECT_FALSE(menu->isOnScreen());
        runFor(0.19);
        EXPECT_EQ(cancelCount, 0);
        runFor(0.02);
        EXPECT_EQ(cancelCount, 1);
        EXPECT_TRUE(chosen.empty());
        EXPECT_FALSE(menu->backgroundView()->window());
    }
}

TEST_F(ArrowMenuTest, ReopeningAnimatesOnlyWhenClosed)
{
    auto menu = open({ 100, 100, 40, 40 }, 3);
    EXPECT_TRUE(menu->isOnScreen());
    runFor(0.2);

    // Shown again while open: laid out anew at once, no second show animation.
    menu->popOverMenu()->setTransform(kit::AffineTransform::scale(0.5, 0.5));
    open({ 100, 500, 40, 40 }, 2);
    EXPECT_EQ(menu->arrowDirection(), DPArrowMenuDirection::down);
    EXPECT_TRUE(menu->popOverMenu()->transform().isIdentity());
    EXPECT_EQ(menu->popMenuFrame(), (kit::Rect { 20, 410, 200, 90 }));

    window->touches().tap({ 10, 10 });
    runFor(0.25);
    // Two shows without a close between them still end in a single cancel.
    EXPECT_EQ(cancelCount, 1);

    open({ 100, 100, 40, 40 }, 3);
    EXPECT_TRUE(menu->isOnScreen());
    // The previous close left the panel at alpha 0, so a new show has to restore it before any
    // time has passed.
    EXPECT_DOUBLE_EQ(menu->popOverMenu()->alpha(), 1);
    EXPECT_TRUE(menu->backgroundView()->window());
}

TEST_F(ArrowMenuTest, OrientationChangeLaysTheOpenMenuOutAgain)
{
    auto menu = open({ 100, 100, 40, 40 }, 3);
    runFor(0.2);
    kit::Screen::setProfile(kit::DeviceProfile::pad());
    kit::NotificationCenter::defaultCenter().post(kit::Application::didChangeStatusBarOrientationNotification);
    // The new layout is delayed: 0.1 seconds after the notification the old phone width still
    // holds, and by 0.25 seconds the background fills the pad screen.
    runFor(0.1);
    EXPECT_EQ(menu->backgroundView()->frame().width(), 375);
    runFor(0.15);
    EXPECT_EQ(menu->backgroundView()->frame(), (kit::Rect { 0, 0, 768, 1024 }));
    EXPECT_TRUE(menu->isOnScreen());
}

} // namespace
