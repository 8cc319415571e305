// ChooseMatchViewCell: a row of the match chooser — one match with a check
// button. The button's tag says whether the row is ticked (1) or not (0);
// a tap asks the delegate (held weakly) to tick or untick the match, and the
// screen's reload redraws the button. Nib "ChooseMatchViewCell". Main thread
// only.
#pragma once

#include "VideoEditor/MatchChoiceRow.h"

#include <memory>

class ChooseMatchViewCellDelegate {
public:
    virtual ~ChooseMatchViewCellDelegate() = default;
    virtual void didSelectedOnMatch(const Match& match, bool isSelected) = 0;
};

class ChooseMatchViewCell : public MatchChoiceRow {
public:
    static constexpr const char* nibName = "ChooseMatchViewCell";

    explicit ChooseMatchViewCell(std::string identifier);

    std::weak_ptr<ChooseMatchViewCellDelegate> delegate;

    void configure(const Match& match);
    // "checked.png" and tag 1 when ticked, "circle.png" and tag 0 when not.
    void updateCheckButton(bool selected);
    void btnChooseMatch_Clicked();
    // Has no effect in this row.
    void highlightClicked() { }

    static std::shared_ptr<kit::View> loadNib();
};
