// RowParts: the pieces the football rows and tiles share: the team-logo
// rule, the bundle pictures they show and the look of their texts.
//
// A logo text that is not an http(s) address shows the "shield" placeholder
// at once; otherwise the shared image loader shows the placeholder until the
// picture arrives (a failed download keeps it). The returned token belongs
// to the cell: dropping it (on reuse) cancels the load. Main thread only.
#pragma once

#include "kit/image/Image.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace RowParts {

kit::ImagePtr shieldImage();
kit::ImagePtr bellImage(bool lit);
void showBell(kit::Button&, bool lit);

kit::RequestToken loadTeamLogo(kit::ImageView&, const std::optional<std::string>& logo);

// A one-line label in the theme's text colour (white by default).
std::shared_ptr<kit::Label> label(const kit::Font&, kit::TextAlignment);
// A logo view: aspect-fit, the placeholder already in it.
std::shared_ptr<kit::ImageView> logoView();
// The text colour rows draw in where the theme sets none.
kit::Color textColor();

} // namespace RowParts
