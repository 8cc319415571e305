/*
 * Builds a bar with a back button and a centred title, and sends taps either to a delegate or to
 * the shared back navigation. The constructor runs setupView, which loads the nib into this view;
 * loadNib fills the weak label and button members, and only then can setupView apply the theme and
 * hide the button.
 */
#include "Views/HeaderBackView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/BackNavigation.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/Nib.h"

HeaderBackView::HeaderBackView()
    : kit::View(kit::Rect { 0, 0, screenWidth(), topBarHeight() })
{
    setupView();
}

void HeaderBackView::setupView()
{
    registerSharedViewNibs();
    auto content = kit::Nib::loadInto("HeaderBackView", *this);
    m_contentView = content;
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto title = lblTitle(); title && theme.textColorNavigationBar)
        title->setTextColor(*theme.textColorNavigationBar);
    if (content)
        content->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto left = btnLeft())
        left->setHidden(true);
}

void HeaderBackView::btnLeft_Clicked()
{
    // Locking keeps the delegate alive during the call. A delegate that has been destroyed counts
    // as none, so the tap then pops the screen.
    if (auto target = m_delegate.lock()) {
        target->didClickedLeftButton();
        return;
    }
    popTopScreen();
}

std::shared_ptr<kit::View> HeaderBackView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenWidth(), height });
    double width = content->bounds().width();
    // 64 - 44 = 20. The flexible top margins below let this row stay at the bottom when the
    // content is made taller.
    double barTop = height - 44;

    auto left = makeGlyphButton("chevron-left", 20, barContentColor());
    left->setFrame({ 4, barTop, 44, 44 });
    left->setAutoresizingMask(kit::Autoresizing::FlexibleTopMargin);
    left->setIdentifier("btnLeft");
    content->addSubview(left);

    auto title = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Center);
    // Equal margins of 56 on both sides keep the text centred on the bar; the left button ends at
    // 48, 8 points before the title.
    title->setFrame({ 56, barTop, width - 112, 44 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    title->setIdentifier("lblTitle");
    content->addSubview(title);

    if (auto header = dynamic_cast<HeaderBackView*>(owner)) {
        header->m_lblTitle = title;
        header->m_btnLeft = left;
        // The action holds a raw pointer to the header, so the button must not fire after the
        // header is gone.
        left->addAction(kit::ControlEvent::TouchUpInside, [header](kit::Control&) { header->btnLeft_Clicked(); });
    }
    return content;
}
