// RecordProgressView: pulsing rings with a stop button, over the record
// button while a take runs; the stop tap goes to the delegate (held weakly).
// VoiceSearchRecordProgView: a pause button that tells its delegate (held
// weakly) to stop.
// Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <memory>

class RecordProgressViewDelegate {
public:
    virtual ~RecordProgressViewDelegate() = default;
    virtual void didStopProgressView() = 0;
};

class RecordProgressView : public kit::View {
public:
    static constexpr int ringCount = 4;
    static constexpr double ringSide = 80;
    static constexpr double ringSeconds = 4.0;

    using kit::View::View;
    std::weak_ptr<RecordProgressViewDelegate> delegate;

    void startAnimation();
    // Removes the rings and the button, so the next start begins from nothing.
    void stopAnimation();
    void btnPause_Clicked();
    std::shared_ptr<kit::Button> stopButton() const { return m_stop.lock(); }

private:
    std::weak_ptr<kit::Button> m_stop;
};

class VoiceSearchRecordProgViewDelegate {
public:
    virtual ~VoiceSearchRecordProgViewDelegate() = default;
    virtual void didStopProgressView() = 0;
};

class VoiceSearchRecordProgView : public kit::View {
public:
    using kit::View::View;
    std::weak_ptr<VoiceSearchRecordProgViewDelegate> delegate;
    void btnPause_Clicked()
    {
        if (auto target = delegate.lock())
            target->didStopProgressView();
    }
};
