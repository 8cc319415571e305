// MatchChoiceRow: how the chooser's rows and the slide show list's rows lay
// out one match: the league on top, the time and live marks at the leading
// edge, each team on its own line with its score, and the chooser's check
// button at the trailing edge. The parts and how the match's status fills
// them are the shared `MatchRowCell`'s; here a playing match shows its
// kick-off time like one not started. Main thread only.
#pragma once

#include "Sports/Rows/MatchRowCell.h"

#include "kit/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

class MatchChoiceRow : public MatchRowCell {
public:
    static constexpr double rowHeight = 110;

    explicit MatchChoiceRow(std::string identifier);

    std::optional<Match> currMatch;

    std::shared_ptr<kit::Button> btnChooseMatch() const { return m_btnChooseMatch.lock(); }

    void layoutSubviews() override;

protected:
    // Fills the row; `kickOffTime` is the "HH:mm:ss" text a not-started match shows.
    void fill(const Match& match, const std::optional<std::string>& kickOffTime);
    // Builds the parts into the content view (the nib's part).
    void buildParts();
    // Room the subclass keeps at the leading edge (the position number).
    double leadingInset = 0;

private:
    std::weak_ptr<kit::Button> m_btnChooseMatch;
};
