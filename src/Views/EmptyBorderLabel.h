// EmptyBorderLabel: a pill-shaped label with a border. See BorderedPill for when the border shows.
#pragma once

#include "Views/BorderedPill.h"
#include "kit/ui/Label.h"

class EmptyBorderLabel : public BorderedPill<kit::Label> {
public:
    using BorderedPill<kit::Label>::BorderedPill;
};
