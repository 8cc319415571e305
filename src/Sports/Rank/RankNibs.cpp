/*
 * Ties each nib name of the league tables to the function that builds its view; nothing is built
 * here.
 */
#include "Sports/Rank/RankNibs.h"

#include "Sports/Rank/LeagueViewCell.h"
#include "Sports/Rank/MatchRankViewCell.h"
#include "Sports/Rank/PlayerCollectionViewCell.h"
#include "Sports/Rank/RankHeaderView.h"
#include "Sports/Rank/RankViewCell.h"
#include "Sports/Rank/TeamViewCell.h"
#include "kit/ui/Nib.h"

void registerRankNibs()
{
    // Names come from the classes' own constants, so a loader using the same constant cannot drift
    // from the registry.
    const std::pair<const char*, kit::Nib::ViewBuilder> nibs[] = {
        { RankViewCell::nibName, RankViewCell::loadNib },
        { MatchRankViewCell::nibName, MatchRankViewCell::loadNib },
        { RankHeaderView::nibName, RankHeaderView::loadNib },
        { LeagueViewCell::nibName, LeagueViewCell::loadNib },
        { TeamViewCell::nibName, TeamViewCell::loadNib },
        { PlayerCollectionViewCell::nibName, PlayerCollectionViewCell::loadNib },
    };
    // Each name is checked by itself, so a partly filled registry gains just the names it lacks.
    for (const auto& [name, builder] : nibs)
        if (!kit::Nib::has(name))
            kit::Nib::registerView(name, builder);
}
