// MiniPlayerView: a small bar for the radio stream: the channel's picture,
// name and frequency, play or pause, a loading indicator, a button to the
// full audio player and a close button.
//
// It plays through the radio stream player: play resumes the stream there
// is, or starts the bar's channel when there is none; each tap decides from
// the stream's rate, no play state is kept. It places itself once, at the
// bottom of the screen above the banner (50 high, 95 on a pad; 33 points up
// on a notch phone without banners). The app's working bar is the audio
// mini bar; nothing places this one. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/RadioItem.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

class MiniPlayerView : public kit::View {
public:
    static constexpr const char* nibName = "MiniPlayerView";
    static constexpr const char* hideRadioMiniPlayerKey = "HideRadioMiniPlayerKey";

    MiniPlayerView();
    static kit::Rect barFrame();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::ImageView> imvChannel;
    std::shared_ptr<kit::Label> lblChannelName;
    std::shared_ptr<kit::Label> lblChannelFrequency;
    std::shared_ptr<kit::Button> btnPlay;
    std::shared_ptr<kit::ActivityIndicatorView> activityIndicator;
    std::optional<RadioItem> channelItem;

    void play();
    void pause();

    void btnPlay_Clicked();
    void btnPresentRadioVC_Clicked();
    void btnCloseMiniRadio_Clicked();

    // What the play button shows now ("pause" after a play request).
    bool showsPlaying() const { return m_showsPlaying; }

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupView();
    void setPlayImage(bool playing);

    bool m_showsPlaying = false;
};
