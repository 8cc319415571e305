// MenuViewCell: one side-menu row, an icon-font glyph and a title.
//
// The glyph comes from the item's icon code (a fixed fallback glyph when the
// code is empty or unknown), in the style its note names ("solid", "brand";
// regular otherwise). Title and glyph take the theme's highlight colour when
// the item's title equals the current item's title. Made from the nib
// "MenuViewCell".
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class MenuViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "MenuViewCell";
    static constexpr const char* reuseIdentifier = "menuViewCell";
    static constexpr double iconSize = 20;
    static constexpr const char* fallbackIcon = "circle";

    MenuViewCell();
    static void registerNib();

    std::shared_ptr<kit::Label> lblIcon() const { return m_lblIcon.lock(); }
    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }

    void setMenuItem(const PlaylistItem& item, const std::optional<PlaylistItem>& currentItem);

private:
    std::weak_ptr<kit::Label> m_lblIcon;
    std::weak_ptr<kit::Label> m_lblTitle;
};
