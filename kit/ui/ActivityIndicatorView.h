// ActivityIndicatorView: a spinner. Stopped, it hides itself when
// hidesWhenStopped is on (the default).
#pragma once

#include "kit/ui/View.h"

namespace kit {

class ActivityIndicatorView : public View {
public:
    enum class Style { Medium = 0, Large = 1, White = 2, WhiteLarge = 3, Gray = 4 };
    ActivityIndicatorView();
    explicit ActivityIndicatorView(Style style);

    Style style = Style::Medium;
    Color color = Color::gray();
    bool hidesWhenStopped = true;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    Size sizeThatFits(Size) const override;

private:
    bool m_animating = false;
};

} // namespace kit
