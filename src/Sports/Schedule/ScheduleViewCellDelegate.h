// ScheduleViewCellDelegate: hears which fixture of a table strip was tapped,
// and of a failed load (which nothing reports yet).
#pragma once

#include "Core/Match.h"

#include <memory>

class ScheduleViewCellDelegate {
public:
    virtual ~ScheduleViewCellDelegate() = default;
    virtual void didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& matchItem) = 0;
    virtual void didLoadFailSchedule() = 0;
};
