/*
 * Turns a row width into column offsets: the figures are stacked inwards from the trailing edge,
 * place and logo outwards from the leading one, and the name gets the rest.
 */
#include "Sports/Rank/RankColumns.h"

#include "Core/Constant.h"

#include <algorithm>

RankColumns RankColumns::forWidth(double width)
{
    double scale = isIPad() ? 1.5 : 1;
    constexpr double margin = 8, gap = 8;
    RankColumns columns;
    columns.placeWidth = 28 * scale;
    columns.logoWidth = 20 * scale;
    columns.numberWidth = 24 * scale;
    columns.goalsWidth = 44 * scale;
    columns.pointsWidth = 32 * scale;

    columns.points = width - margin - columns.pointsWidth;
    columns.goals = columns.points - columns.goalsWidth;
    columns.lost = columns.goals - columns.numberWidth;
    columns.drawn = columns.lost - columns.numberWidth;
    columns.won = columns.drawn - columns.numberWidth;
    columns.played = columns.won - columns.numberWidth;

    columns.place = margin;
    columns.logo = columns.place + columns.placeWidth + gap;
    columns.name = columns.logo + columns.logoWidth + gap;
    // At width 375 and scale 1, played is 195 and name 72, leaving 195 - 8 - 72 = 115. A row too
    // narrow gives 0, not a negative width.
    columns.nameWidth = std::max(0.0, columns.played - gap - columns.name);
    return columns;
}
