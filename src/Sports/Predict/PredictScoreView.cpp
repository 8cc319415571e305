/*
 * Builds a panel whose content is loaded from its nib, and keeps only a weak pointer to it.
 */
#include "Sports/Predict/PredictScoreView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/ui/Nib.h"

PredictScoreView::PredictScoreView(const kit::Rect&)
    : kit::View(kit::Rect { 0, 0, screenBounds().width(), height })
{
    // Registered on first use, because the load below finds the nib by name.
    if (!kit::Nib::has(nibName))
        registerNib();
    auto content = kit::Nib::loadInto(nibName, *this);
    // contentView() stays null after a failed load.
    if (!content)
        return;
    content->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    m_contentView = content;
}

void PredictScoreView::registerNib()
{
    kit::Nib::registerView(nibName, [](kit::Responder*) {
        return std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), height });
    });
}
