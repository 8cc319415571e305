// ProgressView: a bar showing progress from 0 to 1.
#pragma once

#include "kit/ui/View.h"

#include <algorithm>
#include <optional>

namespace kit {

// Stores a progress value held within 0 to 1, so 1.4 becomes 1; the animated flag has no effect.
// It asks for the width offered and a height of 2.
class ProgressView : public View {
public:
    using View::View;
    double progress() const { return m_progress; }
    void setProgress(double progress, bool animated = false)
    {
        (void)animated;
        m_progress = std::clamp(progress, 0.0, 1.0);
    }
    std::optional<Color> progressTintColor;
    std::optional<Color> trackTintColor;
    Size sizeThatFits(Size size) const override { return { size.width, 2 }; }

private:
    double m_progress = 0;
};

} // namespace kit
