/*
 * Shows a strip of days centred on today and reports the chosen one as text. Each day adds a
 * segment to menuItems and its date to dateBackups, and the shared index links the two when a
 * selection is reported to the delegate.
 */
#include "Sports/Schedule/ScoreDatePickerView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/TextSegment.h"
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"

#include <algorithm>

ScoreDatePickerView::ScoreDatePickerView(const kit::Rect& frame)
    : kit::View(frame)
{
    // The control must exist first, because loadDates appends segments to it.
    setupSegmentControl();
    loadDates();
}

void ScoreDatePickerView::setupSegmentControl()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    menuItems = std::make_shared<StripSegmentedControl>();
    menuItems->setBackgroundColor(kit::Color::clear());
    if (theme.textColor) {
        menuItems->setTextColor(*theme.textColor);
        menuItems->setSelectedTextColor(*theme.textColor);
    }
    menuItems->setIndicatorStyle(StripSegmentedControl::IndicatorStyle::Arrow);
    menuItems->setIndicatorColor(kit::Color::white());
    menuItems->setArrowSize({ 14, 6 });
    menuItems->setShowsSlideway(true);
    // The control is this view's descendant, so the view outlives its reports.
    menuItems->addAction(kit::ControlEvent::ValueChanged,
        [this](kit::Control&) { didSelectSegmentAtIndex(menuItems->selectedSegmentIndex()); });
    menuItems->setFrame({ 0, 0, screenBounds().width() - trailingSpace, bounds().height() });
    addSubview(menuItems);
}

void ScoreDatePickerView::loadDates()
{
    auto count = CMSConfig::settings().scoreDatePickerDayCount;
    if (!count)
        return;
    // Gives the same number of days on either side of today: a count of 7 gives half = 3 and
    // offsets -3 to 3, and 6 gives the same seven days. Zero or a negative count leaves only
    // today.
    int half = std::max(0, *count / 2);
    auto calendar = kit::Calendar::current();
    kit::Date now = kit::Date::now();
    for (int offset = -half; offset <= half; ++offset) {
        // A day the calendar cannot make is skipped before either list grows, so segment and date
        // indexes stay in step.
        auto day = calendar.adding(kit::CalendarUnit::Day, offset, now);
        if (!day)
            continue;
        std::string title = kit::DateFormatter("EEE d").string(*day);
        dateBackups.push_back(kit::DateFormatter("yyyy-MM-dd").string(*day));
        if (calendar.isDateInToday(*day))
            title = "Today";
        menuItems->appendSegment(std::make_shared<TextSegment>(title, ""));
    }
    // Owned by the view, so the scroll never reaches a view that is gone.
    m_centreToday = kit::Timer::scheduled(centreDelay, false, [this, half](kit::Timer&) {
        menuItems->scrollSegmentToCenter(half, true);
    });
}

void ScoreDatePickerView::didSelectSegmentAtIndex(int index)
{
    // Drops an index without a date, including a negative one, before it is cast and used on
    // dateBackups.
    if (index < 0 || static_cast<size_t>(index) >= dateBackups.size())
        return;
    if (auto target = delegate.lock())
        target->didSelectedDateViewIndexWithStrDate(dateBackups[static_cast<size_t>(index)]);
}
