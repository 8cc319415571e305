// GuideCollectionViewCell: one page of the guide carousel: an icon glyph, a
// title and a text, from a configuration item.
//
// Loaded from the nib "GuideCollectionViewCell", which the carousel
// registers. The item's icon is a code name of the icon font; an absent,
// empty or unknown code shows the fallback glyph. Its note picks the glyph
// style ("solid" or "brand", at 20 points). Cells are reused: an item
// without a text or without a style note keeps the previous item's text or
// glyph font, as the carousel has always shown them. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/GuidePageCell.h"
#include "kit/ui/Label.h"

#include <memory>

class GuideCollectionViewCell : public GuidePageCell {
public:
    static constexpr const char* nibName = "GuideCollectionViewCell";
    static constexpr const char* fallbackGlyphName = "circle-question";

    static void registerNib();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::Label> lblIcon() const { return m_lblIcon.lock(); }
    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Label> lblContent() const { return m_lblContent.lock(); }

    void awakeFromNib();
    void configure(const PlaylistItem& item) override;
    void layoutSubviews() override;

private:
    std::weak_ptr<kit::Label> m_lblIcon;
    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Label> m_lblContent;
};
