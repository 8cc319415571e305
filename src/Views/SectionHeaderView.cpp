/*
 * Builds the section header in code and routes its button tap. The constructor sizes the view, and
 * setupView loads the nib with this view as owner. During that load loadNib creates the label and
 * button and stores weak pointers to them in the owner, so the colours setupView applies
 * afterwards can reach the title.
 */
#include "Views/SectionHeaderView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/Nib.h"

SectionHeaderView::SectionHeaderView()
    : kit::View(kit::Rect { 0, 0, screenWidth(), sectionHeaderHeight() })
{
    setupView();
}

void SectionHeaderView::setupView()
{
    // Has to run before loadInto, which finds the builder by its registered name.
    registerSharedViewNibs();
    if (auto content = kit::Nib::loadInto("SectionHeaderView", *this))
        content->setBackgroundColor(kit::Color::clear());
    const auto& theme = CMSConfig::settings().themeStyle;
    // Overrides the general text colour loadNib gave the title, but only when the theme sets one
    // for headers.
    if (auto title = lblSectionTitle(); title && theme.sectionHeaderTextColor)
        title->setTextColor(*theme.sectionHeaderTextColor);
    setBackgroundColor(theme.gradientBackgoundColor);
}

void SectionHeaderView::btnViewAll_Clicked()
{
    // The locked pointer keeps the delegate alive until the call returns.
    auto target = m_delegate.lock();
    if (!target || !sectionItem)
        return;
    target->didSectionHeaderViewDelegateWithSectionItem(*sectionItem);
    AnaEvent::logEvent("header-section-clicked");
}

std::shared_ptr<kit::View> SectionHeaderView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenWidth(), sectionHeaderHeight() });
    double width = content->bounds().width();
    double height = content->bounds().height();
    kit::Color color = CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white());

    auto viewAll = kit::Button::withTitle("View all");
    viewAll->titleLabel()->setFont(appFont("-Regular", 13));
    viewAll->setTitleColor(CMSConfig::settings().themeStyle.highlightColor.value_or(color));
    viewAll->setFrame({ width - 16 - 72, 0, 72, height });
    viewAll->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleHeight);
    viewAll->setIdentifier("btnViewAll");
    content->addSubview(viewAll);

    auto title = makeLabel(appFont("-Semibold", 15), kit::TextAlignment::Left);
    title->setTextColor(color);
    // The title stops 8 points short of the button: at width 320 it runs from 16 to 224 and the
    // button starts at 232.
    title->setFrame({ 16, 0, width - 32 - 72 - 8, height });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    title->setIdentifier("lblSectionTitle");
    content->addSubview(title);

    // With an owner of another type the content is still returned, but the button has no action.
    if (auto header = dynamic_cast<SectionHeaderView*>(owner)) {
        header->m_lblSectionTitle = title;
        header->m_btnViewAll = viewAll;
        viewAll->addAction(kit::ControlEvent::TouchUpInside, [header](kit::Control&) { header->btnViewAll_Clicked(); });
    }
    return content;
}
