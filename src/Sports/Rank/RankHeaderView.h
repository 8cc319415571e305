// RankHeaderView: the row of column titles above a standings table ("#",
// "Team", "P", "W", "D", "L", "F-A", "Pts"), lined up with RankViewCell's
// columns.
//
// Made with a plain constructor, it takes the screen's width and a height
// of 25 (30 on a pad) and fills itself from the nib "RankHeaderView"; a
// missing nib leaves it empty. Main thread only.
#pragma once

#include "kit/ui/View.h"

#include <memory>

class RankHeaderView : public kit::View {
public:
    static constexpr const char* nibName = "RankHeaderView";
    static double height();

    RankHeaderView();
    explicit RankHeaderView(const kit::Rect& frame);

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    void setup();
};
