/*
 * Registers a builder for each sports row under its nib name, so that rows can be made by name.
 * The three schedule nibs are also registered by registerScheduleRowNibs; the two functions can
 * run in either order and repeatedly, since each skips names that already exist.
 */
#include "Sports/Rows/SportsRowNibs.h"

#include "Sports/Matches/HotMatchViewCell.h"
#include "Sports/Matches/LiveViewCell.h"
#include "Sports/Matches/MatchLiveCell.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleViewCell.h"
#include "kit/ui/Nib.h"

void registerSportsRowNibs()
{
    // A builder takes a Responder, which the lambdas ignore because those loadNib functions have
    // no use for it; ScoreHeaderCellView::loadNib is passed directly. MatchViewCell appears twice,
    // its flag choosing the plain or the live row.
    const std::pair<const char*, kit::Nib::ViewBuilder> nibs[] = {
        { MatchViewCell::nibName, [](kit::Responder*) { return MatchViewCell::loadNib(false); } },
        { MatchViewCell::liveNibName, [](kit::Responder*) { return MatchViewCell::loadNib(true); } },
        { ScoreHeaderCellView::nibName, ScoreHeaderCellView::loadNib },
        { HotMatchViewCell::nibName, [](kit::Responder*) { return HotMatchViewCell::loadNib(); } },
        { MatchLiveCell::nibName, [](kit::Responder*) { return MatchLiveCell::loadNib(); } },
        { LiveViewCell::nibName, [](kit::Responder*) { return LiveViewCell::loadNib(); } },
        { ScheduleCollectionViewCell::nibName, [](kit::Responder*) { return ScheduleCollectionViewCell::loadNib(); } },
        { HomeScheduleCollectionViewCell::nibName, [](kit::Responder*) { return HomeScheduleCollectionViewCell::loadNib(); } },
        { ScheduleViewCell::nibName, [](kit::Responder*) { return ScheduleViewCell::loadNib(); } },
    };
    for (const auto& [name, builder] : nibs)
        if (!kit::Nib::has(name))
            kit::Nib::registerView(name, builder);
}
