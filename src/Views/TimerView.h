// TimerView: the sleep-timer panel that slides down from the top of its
// host; a five-step slider chooses how long audio may keep playing in the
// background: 30 min, 1 h, 1 h 30, 2 h or 3 h.
//
// Each slider action snaps to the nearest step (halves up) and stores the
// step's seconds at once under "PlayTimeInBGKey"; the app delegate's
// background timer reads that key. The panel is made hidden, parked 150
// points above its host's top edge, and starts on the stored step (step 4,
// 2 hours, when nothing or an unknown value is stored). Closing slides it
// out and tells the delegate (held weakly) at once, without waiting for the
// slide. Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

class timerViewDelegate {
public:
    virtual ~timerViewDelegate() = default;
    virtual void didSelectedOnClose() = 0;
};

class TimerView : public kit::View {
public:
    static constexpr const char* playTimeKey = "PlayTimeInBGKey";
    static constexpr double panelHeight = 150;
    static constexpr double slideDuration = 0.5;

    TimerView();
    // The frame is the panel's own; the argument is ignored as set-up places it.
    explicit TimerView(const kit::Rect& frame);

    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Slider> sldTimer() const { return m_sldTimer.lock(); }
    std::shared_ptr<kit::Button> btnClose() const { return m_btnClose.lock(); }
    std::shared_ptr<kit::Button> btnOK() const { return m_btnOK.lock(); }

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<timerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<timerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The seconds last chosen with the slider.
    long long time = 60;

    void setupView();
    void showTimerView(bool show);
    void loadSavedTime();

    void sldTime_Draged(kit::Slider& sender);
    void btnOK_Clicked();
    void btnClose_Clicked();

    // The seconds of a slider step 1...5, nullopt for any other value.
    static std::optional<long long> secondsForStep(double step);
    // The step a stored number of seconds starts on.
    static int stepForStoredSeconds(std::optional<double> seconds);

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<timerViewDelegate> m_delegate;
    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Slider> m_sldTimer;
    std::weak_ptr<kit::Button> m_btnClose;
    std::weak_ptr<kit::Button> m_btnOK;
};
