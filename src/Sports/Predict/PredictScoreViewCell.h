// PredictScoreViewCell: a table cell for the score-guessing pages with the
// platform cell's behaviour only; no list shows one yet.
#pragma once

#include "kit/ui/TableViewCell.h"

#include <string>

class PredictScoreViewCell : public kit::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "PredictScoreViewCell";

    explicit PredictScoreViewCell(Style style = Style::Default, std::string identifier = reuseIdentifier)
        : kit::TableViewCell(style, std::move(identifier))
    {
    }
};
