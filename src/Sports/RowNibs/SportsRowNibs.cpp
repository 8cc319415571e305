/*
 * Registers the match row nibs, then the schedule row nibs.
 */
#include "Sports/RowNibs/SportsRowNibs.h"

#include "Sports/Matches/MatchRowNibs.h"
#include "Sports/Schedule/ScheduleRowNibs.h"

void registerSportsRowNibs()
{
    registerMatchRowNibs();
    registerScheduleRowNibs();
}
