/*
 * Builds the header at screen width and a fixed height and wires it to its owner. The constructor
 * registers loadNib as the nib's builder on first need and loads it with this view as owner, which
 * fills the label and rating fields and connects the controls. Button taps then go to the
 * delegate, while a rating change runs the review counter and may schedule the store prompt.
 */
#include "Audio/RadioInfoView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/Nib.h"

#include <cmath>

RadioInfoView::RadioInfoView()
    : kit::View(kit::Rect {0, 0, screenBounds().width(), height})
{
    setupView();
}

void RadioInfoView::setupView()
{
    // One builder serves every instance, so a name already registered is left as it is.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &RadioInfoView::loadNib);
    if (auto content = kit::Nib::load(nibName, this)) {
        content->setFrame(bounds());
        content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        addSubview(content);
    }
    // Has to follow the load, which is what sets rateView.
    if (rateView)
        rateView->setHidden(!CMSConfig::settings().isEnableSearch);
}

std::shared_ptr<kit::View> RadioInfoView::loadNib(kit::Responder* owner)
{
    double width = screenBounds().width();
    auto content = std::make_shared<kit::View>(kit::Rect {0, 0, width, height});
    auto dismiss = makeGlyphButton("chevron-down", 20, barContentColor());
    dismiss->setFrame({8, 8, 44, 44});
    content->addSubview(dismiss);
    auto reload = makeGlyphButton("rotate-right", 20, barContentColor());
    // At width 390 the button spans 338 to 382, leaving a margin of 8.
    reload->setFrame({width - 52, 8, 44, 44});
    reload->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    content->addSubview(reload);
    auto info = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Center);
    info->setFrame({56, 56, width - 112, 24});
    info->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    info->setTextColor(barContentColor());
    content->addSubview(info);
    auto frequency = makeLabel(appFont("", 14), kit::TextAlignment::Center);
    frequency->setFrame({56, 82, width - 112, 20});
    frequency->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    frequency->setTextColor(secondaryTextColor());
    content->addSubview(frequency);
    auto rating = std::make_shared<StarRatingView>(kit::Rect {(width - 150) / 2, 108, 150, 30});
    rating->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    content->addSubview(rating);
    // Another kind of owner, or none, still gets the content, but no fields are set and no actions
    // connected.
    if (auto view = dynamic_cast<RadioInfoView*>(owner)) {
        view->lblChannelInfor = info;
        view->lblChannelFrequency = frequency;
        view->rateView = rating;
        dismiss->addAction(kit::ControlEvent::TouchUpInside, [view](kit::Control&) { view->btnDismissPlayer_Clicked(); });
        reload->addAction(kit::ControlEvent::TouchUpInside, [view](kit::Control&) { view->btnReload_Clicked(); });
        rating->addAction(kit::ControlEvent::ValueChanged, [view](kit::Control&) { view->ratingView_ChangeValue(); });
    }
    return content;
}

void RadioInfoView::configure(const RadioItem& channel)
{
    if (lblChannelFrequency)
        lblChannelFrequency->setText(channel.frequency);
    if (lblChannelInfor)
        lblChannelInfor->setText(
            channel.channelContent.empty() ? channel.channelName : channel.channelName + " - " + channel.channelContent);
}

void RadioInfoView::btnDismissPlayer_Clicked()
{
    KIT_LOG_INFO() << "btnDismissPlayer_Clicked";
    // The locked pointer keeps the delegate alive through both calls, even if the dismissal drops
    // its last other owner.
    if (auto owner = delegate.lock()) {
        owner->didSelectedOnDismiss();
        owner->didSelectedOnTimerHide();
    }
}

void RadioInfoView::btnReload_Clicked()
{
    if (auto owner = delegate.lock())
        owner->didReloadPlayer();
}

void RadioInfoView::ratingView_ChangeValue()
{
    // Part stars are cut off, so 3.9 counts as 3 and stops here.
    if (!rateView || std::trunc(rateView->value()) < 4)
        return;
    auto& defaults = kit::UserDefaults::standard();
    // With no counter stored the request goes ahead and nothing is written.
    bool request = true;
    if (auto count = Utils::optionalNumberValue(storeKitKey)) {
        long long n = static_cast<long long>(*count);
        defaults.setInteger(storeKitKey, n + 1);
        defaults.synchronize();
        // Tests the count from before the increment: a stored 3 still asks and becomes 4, so the
        // next rating does not.
        request = n >= -3 && n <= 3;
    }
    if (!request)
        return;
    m_delays.add(Utils::delay(1, [] {
        kit::StoreReview::requestReview();
        AnaEvent::logEvent("request-review-rate-star");
    }));
}
