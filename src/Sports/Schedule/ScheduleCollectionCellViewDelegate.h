// ScheduleCollectionCellViewDelegate: what a fixture tile's host hears about
// a changed reminder (the tile itself changes the shared match).
#pragma once

#include "Core/Match.h"

#include <memory>

class ScheduleCollectionCellViewDelegate {
public:
    virtual ~ScheduleCollectionCellViewDelegate() = default;
    virtual void didSelectedScheduleAlertItemWithMatchItem(const std::shared_ptr<Match>& matchItem) = 0;
};
