// Where the desktop's wheel turns and Escape go in a window.
#include "kit/host/WindowInput.h"

#include "kit/services/AdScreenViewController.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class WindowInputTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ViewController>();
        show(root);
    }

    // Reached through the root's view, so it works only after show has put that view in a window.
    // The name hides the inherited window member in these tests.
    Window& window() { return *root->view()->window(); }

    std::shared_ptr<ViewController> root;
};

} // namespace

TEST_F(WindowInputTest, AWheelTurnScrollsTheInnermostScrollViewThatCanMoveAlongIt)
{
    // A page scrolling down, with a strip scrolling sideways in it.
    auto page = std::make_shared<ScrollView>(Rect { 0, 0, 375, 600 });
    // In a 600-point frame this leaves 1400 points to scroll down and, the widths being equal,
    // none sideways. The strip is the opposite: 1125 points sideways, none down.
    page->setContentSize({ 375, 2000 });
    auto strip = std::make_shared<ScrollView>(Rect { 0, 100, 375, 150 });
    strip->setContentSize({ 1500, 150 });
    page->addSubview(strip);
    root->view()->addSubview(page);
    window().layoutIfNeeded();
    const Point overStrip { 180, 170 };
    // Makes sure the strip is the innermost view at this point, so the first row really tests the
    // turn passing over it to the page.
    ASSERT_EQ(window().hitTest(overStrip), strip);

    struct Row {
        const char* name;
        Point at;
        double dx, dy;
        Point page, strip;
    };
    // The rows run in order on the same views, so each expects the offsets left by those before
    // it. After the first, the page is 120 down and the strip, at 100 to 250 in the page, shows at
    // -20 to 130 in the window; that is why the third row points at y 100, not 170.
    const Row rows[] = {
        { "down over the strip scrolls the page", overStrip, 0, 120, { 0, 120 }, { 0, 0 } },
        { "sideways over the page, which only scrolls down, moves nothing", { 180, 400 }, 200, 0, { 0, 120 }, { 0, 0 } },
        { "sideways over the strip scrolls the strip", { 180, 100 }, 200, 0, { 0, 120 }, { 200, 0 } },
        { "up past the top springs back to the top", { 180, 400 }, 0, -500, { 0, 0 }, { 200, 0 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WindowInput::wheel(window(), row.at, row.dx, row.dy);
        runFor(0.5); // the wheel rests
        EXPECT_EQ(page->contentOffset().x, row.page.x);
        EXPECT_EQ(page->contentOffset().y, row.page.y);
        EXPECT_EQ(strip->contentOffset().x, row.strip.x);
        EXPECT_EQ(strip->contentOffset().y, row.strip.y);
    }
}

namespace {

// What a list's delegate hears of the wheel.
class HeardScroll : public ScrollViewDelegate {
public:
    // Events are logged in the order they come, with the offset cut to a whole number, so one
    // comparison checks order, count and position.
    void scrollViewWillBeginDragging(ScrollView&) override { heard.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView& view, bool decelerate) override
    {
        heard.push_back(std::string(decelerate ? "end, springs" : "end") + " at " + std::to_string(int(view.contentOffset().y)));
    }
    void scrollViewDidEndDecelerating(ScrollView& view) override { heard.push_back("rests at " + std::to_string(int(view.contentOffset().y))); }
    std::vector<std::string> heard;
};

} // namespace

TEST_F(WindowInputTest, ARunOfWheelTurnsIsOneDragThatEndsWhenTheWheelRestsAndSpringsBackFromPastTheTop)
{
    auto list = std::make_shared<ScrollView>(Rect { 0, 0, 375, 600 });
    list->setContentSize({ 375, 2000 });
    auto heard = std::make_shared<HeardScroll>();
    list->setDelegate(heard);
    root->view()->addSubview(list);
    window().layoutIfNeeded();
    // The 0.05-second gaps are too short to count as rest, so three turns of 40 make one drag of
    // 120 with a single begin.
    for (int turn = 0; turn < 3; ++turn) {
        WindowInput::wheel(window(), { 180, 300 }, 0, 40);
        runFor(0.05);
    }
    EXPECT_EQ(heard->heard, std::vector<std::string> { "begin" }) << "still turning";
    runFor(0.5);
    EXPECT_EQ(heard->heard, (std::vector<std::string> { "begin", "end at 120" }));

    // Up past the top: the list follows a little, then springs back.
    heard->heard.clear();
    // From 120, a turn of -150 leaves the list at -30. The drag ends there, and only then does the
    // spring carry it to 0. The offset is already negative when wheel returns, before the loop
    // runs.
    WindowInput::wheel(window(), { 180, 300 }, 0, -150);
    EXPECT_LT(list->contentOffset().y, 0) << "pulled past the top";
    runFor(0.5);
    EXPECT_EQ(heard->heard, (std::vector<std::string> { "begin", "end, springs at -30", "rests at 0" }));
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(WindowInputTest, EscapeClosesTheTopPresentedScreenTheWayItsOwnCloseWould)
{
    EXPECT_FALSE(WindowInput::escape(window())) << "nothing presented: nothing to close";

    // A plain screen is dismissed.
    auto sheet = std::make_shared<ViewController>();
    root->present(sheet, false);
    // Lets the presentation settle before Escape is pressed; the run after it lets the dismissal
    // finish, so the next part starts with nothing presented.
    runFor(1);
    EXPECT_TRUE(WindowInput::escape(window()));
    runFor(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // An alert answers with its Cancel action, running its handler.
    std::vector<std::string> answers;
    auto alert = AlertController::make("Notification", "Go to settings?");
    alert->addAction(AlertAction::make("Go to settings", AlertAction::Style::Destructive, [&](AlertAction&) { answers.push_back("settings"); }));
    // Cancel is added second, so an Escape that merely took the first action would log "settings"
    // and fail.
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::Cancel, [&](AlertAction&) { answers.push_back("cancel"); }));
    root->present(alert, false);
    runFor(1);
    EXPECT_TRUE(WindowInput::escape(window()));
    runFor(1);
    EXPECT_EQ(answers, std::vector<std::string> { "cancel" });
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // The ad screen closes through its own close, once it is shown.
    int closes = 0;
    auto ad = std::make_shared<AdScreenViewController>("Test Ad");
    // The handler does the dismissing itself, so the screen leaves only if Escape goes through
    // onClose. It captures ad by reference; a copied pointer would have the ad owning itself
    // through its own handler.
    ad->onClose = [&] {
        ++closes;
        ad->dismiss(false);
    };
    // Presented with animation, unlike the screens above, so that the first Escape arrives while
    // the ad is still on its way in.
    root->present(ad, true);
    WindowInput::escape(window());
    EXPECT_EQ(closes, 0) << "still sliding in";
    runFor(1);
    EXPECT_TRUE(WindowInput::escape(window()));
    runFor(1);
    // One in all: the early Escape was dropped, not kept and carried out once the ad was shown.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}
