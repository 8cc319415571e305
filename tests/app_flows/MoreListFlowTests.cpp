// More → the list of tabs the bar has no room for. A person flicks it to its
// end and taps the last row (Settings): the row lies clear of the banner and
// the player over the window's bottom, so the tap reaches it. The list is
// drawn in the app's dark bar colours under a "More" title bar that sits
// below the status area, and its rows scroll beneath that bar, never under
// the status area.
#include "AppWorldTest.h"

#include "App/CustomTabbarController.h"
#include "App/MoreViewController.h"
#include "kit/draw/Renderer.h"
#include "kit/image/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/MoreListController.h"

namespace {

class MoreListFlowTest : public AppWorldTest {
protected:
    // Opens the More list with the bar's More button.
    std::shared_ptr<kit::MoreListController> openMoreList()
    {
        window->layoutIfNeeded();
        auto more = tabs->moreNavigationController();
        auto list = std::dynamic_pointer_cast<kit::MoreListController>(more->viewControllers().front());
        EXPECT_TRUE(kit::testing::tap(*tabs->tabBar()->itemButtons().back())) << "the bar's More";
        settle(1);
        return list && more->topViewController() == list ? list : nullptr;
    }

    // Flicks the list up from its middle until it stops moving.
    void flickToTheEnd(kit::TableView& table)
    {
        for (int flick = 0; flick < 12; ++flick) {
            const kit::Rect area = table.convert(table.bounds(), nullptr);
            const double before = table.contentOffset().y;
            kit::testing::drag(table, { area.midX(), area.midY() }, { area.midX(), area.minY() + 4 });
            settle(1);
            if (table.contentOffset().y == before)
                return;
        }
    }

    static double luminance(uint32_t pixel)
    {
        return (0.2126 * ((pixel >> 16) & 0xff) + 0.7152 * ((pixel >> 8) & 0xff) + 0.0722 * (pixel & 0xff)) / 255;
    }
};

TEST_P(MoreListFlowTest, AFingerReachesTheLastRowAfterAFlickToTheEnd)
{
    launch();
    auto list = openMoreList();
    ASSERT_TRUE(list) << "the More list opens";
    auto table = list->tableView();
    const int rows = table->numberOfRows(0);
    ASSERT_GT(rows, 1);
    flickToTheEnd(*table);

    auto last = table->cellForRow({ 0, rows - 1 });
    ASSERT_TRUE(last) << "the last row shows after the flick";
    ASSERT_TRUE(kit::testing::tap(*last)) << "a finger reaches the last row";
    settle(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MoreViewController>(visibleScreen())) << "Settings opens";
}

TEST_P(MoreListFlowTest, TheListIsDarkUnderItsOwnTitleBarBelowTheStatusArea)
{
    launch();
    auto list = openMoreList();
    ASSERT_TRUE(list) << "the More list opens";
    const double statusArea = kit::Screen::main().profile().statusBarHeight();

    window->layoutIfNeeded(); // as the next frame does
    std::shared_ptr<kit::Label> title;
    for (auto& label : kit::testing::findAll<kit::Label>(*list->view()))
        if (label->text() == "More" && isShown(*label))
            title = label;
    ASSERT_TRUE(title) << "the list shows a \"More\" title";
    const kit::Rect titleArea = title->convert(title->bounds(), nullptr);
    EXPECT_GE(titleArea.minY(), statusArea) << "the title is below the status area";

    auto table = list->tableView();
    flickToTheEnd(*table);
    const kit::Rect listArea = table->convert(table->bounds(), nullptr);
    EXPECT_GE(listArea.minY(), titleArea.maxY()) << "the rows start below the title bar";
    EXPECT_TRUE(table->clipsToBounds()) << "rows scrolled up are cut at the title bar";

    auto picture = kit::Renderer::renderView(*window, 1.0);
    ASSERT_TRUE(picture);
    // Beside the title and in the status area: the title bar's dark colour,
    // no row drawn there.
    for (double y : { statusArea / 2, titleArea.midY() })
        EXPECT_LT(luminance(picture->pixel(4, static_cast<int>(y))), 0.5) << "dark at y " << y;
    // The list's own background, at the right end of the first row shown.
    auto first = table->visibleCells().front();
    const kit::Rect row = first->convert(first->bounds(), nullptr);
    const double y = std::max(row.minY(), listArea.minY()) + 2;
    EXPECT_LT(luminance(picture->pixel(static_cast<int>(row.midX() + row.width() / 4), static_cast<int>(y))), 0.5)
        << "the rows are on the bar's dark colour, not white";
}

INSTANTIATE_APP_WORLD_SCENES(MoreListFlowTest);

} // namespace
