// The fixture strips: tile sizes and spacing per device, taps, list changes.
#include "SportsRowsTest.h"

#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleViewCell.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Nib.h"

namespace {

// Ids count from zero: matches(3) makes "m0", "m1" and "m2". Another prefix gives a second list
// whose ids do not clash with the first.
MatchList matches(int count, const std::string& prefix = "m")
{
    MatchList list;
    for (int i = 0; i < count; ++i)
        list.push_back(SportsRowsTest::fixture(prefix + std::to_string(i)));
    return list;
}

struct StripCase {
    const char* name;
    kit::DeviceProfile profile;
    // Chooses the cell class in loadStrip(): true for the collection cell, false for the table
    // cell.
    bool home;
    // Expected height of the tiles and also of the row that holds them.
    double tileHeight;
};

// GoogleTest calls this to print the parameter, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class FixtureStrip : public SportsRowsTest, public ::testing::WithParamInterface<StripCase> {
protected:
    // The strip's inner row with `list` shown, from a freshly loaded strip.
    std::shared_ptr<kit::View> loadStrip(const MatchList& list, std::shared_ptr<kit::CollectionView>& row)
    {
        if (GetParam().home) {
            auto strip = kit::Nib::load<HomeScheduleCollectionViewCell>(HomeScheduleCollectionViewCell::nibName);
            // The list goes in before reloadData(), because the reload is what makes the row ask
            // for its items. The strip is returned together with the row so that the caller keeps
            // it alive.
            strip->scheduleItems() = list;
            row = strip->scheduleCollectionView();
            row->reloadData();
            return strip;
        }
        auto strip = kit::Nib::load<ScheduleViewCell>(ScheduleViewCell::nibName);
        strip->scheduleItems() = list;
        row = strip->scheduleCollectionView();
        row->reloadData();
        return strip;
    }
};

TEST_P(FixtureStrip, TenTilesOneApartAfterOnePointMargin)
{
    const auto& c = GetParam();
    useProfile(c.profile);
    std::shared_ptr<kit::CollectionView> row;
    auto strip = loadStrip(matches(10), row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->superview(), strip) << "the row sits on the cell itself";
    EXPECT_EQ(row->frame(), (kit::Rect { 0, 0, c.profile.size.width, c.tileHeight }));
    row->layoutIfNeeded();
    auto& layout = *row->layout();
    layout.prepare(*row);
    // One point of margin, ten tiles of 290 and nine gaps of one: 1 + 2900 + 9 = 2910. No margin
    // follows the last tile.
    EXPECT_EQ(layout.contentSize().width, 2910);
    // The first two tiles show the margin and the step of 291, the last one that no error adds up:
    // item 9 starts at 1 + 9 * 291 = 2620 and ends at 2910, the content width.
    for (int item : { 0, 1, 9 }) {
        const auto* attributes = layout.attributesForItem(kit::IndexPath::forItem(item, 0));
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->frame, (kit::Rect { 1 + item * 291.0, 0, 290, c.tileHeight })) << item;
    }
    auto tiles = row->visibleCells();
    ASSERT_FALSE(tiles.empty());
    // Tile i is visible when its left edge, 1 + 291 * i, lies inside the width. On a screen 375
    // points wide, 374 / 291 is about 1.29, so two tiles show, the second one cut off.
    size_t expectedVisible = static_cast<size_t>(std::ceil((c.profile.size.width - 1) / 291.0));
    EXPECT_EQ(tiles.size(), expectedVisible);
}

INSTANTIATE_TEST_SUITE_P(Devices, FixtureStrip,
    ::testing::Values(StripCase { "HomePhone", kit::DeviceProfile::phone(), true, 110 },
        StripCase { "HomePad", kit::DeviceProfile::pad(), true, 110 },
        StripCase { "TablePhone", kit::DeviceProfile::phone(), false, 90 },
        StripCase { "TablePad", kit::DeviceProfile::pad(), false, 90 }),
    [](const auto& info) { return std::string(info.param.name); });

struct SelectionRecorder : HomeScheduleViewCellDelegate {
    std::vector<std::shared_ptr<Match>> selected;
    void didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& match) override { selected.push_back(match); }
};

TEST_F(SportsRowsTest, HomeStripTellsTapsAndRedrawsNewLists)
{
    auto strip = kit::Nib::load<HomeScheduleCollectionViewCell>(HomeScheduleCollectionViewCell::nibName);
    window->addSubview(strip);
    auto row = strip->scheduleCollectionView();
    row->reloadData();
    row->layoutIfNeeded();
    // A strip that was never given a list must survive a reload and show no tiles.
    EXPECT_TRUE(row->visibleCells().empty());

    auto list = matches(3);
    strip->scheduleItems() = list;
    row->reloadData();
    row->layoutIfNeeded();
    EXPECT_TRUE(kit::testing::pickItem(*row, kit::IndexPath::forItem(1, 0))) << "no delegate: nothing happens";

    auto recorder = std::make_shared<SelectionRecorder>();
    strip->delegate = recorder;
    EXPECT_TRUE(kit::testing::pickItem(*row, kit::IndexPath::forItem(1, 0)));
    // Match lists compare by pointer, so this asks for the very object that was put in, not a copy
    // with the same id.
    EXPECT_EQ(recorder->selected, MatchList { list[1] });

    auto other = matches(2, "n");
    // The strip has already shown three matches; the shorter list must replace them, and the first
    // tile must now hold the first new match.
    strip->scheduleItems() = other;
    row->reloadData();
    row->layoutIfNeeded();
    auto tile = std::dynamic_pointer_cast<ScheduleCollectionViewCell>(row->cellForItem(kit::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->currentShedule, other[0]);
}

TEST_F(SportsRowsTest, ReminderCallbackChangesOnlyFirstMatchWithThatId)
{
    auto strip = kit::Nib::load<ScheduleViewCell>(ScheduleViewCell::nibName);
    auto first = fixture("same");
    auto second = fixture("same");
    auto noId = fixture();
    noId->matchId.reset();
    // The match without an id stands first, so the search has to pass over it to reach "same", and
    // must then stop before the second "same".
    strip->scheduleItems() = { noId, first, second };
    // A separate object with the same id: the strip can only find its own match by id and carry
    // the flag over.
    auto changed = fixture("same");
    changed->isAddedNoti = true;
    strip->didSelectedScheduleAlertItemWithMatchItem(changed);
    EXPECT_FALSE(noId->isAddedNoti);
    EXPECT_TRUE(first->isAddedNoti);
    EXPECT_FALSE(second->isAddedNoti);

    // Two empty optionals are equal in C++, so a changed match without an id finds the first
    // listed match that has none.
    auto missing = fixture();
    missing->matchId.reset();
    missing->isAddedNoti = true;
    strip->didSelectedScheduleAlertItemWithMatchItem(missing);
    EXPECT_TRUE(noId->isAddedNoti) << "two missing ids count as equal";
}

} // namespace
