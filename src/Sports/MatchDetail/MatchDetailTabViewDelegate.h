// MatchDetailTabViewDelegate: told which tab of the match detail menu the
// user picked.
#pragma once

class MatchDetailTabViewDelegate {
public:
    virtual ~MatchDetailTabViewDelegate() = default;
    virtual void didSelectedTabbarViewWithIdx(int index) = 0;
};
