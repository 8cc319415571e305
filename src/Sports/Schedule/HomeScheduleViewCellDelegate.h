// HomeScheduleViewCellDelegate: hears which fixture of a home strip was tapped.
#pragma once

#include "Core/Match.h"

#include <memory>

class HomeScheduleViewCellDelegate {
public:
    virtual ~HomeScheduleViewCellDelegate() = default;
    virtual void didSelectedScheduleItemWithMatchItem(const std::shared_ptr<Match>& matchItem) = 0;
};
