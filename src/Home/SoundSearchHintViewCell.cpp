/*
 * Registers a factory for a default-style table row and gives each new row the theme's look,
 * without setting its text.
 */
#include "Home/SoundSearchHintViewCell.h"

#include "Core/CMSConfig.h"
#include "kit/ui/Nib.h"

SoundSearchHintViewCell::SoundSearchHintViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, "")
{
}

void SoundSearchHintViewCell::registerNib()
{
    if (kit::Nib::has(nibName))
        return;
    kit::Nib::registerView(nibName, [](kit::Responder*) {
        auto cell = std::make_shared<SoundSearchHintViewCell>();
        cell->awakeFromNib();
        return cell;
    });
}

void SoundSearchHintViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto label = textLabel()) {
        label->setTextAlignment(kit::TextAlignment::Center);
        // The text colour is optional in the theme: without one the label keeps its own, while the
        // background is set either way.
        if (theme.textColor)
            label->setTextColor(*theme.textColor);
    }
    setBackgroundColor(theme.bgColor);
}
