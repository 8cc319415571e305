// CheckRowParts: what the league and team check-mark rows share: the flip
// of an item's selection with the check button's picture, and their look.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

namespace CheckRowParts {

// Flips a known selection and shows "ticked" or "circle" on the button;
// an unknown selection (or no button) is left alone.
void toggle(std::optional<bool>& isSelected, kit::Button* check);
// The row's background in the theme's colour.
void paint(kit::TableViewCell& cell);

struct Parts {
    std::shared_ptr<kit::ImageView> thumbnail;
    std::shared_ptr<kit::Label> title;
    std::shared_ptr<kit::Button> check;
};
// A 375 × 56 row with a 40-point logo, a title and a check button.
Parts build(kit::TableViewCell& cell);
void layout(kit::TableViewCell& cell, kit::ImageView* thumbnail, kit::Label* title, kit::Button* check);

} // namespace CheckRowParts
