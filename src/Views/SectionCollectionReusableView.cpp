/*
 * Builds a section header with a title, an optional second line and a "more" button, and places
 * them by hand. loadNib creates and links the parts, then calls awakeFromNib for fonts and theme
 * colours. A tap on the button passes the current section to the delegate.
 */
#include "Views/SectionCollectionReusableView.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/draw/IconFont.h"
#include "Core/Constant.h"

void SectionCollectionReusableView::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto title = lblTitle()) {
        if (isIPad())
            title->setFont(kit::Font::system(20));
        if (theme.highlightColor)
            title->setTextColor(*theme.highlightColor);
    }
    if (auto more = btnMore()) {
        more->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 22));
        if (theme.highlightColor)
            more->setTitleColor(*theme.highlightColor);
        // The arrow is a character of the icon font set above; if the font lacks it, the title is
        // empty.
        more->setTitle(kit::IconFont::glyph("angle-right", kit::IconStyle::Solid).value_or(""));
    }
}

void SectionCollectionReusableView::btnMoreAction_Clicked()
{
    auto more = btnMore();
    // Nothing is reported while the button is hidden or no section is set, even when this is
    // called from code.
    if (!more || more->isHidden() || !m_currentSection)
        return;
    if (auto target = m_delegate.lock())
        target->didSelectedMoreWithSectionItem(*m_currentSection);
}

void SectionCollectionReusableView::layoutSubviews()
{
    kit::ReusableView::layoutSubviews();
    kit::Rect area = bounds();
    auto title = lblTitle();
    auto title2 = lblTitle2();
    auto more = btnMore();
    double trailing = area.width() - 8;
    if (more) {
        // At width 390 the button starts at 338 and the text gets 314; with the button hidden the
        // text runs to 382 and gets 358.
        more->setFrame({ area.width() - 8 - 44, area.midY() - 22, 44, 44 });
        if (!more->isHidden())
            trailing = more->frame().minX();
    }
    double textWidth = std::max(0.0, trailing - 16 - 8);
    bool twoLines = title2 && !title2->isHidden() && !title2->text().empty();
    double titleHeight = title ? title->font().lineHeight() : 0;
    if (twoLines) {
        double secondHeight = title2->font().lineHeight();
        // Both lines are centred as one block with 2 between them: heights 18 and 14 in a 44
        // header start at 5 and 25.
        double top = area.midY() - (titleHeight + 2 + secondHeight) / 2;
        if (title)
            title->setFrame({ 16, top, textWidth, titleHeight });
        title2->setFrame({ 16, top + titleHeight + 2, textWidth, secondHeight });
    } else if (title) {
        title->setFrame({ 16, area.midY() - titleHeight / 2, textWidth, titleHeight });
        // An unused second line is collapsed to no height at the bottom edge, so no old frame
        // stays behind.
        if (title2)
            title2->setFrame({ 16, area.maxY(), textWidth, 0 });
    }
}

std::shared_ptr<kit::View> SectionCollectionReusableView::loadNib(kit::Responder*)
{
    auto header = std::make_shared<SectionCollectionReusableView>();
    header->setFrame({ 0, 0, screenWidth(), 44 });

    auto title = makeLabel(appFont("-Semibold", 15), kit::TextAlignment::Left);
    title->setIdentifier("lblTitle");
    header->addSubview(title);
    auto title2 = makeLabel(appFont("-Regular", 12), kit::TextAlignment::Left);
    title2->setTextColor(secondaryTextColor());
    title2->setIdentifier("lblTitle2");
    header->addSubview(title2);
    auto more = kit::Button::make();
    more->setIdentifier("btnMore");
    header->addSubview(more);

    header->m_lblTitle = title;
    header->m_lblTitle2 = title2;
    header->m_btnMore = more;
    // A raw pointer, because a shared one held by the button's action would make the header keep
    // itself alive.
    auto* self = header.get();
    more->addAction(kit::ControlEvent::TouchUpInside, [self](kit::Control&) { self->btnMoreAction_Clicked(); });
    // Runs after the links are set, since it finds the title and button through them.
    header->awakeFromNib();
    header->setNeedsLayout();
    return header;
}
