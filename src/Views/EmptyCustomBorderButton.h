// EmptyCustomBorderButton: a pill-shaped button with a border and no fill (the smart ad screen's skip button). See BorderedPill for when the border shows.
#pragma once

#include "Views/BorderedPill.h"
#include "kit/ui/Button.h"

class EmptyCustomBorderButton : public BorderedPill<kit::Button> {
public:
    using BorderedPill<kit::Button>::BorderedPill;
};
