// RankColumns: where the columns of a standings table sit, so the column
// titles of RankHeaderView line up with the figures of every RankViewCell.
//
// Given the row's width: the place (a coloured square), the logo, the team
// name taking what is left, then played, won, drawn, lost, goals and
// points at fixed widths along the trailing edge. Widths grow on a pad.
#pragma once

#include "kit/ui/Geometry.h"

struct RankColumns {
    double place = 0, placeWidth = 0;
    double logo = 0, logoWidth = 0;
    double name = 0, nameWidth = 0;
    double played = 0, won = 0, drawn = 0, lost = 0, numberWidth = 0;
    double goals = 0, goalsWidth = 0;
    double points = 0, pointsWidth = 0;

    static RankColumns forWidth(double width);
};
