// AudioPlayerSceneView: the full audio player's content, as its nib would
// hold it: the radio info header under the status bar, the carousel with
// the item's picture centred over it, the control strip, the close button,
// the sleep-timer panel and the (not yet added) background picture.
//
// Its layout keeps the controls above the window banner and the safe area;
// the carousel and the picture share the space left under the header. The
// screen wires the actions. Main thread only.
#pragma once

#include "Audio/AudioCarouselView.h"
#include "Audio/AudioControlPlayerView.h"
#include "Audio/RadioInfoView.h"
#include "Views/TimerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <memory>

class AudioPlayerSceneView : public kit::View {
public:
    AudioPlayerSceneView();

    const std::shared_ptr<AudioControlPlayerView>& controls() const { return m_controls; }
    const std::shared_ptr<RadioInfoView>& infoView() const { return m_infoView; }
    const std::shared_ptr<AudioCarouselView>& carousel() const { return m_carousel; }
    const std::shared_ptr<TimerView>& timerView() const { return m_timerView; }
    const std::shared_ptr<kit::ImageView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<kit::ImageView>& picture() const { return m_picture; }
    const std::shared_ptr<kit::Button>& closeButton() const { return m_closeButton; }

    void layoutSubviews() override;

private:
    // Frames of the carousel, picture and controls for a controls row whose
    // top edge stands at `controlsY`.
    void placeContent(double controlsY);

    std::shared_ptr<AudioControlPlayerView> m_controls;
    std::shared_ptr<RadioInfoView> m_infoView;
    std::shared_ptr<AudioCarouselView> m_carousel;
    std::shared_ptr<TimerView> m_timerView;
    std::shared_ptr<kit::ImageView> m_backgroundView;
    std::shared_ptr<kit::ImageView> m_picture;
    std::shared_ptr<kit::Button> m_closeButton;
};
