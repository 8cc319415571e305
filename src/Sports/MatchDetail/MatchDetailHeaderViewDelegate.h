// MatchDetailHeaderViewDelegate: what the match detail header hands over
// when its buttons are tapped.
#pragma once

#include <string>

namespace kit {
class Button;
}

class MatchDetailHeaderViewDelegate {
public:
    virtual ~MatchDetailHeaderViewDelegate() = default;
    virtual void didTappedOnBack() = 0;
    // The bell; the button is passed so the delegate can change its image.
    virtual void didTappedOnNotiWithButton(kit::Button& button) = 0;
    virtual void didTappedSearchVideoWithKeyword(const std::string& keyword) = 0;
    virtual void didTappedPredictScore() = 0;
    virtual void didTappedShareScore() = 0;
};
