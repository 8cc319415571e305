// ScoreDatePickerView: a strip of day segments around today ("Mon 3",
// "Today", "Wed 5"...), telling its delegate the day picked as
// "yyyy-MM-dd".
//
// The number of days comes from the setting scoreDatePickerDayCount, read
// once when the view is made: half the count (cut toward zero; a negative
// count counts as 0) days before and after today, so an even count shows
// one day more. While the setting is unset the strip stays empty. Titles
// and day texts follow the device's locale, calendar and zone. Half a
// second after it is made the strip centres today's segment without
// picking it; nothing is picked until the user taps a day. The delegate is
// held weakly. Main thread only.
#pragma once

#include "Views/StripSegmentedControl.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class ScoreDatePickerViewDelegate {
public:
    virtual ~ScoreDatePickerViewDelegate() = default;
    virtual void didSelectedDateViewIndexWithStrDate(const std::string& date) = 0;
};

class ScoreDatePickerView : public kit::View {
public:
    static constexpr double centreDelay = 0.5;
    // Room left at the trailing edge for the owner's own button.
    static constexpr double trailingSpace = 62;

    explicit ScoreDatePickerView(const kit::Rect& frame);

    std::shared_ptr<StripSegmentedControl> menuItems;
    // The "yyyy-MM-dd" day of each segment, in segment order.
    std::vector<std::string> dateBackups;
    std::weak_ptr<ScoreDatePickerViewDelegate> delegate;

    // The control's report of a newly selected index.
    void didSelectSegmentAtIndex(int index);

private:
    void setupSegmentControl();
    void loadDates();

    std::unique_ptr<kit::Timer> m_centreToday;
};
