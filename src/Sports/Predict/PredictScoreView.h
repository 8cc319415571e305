// PredictScoreView: a panel for the score-guessing pages, the width of the
// screen and 300 high, filled from its nib ("PredictScoreView") on the
// theme's background. No screen places one yet; the nib is an empty panel.
// Main thread only.
#pragma once

#include "kit/ui/View.h"

#include <memory>

class PredictScoreView : public kit::View {
public:
    static constexpr const char* nibName = "PredictScoreView";
    static constexpr double height = 300;

    // Whatever the frame, the panel takes the screen's width and its height.
    explicit PredictScoreView(const kit::Rect& frame = {});

    static void registerNib();
    std::shared_ptr<kit::View> contentView() const { return m_contentView.lock(); }

private:
    std::weak_ptr<kit::View> m_contentView;
};
