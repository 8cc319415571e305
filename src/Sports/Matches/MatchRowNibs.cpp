/*
 * Maps the nib name of each match row and of the day header to the function that builds its view,
 * and registers the pairs whose names are still free.
 */
#include "Sports/Matches/MatchRowNibs.h"

#include "Sports/Matches/HotMatchViewCell.h"
#include "Sports/Matches/LiveViewCell.h"
#include "Sports/Matches/MatchLiveCell.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "kit/ui/Nib.h"

void registerMatchRowNibs()
{
    // Most builders ignore the owner, so small lambdas drop it; the score header's builder takes
    // it, to fill the owner's outlets.
    const std::pair<const char*, kit::Nib::ViewBuilder> nibs[] = {
        { MatchViewCell::nibName, [](kit::Responder*) { return MatchViewCell::loadNib(false); } },
        { MatchViewCell::liveNibName, [](kit::Responder*) { return MatchViewCell::loadNib(true); } },
        { ScoreHeaderCellView::nibName, ScoreHeaderCellView::loadNib },
        { HotMatchViewCell::nibName, [](kit::Responder*) { return HotMatchViewCell::loadNib(); } },
        { MatchLiveCell::nibName, [](kit::Responder*) { return MatchLiveCell::loadNib(); } },
        { LiveViewCell::nibName, [](kit::Responder*) { return LiveViewCell::loadNib(); } },
    };
    // The check also lets this function be called repeatedly, as each new score header does.
    for (const auto& [name, builder] : nibs)
        if (!kit::Nib::has(name))
            kit::Nib::registerView(name, builder);
}
