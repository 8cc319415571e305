// LeagueRankSegmentView: the strip of league names across the top of the
// league tables screen, one text segment per item of the settings list
// "leagueRank", with a small white arrow under the picked league.
//
// The segments are built once, when the view is made; a pick reads the
// list again and hands item i to the delegate (held weakly). Half a second
// after it is made the strip picks its first segment by itself, and that
// pick is reported like a tap. Only changes are reported: a tap on the
// picked segment reports nothing; a pick from code (setSelectedSegmentIndex
// on menuItems) is reported like a tap. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/StripSegmentedControl.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/View.h"

#include <memory>

class LeagueRankSegmentViewDelegate {
public:
    virtual ~LeagueRankSegmentViewDelegate() = default;
    virtual void didSelectedDateViewIndexWithMenuItem(const PlaylistItem& item) = 0;
};

class LeagueRankSegmentView : public kit::View {
public:
    static constexpr double firstPickDelay = 0.5;

    explicit LeagueRankSegmentView(const kit::Rect& frame);

    std::shared_ptr<StripSegmentedControl> menuItems;
    std::weak_ptr<LeagueRankSegmentViewDelegate> delegate;

    // The control's report of a newly selected index.
    void didSelectSegmentAtIndex(int index);

private:
    void setupSegmentControl();
    void loadSegmentItems();

    std::unique_ptr<kit::Timer> m_firstPick;
};
