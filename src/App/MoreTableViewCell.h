// MoreTableViewCell: a plain text row of the More list whose content is
// inset 10 points on both sides and 1 point at the bottom, so the table's
// background shows around each row.
#pragma once

#include "kit/ui/TableViewCell.h"

class MoreTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "moreViewCell";
    static constexpr double sideMargin = 10;
    static constexpr double bottomGap = 1;

    MoreTableViewCell();
    void layoutSubviews() override;
};
