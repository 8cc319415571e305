// CustomBorderButton: a pill-shaped button with a border. See BorderedPill for when the border shows.
#pragma once

#include "Views/BorderedPill.h"
#include "kit/ui/Button.h"

class CustomBorderButton : public BorderedPill<kit::Button> {
public:
    using BorderedPill<kit::Button>::BorderedPill;
};
