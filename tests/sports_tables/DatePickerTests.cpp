// The day picker strip: how many days, their titles and texts around the
// device's today, the delayed centring, and what a pick reports.
#include "TablesTest.h"

#include "Core/CMSConfig.h"
#include "Sports/Schedule/ScoreDatePickerView.h"
#include "kit/base/Calendar.h"
#include "kit/base/TimeZone.h"

namespace {

// Keeps the reported days in the order they arrive, repeats included, so a test can compare the
// whole sequence and notice a report too many.
class DayRecorder : public ScoreDatePickerViewDelegate {
public:
    void didSelectedDateViewIndexWithStrDate(const std::string& date) override { picked.push_back(date); }
    std::vector<std::string> picked;
};

// Reads the texts from the segments on the strip, left to right, not from the picker's own list of
// days. A segment without text gives an empty string.
std::vector<std::string> titles(const StripSegmentedControl& control)
{
    std::vector<std::string> shown;
    for (int index = 0; index < control.numberOfSegments(); ++index)
        shown.push_back(control.segment(index)->segmentText().value_or(""));
    return shown;
}

} // namespace

class DatePickerTest : public TablesTest {
protected:
    // The day count and time zone must be set before this call, as the picker's days are checked
    // straight after it. The delegate is in place before the picker joins the window, so no early
    // report is missed, and the layout pass gives the strip its final width.
    std::shared_ptr<ScoreDatePickerView> makePicker()
    {
        auto holder = std::make_shared<kit::ViewController>();
        show(holder);
        auto picker = std::make_shared<ScoreDatePickerView>(kit::Rect { 0, 100, 375, 40 });
        picker->delegate = recorder;
        holder->view()->addSubview(picker);
        window->layoutIfNeeded();
        return picker;
    }

    std::shared_ptr<DayRecorder> recorder = std::make_shared<DayRecorder>();
};

TEST_F(DatePickerTest, DaysAroundToday)
{
    struct Case {
        const char* name;
        int hoursFromGMT;
        std::optional<int> count;
        std::vector<std::string> titles;
        std::vector<std::string> days;
    };
    // The manual clock reads Mon 1 June 2020, 00:00 UTC: still Sunday 31 May west of Greenwich.
    const Case cases[] = {
        { "unset", 0, std::nullopt, {}, {} },
        { "five", 0, 5, { "Sat 30", "Sun 31", "Today", "Tue 2", "Wed 3" },
            { "2020-05-30", "2020-05-31", "2020-06-01", "2020-06-02", "2020-06-03" } },
        { "five, west of Greenwich", -5, 5, { "Fri 29", "Sat 30", "Today", "Mon 1", "Tue 2" },
            { "2020-05-29", "2020-05-30", "2020-05-31", "2020-06-01", "2020-06-02" } },
        { "six shows seven", 0, 6, { "Fri 29", "Sat 30", "Sun 31", "Today", "Tue 2", "Wed 3", "Thu 4" },
            { "2020-05-29", "2020-05-30", "2020-05-31", "2020-06-01", "2020-06-02", "2020-06-03", "2020-06-04" } },
        { "one", 0, 1, { "Today" }, { "2020-06-01" } },
        { "zero", 0, 0, { "Today" }, { "2020-06-01" } },
        { "negative", 0, -4, { "Today" }, { "2020-06-01" } },
    };
    // Today stays in the middle with as many days before as after, so an even count grows by one:
    // 6 gives three days either side of today, 7 in all. Zero and -4 still show today, while an
    // unset count shows no days.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For -5 this is -18000 seconds, which turns 00:00 UTC on 1 June into 19:00 on 31 May, so
        // today becomes the 31st.
        kit::TimeZone::setCurrent(kit::TimeZone::fromSecondsFromGMT(c.hoursFromGMT * 3600));
        CMSConfig::settings().scoreDatePickerDayCount = c.count;
        auto picker = makePicker();
        EXPECT_EQ(titles(*picker->menuItems), c.titles);
        EXPECT_EQ(picker->dateBackups, c.days);
        EXPECT_EQ(picker->menuItems->selectedSegmentIndex(), -1);
    }
}

TEST_F(DatePickerTest, CentresTodayThenReportsThePickedDay)
{
    CMSConfig::settings().scoreDatePickerDayCount = 7;
    auto picker = makePicker();
    auto& control = *picker->menuItems;
    // The strip takes the picker's 375 points less 62, so it is 313 wide.
    EXPECT_DOUBLE_EQ(control.frame().width(), 375 - 62);
    ASSERT_DOUBLE_EQ(control.contentOffsetX(), 0);
    // Centring waits: after 0.4 seconds the strip has not moved, and a second later today, index 3
    // of 7, is in the middle. Scrolling there selects nothing and reports nothing.
    runFor(0.4);
    EXPECT_DOUBLE_EQ(control.contentOffsetX(), 0);
    runFor(1);
    kit::Rect today = control.segmentFrame(3);
    EXPECT_NEAR(today.midX(), control.bounds().width() / 2, 0.5);
    EXPECT_EQ(control.selectedSegmentIndex(), -1);
    EXPECT_TRUE(recorder->picked.empty());

    ASSERT_TRUE(kit::testing::tapText(*picker, "Today"));
    control.setSelectedSegmentIndex(0);
    // Seven days have the indexes 0 to 6, so 7 and -1 must be ignored. The two reports come from
    // the tap on today and from index 0, three days before 1 June.
    picker->didSelectSegmentAtIndex(7);
    picker->didSelectSegmentAtIndex(-1);
    EXPECT_EQ(recorder->picked, (std::vector<std::string> { "2020-06-01", "2020-05-29" }));
}
