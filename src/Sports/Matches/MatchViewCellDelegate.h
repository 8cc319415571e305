// MatchViewCellDelegate: told by a match row when its user turns the
// match's reminder on, so a screen can take over scheduling it.
#pragma once

#include "Core/Match.h"

#include <memory>

class MatchViewCellDelegate {
public:
    virtual ~MatchViewCellDelegate() = default;
    virtual void matchViewCellDidSetNotiWithMatch(const std::shared_ptr<Match>& matchItem) = 0;
    virtual void matchViewCellDidTaponMatch(const std::shared_ptr<Match>& matchItem) = 0;
};
