// RadioInfoView: the channel header of the radio and audio player screens:
// the channel's name (with its description) and frequency, a star rating of
// the app, and reload and dismiss buttons reported to its owner.
//
// A rating of four stars or more advances the review counter under
// "store-kit-request-review" (when one is stored) and, while the counter is
// small, asks for the store review a second later. The rating is shown only
// while search is on in the settings. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/RadioItem.h"
#include "Views/StarRatingView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

class radioInfoViewDelegate {
public:
    virtual ~radioInfoViewDelegate() = default;
    virtual void didSelectedOnDismiss() = 0;
    virtual void didSelectedOnTimerHide() = 0;
    virtual void didReloadPlayer() = 0;
};

class RadioInfoView : public kit::View {
public:
    static constexpr const char* nibName = "RadioInfoView";
    static constexpr double height = 150;

    RadioInfoView();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::weak_ptr<radioInfoViewDelegate> delegate;
    std::string storeKitKey = "store-kit-request-review";
    std::shared_ptr<kit::Label> lblChannelInfor;
    std::shared_ptr<kit::Label> lblChannelFrequency;
    std::shared_ptr<StarRatingView> rateView;

    void configure(const RadioItem& channel);

    void btnDismissPlayer_Clicked();
    void btnReload_Clicked();
    void ratingView_ChangeValue();

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupView();
};
