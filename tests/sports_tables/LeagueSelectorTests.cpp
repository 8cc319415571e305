// The league strip: one segment per league, its own first pick, and what
// it reports for taps and for picks from code.
#include "TablesTest.h"

#include "Core/CMSConfig.h"
#include "Sports/Rank/LeagueRankSegmentView.h"
#include "kit/ui/Button.h"

namespace {

// Keeps the titles in the order they are reported, so a repeated report would show up as an extra
// entry.
class Recorder : public LeagueRankSegmentViewDelegate {
public:
    void didSelectedDateViewIndexWithMenuItem(const PlaylistItem& item) override { picked.push_back(item.title); }
    std::vector<std::string> picked;
};

} // namespace

class LeagueSelectorTest : public TablesTest {
protected:
    // A strip on screen (taps need a window) with a recording delegate.
    std::shared_ptr<LeagueRankSegmentView> makeStrip()
    {
        // The leagues must be set before this call, because the strip makes its segments when it
        // is built. The delegate is set before any time passes, so it also hears the strip's own
        // first pick.
        auto holder = std::make_shared<kit::ViewController>();
        show(holder);
        auto strip = std::make_shared<LeagueRankSegmentView>(kit::Rect { 0, 100, 375, 40 });
        strip->delegate = recorder;
        holder->view()->addSubview(strip);
        window->layoutIfNeeded();
        return strip;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(LeagueSelectorTest, ReportsChangesFromTapsAndCode)
{
    useLeagues({ league("Premier", "/p"), league("Liga", "/l"), league("Serie", "/s") });
    auto strip = makeStrip();
    auto& control = *strip->menuItems;
    ASSERT_EQ(control.numberOfSegments(), 3);
    EXPECT_EQ(control.segment(1)->segmentText(), "Liga");
    EXPECT_EQ(control.selectedSegmentIndex(), -1);

    // The first pick comes between 0.4 and 0.5 seconds after building. Until then nothing is
    // selected and the delegate has heard nothing.
    runFor(0.4);
    EXPECT_TRUE(recorder->picked.empty());
    runFor(0.1);
    EXPECT_EQ(recorder->picked, std::vector<std::string> { "Premier" });
    EXPECT_EQ(control.selectedSegmentIndex(), 0);

    // Both leagues are picked twice, one by taps and one from code. A pick that changes nothing is
    // not reported, so these four add two titles.
    ASSERT_TRUE(kit::testing::tapText(*strip, "Liga"));
    ASSERT_TRUE(kit::testing::tapText(*strip, "Liga"));
    control.setSelectedSegmentIndex(2);
    control.setSelectedSegmentIndex(2);
    EXPECT_EQ(recorder->picked, (std::vector<std::string> { "Premier", "Liga", "Serie" }));

    // The arrow sits at the bottom edge, centred under the picked league.
    window->layoutIfNeeded();
    kit::Rect arrow = control.indicatorView()->frame();
    EXPECT_DOUBLE_EQ(arrow.width(), 14);
    EXPECT_DOUBLE_EQ(arrow.height(), 6);
    EXPECT_DOUBLE_EQ(arrow.maxY(), 40);
    kit::Rect picked = control.segmentFrame(2);
    // The arrow is converted into the strip's coordinates, because the segment's frame is given in
    // those.
    EXPECT_NEAR(control.indicatorView()->convert(control.indicatorView()->bounds(), &control).midX(), picked.midX(), 0.5);
}

TEST_F(LeagueSelectorTest, WithoutLeaguesNothingIsPicked)
{
    struct Case {
        const char* name;
        std::optional<std::vector<PlaylistItem>> leagues;
    };
    const Case cases[] = { { "no list", std::nullopt }, { "an empty list", std::vector<PlaylistItem> {} } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing list and an empty one must behave alike.
        CMSConfig::settings().leagueRank = c.leagues;
        auto strip = makeStrip();
        runFor(1);
        EXPECT_EQ(strip->menuItems->numberOfSegments(), 0);
        // Calls the handler directly, since without segments there is nothing to tap; index 0 is
        // already past the end.
        strip->didSelectSegmentAtIndex(0);
        EXPECT_TRUE(recorder->picked.empty());
    }
}

TEST_F(LeagueSelectorTest, APickReadsTheListAgain)
{
    useLeagues({ league("Premier", "/p"), league("Liga", "/l") });
    auto strip = makeStrip();
    // The segments were built from two leagues, but the list now holds one. Index 1 therefore
    // finds no league and reports nothing, while index 0 reports the new title under a segment
    // that still reads "Premier".
    useLeagues({ league("Renamed", "/p") });
    strip->menuItems->setSelectedSegmentIndex(1); // no longer in the list
    strip->menuItems->setSelectedSegmentIndex(0);
    EXPECT_EQ(recorder->picked, std::vector<std::string> { "Renamed" });
    EXPECT_EQ(strip->menuItems->segment(0)->segmentText(), "Premier");
}
